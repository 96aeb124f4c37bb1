/*
 * Holds the single table of graph operations and checks it by copying its bytes into an array of
 * function pointers, so a newly added operation is covered without being named here.
 */
#include "engine/controls/graph_engine.h"

#include <array>
#include <cstring>
#include <type_traits>

RFGraphEngine& rfGraphEngine()
{
    static RFGraphEngine engine;
    return engine;
}

bool rfGraphEngineComplete()
{
    using Slot = void (*)();
    static_assert(std::is_trivially_copyable_v<RFGraphEngine>);
    static_assert(sizeof(RFGraphEngine) % sizeof(Slot) == 0, "the table holds operations only");
    std::array<Slot, sizeof(RFGraphEngine) / sizeof(Slot)> slots{};
    std::memcpy(slots.data(), &rfGraphEngine(), sizeof(RFGraphEngine));
    for (Slot slot : slots)
        if (!slot)
            return false;
    return true;
}

#pragma once
// Events a report sends to its host (the report control and the programs
// around it).  The host installs a receiver on the report object; without
// one, events are off and every cancellable event goes on.

#include <cstdint>

inline constexpr int32_t RF_EVENT_TREE_EXPANDING = 3073;
inline constexpr int32_t RF_EVENT_TREE_COLLAPSING = 3074;
inline constexpr int32_t RF_EVENT_TREE_EXPANDED = 3075;
inline constexpr int32_t RF_EVENT_TREE_COLLAPSED = 3076;
inline constexpr int32_t RF_EVENT_TREE_SELECTING = 3077;
inline constexpr int32_t RF_EVENT_TREE_SELECTED = 3078;

class RFHostEvents {
public:
    virtual ~RFHostEvents() = default;
    // The host's answer; for an event that asks leave, a non-zero answer
    // cancels what the report was about to do.
    virtual int32_t Send(int32_t event, int32_t first, int32_t second) = 0;
};

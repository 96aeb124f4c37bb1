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

// Events about one edited item: a value is about to be stored, a value was
// refused.
inline constexpr int32_t RF_EVENT_ITEM_CHANGED = 256;
inline constexpr int32_t RF_EVENT_ITEM_ERROR = 512;
// The answer of a host that does not take an event.
inline constexpr int32_t RF_EVENT_NOT_WANTED = -1;

// What an item event carries.
struct RFItemEventArgs {
    int32_t row;  // from 1
    const char16_t* columnName;
    const char16_t* text;  // the edited text; null for a null value
    int32_t column;        // from 1
};

class RFHostEvents {
public:
    virtual ~RFHostEvents() = default;
    // The host's answer; for an event that asks leave, a non-zero answer
    // cancels what the report was about to do.
    virtual int32_t Send(int32_t event, int32_t first, int32_t second) = 0;
    // The host's answer to an item event; a host that does not take item
    // events answers RF_EVENT_NOT_WANTED.
    virtual int32_t SendItem(int32_t event, const RFItemEventArgs& args)
    {
        (void)event;
        (void)args;
        return RF_EVENT_NOT_WANTED;
    }
};

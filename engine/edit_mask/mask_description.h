#pragma once
// The description an edit mask is made from: the creation parameter of an
// edit-mask window and the input of a mask without a window.

#include <cstdint>

#include "platform/base/types.h"

// Mask kinds.
enum RFMaskKind : int {
    RF_MASK_STRING = 1,
    RF_MASK_NUMBER = 2,
    RF_MASK_DATE = 3,
    RF_MASK_TIME = 4,
    RF_MASK_DATETIME = 5,
    RF_MASK_DECIMAL = 6,
};

// Flags of a description.
inline constexpr uint32_t RF_MASK_AUTOSKIP = 0x1;
inline constexpr uint32_t RF_MASK_SPIN = 0x2;
inline constexpr uint32_t RF_MASK_READONLY = 0x4;
inline constexpr uint32_t RF_MASK_CODE_TABLE = 0x8;
inline constexpr uint32_t RF_MASK_CALENDAR = 0x20;

// Indexes of the calendar colours.
enum RFCalendarColour : int {
    RF_CALENDAR_TEXT = 0,
    RF_CALENDAR_TITLE_TEXT = 1,
    RF_CALENDAR_TRAILING_TEXT = 2,
    RF_CALENDAR_MONTH_BACKGROUND = 3,
    RF_CALENDAR_TITLE_BACKGROUND = 4,
    RF_CALENDAR_COLOUR_COUNT = 5,
};

struct RFMaskDescription {
    uint32_t alignment = 0;  // 0x200 right, 0x100 centre (the edit field's)
    const WCHAR* mask = nullptr;
    int kind = RF_MASK_STRING;
    const WCHAR* initialText = nullptr;
    const WCHAR* spinRange = nullptr;  // minimum "~" maximum
    int32_t spinIncrement = 0;         // 0 means 1
    const WCHAR* codeTable = nullptr;  // display TAB data "/" ...
    int calendarRightAlign = 0;
    COLORREF calendarColours[RF_CALENDAR_COLOUR_COUNT] = {};
    uint32_t flags = 0;
};

inline bool rfMaskIsDateKind(int kind) { return kind == RF_MASK_DATE || kind == RF_MASK_DATETIME; }
inline bool rfMaskIsNumberKind(int kind)
{
    return kind == RF_MASK_NUMBER || kind == RF_MASK_DECIMAL;
}
inline bool rfMaskIsDateTimeKind(int kind)
{
    return kind == RF_MASK_DATE || kind == RF_MASK_TIME || kind == RF_MASK_DATETIME;
}

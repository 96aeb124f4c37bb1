#pragma once
// Edit text to item values: the checks of a text against its column's type,
// edit style, code table and validation expression, the item-error step that
// a rejected text takes, and the new value built when the text changes the
// item.

#include <cstdint>
#include <string>

#include "engine/base/host_events.h"
#include "platform/base/types.h"

struct RFColumnDef;
struct RFReportRecord;

// Conditions of an edit style's flag word.
inline bool rfEditBit(uint32_t flags, int bit) { return (flags >> bit) & 1u; }
inline bool rfEditRequired(uint32_t f)
{
    return (rfEditBit(f, 0) && rfEditBit(f, 19)) || (rfEditBit(f, 6) && rfEditBit(f, 19)) ||
        (rfEditBit(f, 4) && rfEditBit(f, 22)) || (rfEditBit(f, 5) && rfEditBit(f, 31)) ||
        (rfEditBit(f, 1) && rfEditBit(f, 22));
}
inline bool rfEditEmptyIsNull(uint32_t f)
{
    return (rfEditBit(f, 0) && rfEditBit(f, 20)) || (rfEditBit(f, 6) && rfEditBit(f, 20)) ||
        (rfEditBit(f, 4) && rfEditBit(f, 23)) || (rfEditBit(f, 1) && rfEditBit(f, 23));
}
inline bool rfEditMustBeInCodeTable(uint32_t f) { return rfEditBit(f, 0) && rfEditBit(f, 22); }

// Whether `data` is a data value of the column's code table (entries
// separated by "/", each a display value, a tab and a data value); its
// display value goes to `display` when asked.
bool rfCodeTableDisplay(const RFColumnDef& column, const WCHAR* data, std::u16string* display);

// What the column's control says about the text being converted.
struct RFItemEdit {
    const uint32_t* editFlags;  // the edit style's flag word; null without an edit style
    uint32_t controlFlags;      // the column control's flag word
    bool plainNumber;           // numbers are plain, not in the locale's notation
};

// An item event to the report's host (the receiver installed on its report
// object): the host's answer, RF_EVENT_NOT_WANTED when no host takes it.
int32_t rfSendItemEvent(RFReportRecord* report, int32_t event, const RFItemEventArgs& args);

// Answers of the item-error step.
inline constexpr int32_t RF_ITEM_ERROR_REJECT = 1;     // rejected, the focus stays
inline constexpr int32_t RF_ITEM_ERROR_ACCEPT = 2;     // the value is taken anyway
inline constexpr int32_t RF_ITEM_ERROR_MAY_LEAVE = 3;  // rejected, the focus may move

// The item-error step for `text` (a block of the report's memory, taken
// over, or null) at the row (from 0) and column: the host's answer to the
// item-error event, or else the message shown: answers 0, 1, 2 or 3.
int32_t tblItemError(
    RFReportRecord* report, WCHAR* text, int32_t row, int32_t column, bool required);

// The answer in *accepted of a text the host took through the item-error
// event that is no value of the column's type: the item is to become null.
inline constexpr int32_t RF_TEXT_STORE_NULL = 2;

// Converts `text` (a block of the report's memory, taken over; null for a
// null text) into a new value for the item at row (from 0) and column of the
// primary buffer.  Answers the new value; null when the item keeps its value
// or the text was null (*accepted 1), or when the text was rejected
// (*accepted 0, or 1 when the focus may move on), or when the host accepted
// through the item-error event a text that is no value of the column's type
// (*accepted RF_TEXT_STORE_NULL).
void* tblTextToValue(RFReportRecord* report, WCHAR* text, int32_t row, int32_t column,
    const RFItemEdit& edit, int32_t* accepted);

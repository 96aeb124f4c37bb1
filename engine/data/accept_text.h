#pragma once
// Taking the in-place edit field's text into the focused item: the null and
// empty texts, the required check of an untouched item, the conversion, the
// item-changed event to the host and the store.

#include <cstdint>

#include "engine/data/text_to_value.h"

// The edit of one item as the edit field keeps it.
struct RFItemEditState {
    int32_t column;          // the focused column, 0 when none has the focus
    int32_t row;             // the focused row from 0, -1 for none
    const WCHAR* fieldText;  // the edit field's text
    bool changed;            // the user typed since the text was last taken
    RFItemEdit edit;         // the column's edit style and control flags
};

// The query-mode check of a criterion typed into a column of a criteria row
// (from 0; an empty text clears the criterion): true when query mode
// accepts it.  Query mode installs it; without one every criterion is taken.
using RFCriteriaCheck = bool (*)(
    RFReportRecord* report, int32_t column, int32_t row, const WCHAR* text);
void rfSetCriteriaCheck(RFCriteriaCheck check);
RFCriteriaCheck rfCriteriaCheck();

// Moves `text` (or, when null, the edit field's text) into the focused item
// of the primary buffer: 1 when the focus may leave the item, 0 when it must
// stay.  Clears the changed flag once the text is taken or dropped for good.
// In query mode the text is a criterion (tblAcceptQueryText).
int32_t rfAcceptText(RFReportRecord* report, RFItemEditState& state, const WCHAR* text);
// Moves a criterion into the focused item of query mode's criteria rows:
// the words "and", "or", "in" and "like" alone are quoted, the check of
// query mode runs (for number columns again with "." as the decimal
// separator), and a changed criterion is stored as text after the
// item-changed event.
int32_t tblAcceptQueryText(RFReportRecord* report, RFItemEditState& state, const WCHAR* text);

// The text of the focused item for the edit field: null when the primary
// buffer is empty or no item has the focus; the fixed text when the
// control's flag word has bit 4 set, else the display text; a null item
// whose code table has the data value "null!" shows that entry's display
// value.  A block of the report's memory.
WCHAR* rfGetCurrentItemText(RFReportRecord* report, const RFItemEditState& state);

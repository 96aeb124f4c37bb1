#pragma once
// The drop-down report of a column with the drop-down report style: the
// child report its ddrf.name names, read from the report's object
// libraries, shown in a popup report window under the column's field; its
// current row is the choice, and the choice's display column is the text
// the field shows (the data column is what the item stores).

#include <cstdint>
#include <string>

#include "platform/base/types.h"
#include "platform/window/window.h"

struct RFColumnRecord;
struct RFReportRecord;

// The child report of a drop-down report column, read by its ddrf.name
// from the first of the report's libraries that holds it; null when there
// is none.  The caller owns it.
RFReportRecord* rfLoadDropChild(RFReportRecord* report, const RFColumnRecord* column);

// The popup report window of a child (hidden, a child report window that
// picks rows whole, owned by the report window); it owns the child from
// then on.  Null (and the child freed) when it cannot be made.
HWND rfMakeDropChildPopup(RFReportRecord* report, RFReportRecord* child, bool rightToLeft);

// The child's current row (from 0), -1 without rows.
int32_t rfDropChildCurrent(RFReportRecord* child);
// Makes a child row (from 0) the current one, scrolled into view.
void rfDropChildGoTo(RFReportRecord* child, int32_t row);
// The display text of a child row (from 0) of the column's drop-down
// report: its display column's item; empty for a null item or a row that
// is not there.
std::u16string rfDropChildRowText(
    RFReportRecord* report, RFColumnRecord* column, RFReportRecord* child, int32_t row);

// The popup's height in pixels for a column font of `fontHeight` pixels:
// eight lines when ddrf.lines is not set, else as many child rows (at
// least one, at most ddrf.lines) with the child's header and footer.
int32_t rfDropChildPopupHeight(
    RFReportRecord* child, const RFColumnRecord* column, int32_t fontHeight);

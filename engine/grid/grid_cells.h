#pragma once
// The geometry cells through which the grid reads and places its controls:
// the x and width cells of each control kind (a line's x1 and x2), read in
// pixels, and written back as a new constant in report units that keeps
// the expression written after the old text's tab.

#include <cstdint>

#include "engine/base/control_record.h"
#include "engine/base/value_cell.h"

struct RFReportRecord;

// The slot of the control's x cell (a line's x1); null for a kind the grid
// does not place (crosstab) or a kind without the cell.
RFValueCell** rfGridXSlot(RFReportRecord* report, RFObjectRecord* control);
// The slot of the width cell (a line's x2).
RFValueCell** rfGridWidthSlot(RFReportRecord* report, RFObjectRecord* control);

// The pixel value of a slot's cell for the evaluation row; 0 without one.
int32_t rfGridPixels(RFReportRecord* report, RFValueCell** slot);
// The control's x and width in pixels (a line's width is x2 - x1).
int32_t rfGridX(RFReportRecord* report, RFObjectRecord* control);
int32_t rfGridWidth(RFReportRecord* report, RFObjectRecord* control);

// Replaces the slot's cell by a private constant of `pixels` in report
// units ("%ld", then the old text from its first tab), of the old cell's
// unit selector.  False, leaving the cell as it was, when there is no cell
// or the new text does not compile.
bool rfGridSetPixels(RFReportRecord* report, RFValueCell** slot, int32_t pixels);

// Whether the control's visible attribute is a constant 0; whether it has
// an expression.
bool rfGridConstantlyHidden(const RFObjectRecord* control);
// Makes the control constantly invisible ("0") or marks its visible cell
// for evaluation again.
void rfGridHide(RFReportRecord* report, RFObjectRecord* control);

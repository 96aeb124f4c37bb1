#pragma once
// The report window's cell selection as the definition model reaches it:
// the "selected" and "selected.data" report attributes read and set it, and
// a Modify that destroys controls clears it.  The report window installs it
// (rfRegisterCellSelection, engine/window/cell_selection.h); until it does a
// report has no selection.

#include "platform/base/types.h"

struct RFReportRecord;

struct RFCellSelectionHooks {
    // The selection as text (a new text in the report's memory context that
    // the caller frees); empty without a selection.
    WCHAR* (*describe)(RFReportRecord* report);
    // The selected cells' values as text, freed as above.
    WCHAR* (*data)(RFReportRecord* report);
    // Reads a text of the describe form as the new selection; false when
    // the text is refused.
    bool (*set)(RFReportRecord* report, const WCHAR* text);
    void (*clear)(RFReportRecord* report);
};

void rfSetCellSelectionHooks(const RFCellSelectionHooks& hooks);
const RFCellSelectionHooks& rfCellSelectionHooks();

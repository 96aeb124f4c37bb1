#pragma once
// The cell selection: ranges of rows, each with the column and computed
// field controls the user's dragged rectangle touched.  The report keeps
// them in one list; the "selected" and "selected.data" report attributes
// read and set them as text.  Texts are new blocks in the report's memory
// context that the caller frees.

#include <cstdint>

#include "platform/base/types.h"

struct RFReportPort;
struct RFReportRecord;
struct ShList;

// One range of the selection (in the report's memory context).
struct RFSelectionRange {
    int32_t startX;  // where the drag started, in report coordinates
    int32_t startY;
    int32_t currentX;  // the drag's current corner
    int32_t currentY;
    int32_t firstRow;  // rows from 0; either may be the larger
    int32_t lastRow;
    ShList* controls;   // control records; null when none
    int16_t rightPane;  // 1 when started in the right pane of a split report
};

// "first/last/name/name;first/last/name": rows from 1, a control by its
// name, an unnamed column as "#n", else "no name"; ranges without controls
// are left out.  Empty without a selection.
WCHAR* rfSelectionDescribe(RFReportRecord* report);
// The cells of every range: one line per row (CR LF between lines), the
// range's cells tab-separated: a column's display text, a computed field's
// value as text, nothing for other controls.
WCHAR* rfSelectionData(RFReportRecord* report);
// Reads a text of the Describe form (names only) as the new selection; an
// empty text clears it.  False when the text is refused (the selection
// stays as it was).
bool rfSelectionSet(RFReportRecord* report, const WCHAR* text);
// Drops ranges without controls, merges ranges over the same rows, and
// orders each range's controls by x for its first row.
void rfSelectionNormalize(RFReportRecord* report);
// Drops every range.
void rfSelectionClear(RFReportRecord* report);

// Fills the port's slots of the selection, which the definition model's
// report attributes and Modify reach.
void rfFillCellSelectionSlots(RFReportPort& port);

/*
 * Stores the view's current cell in the report record and turns it into a row number counted from
 * 1.
 */
#include "engine/data/focus_cell.h"

#include <algorithm>

#include "engine/base/report_record.h"
#include "engine/data/table_rows.h"

void rfSetFocusCell(RFReportRecord* report, int32_t row, int32_t column, int32_t nup)
{
    report->focus.row = row;
    report->focus.column = column;
    report->focus.nup = nup;
}

int32_t rfFocusRowNumber(const RFReportRecord* report)
{
    const int32_t rows = rfRowCount(report);
    const RFFocusState& focus = report->focus;
    if (rows == 0 || focus.row < 0)
        return 0;
    // Row 4, nup 2 and 6 rows: min(6, 5) + 1 gives 6.
    return std::min(focus.row + focus.nup, rows - 1) + 1;
}

#include "engine/data/focus_cell.h"

#include "engine/base/report_record.h"

void rfSetFocusCell(RFReportRecord* report, int32_t row, int32_t column, int32_t nup)
{
    report->focus.row = row;
    report->focus.column = column;
    report->focus.nup = nup;
}

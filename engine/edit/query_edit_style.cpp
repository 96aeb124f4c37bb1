/*
 * Chooses the edit style of a column from the report's query mode, its current row and the
 * column's override flag. rfColumnEditStyle and rfUsesPlainEdit rest on the same tests and must
 * change together: where the second is true, the first gives one of the two fixed styles instead
 * of the column's own.
 */
#include "engine/edit/query_edit_style.h"

#include "engine/base/column_record.h"
#include "engine/base/report_record.h"
#include "engine/edit/edit_style_word.h"

namespace {

// The sort row's choice of order, and a column's criteria typed past its
// edit style.
constexpr uint32_t kSortRowStyle = RF_STYLE_DDLB;
constexpr uint32_t kOverrideStyle = RF_STYLE_EDIT | RF_EDIT_AUTOHSCROLL;
// The sort row is the first criteria row.
constexpr int32_t kSortRow = 0;

bool inQueryMode(const RFReportRecord* report) { return (report->stateA & RF_A_QUERYMODE) != 0; }

bool overridesEdit(const RFColumnRecord* column)
{
    return (column->columnFlags & RF_COLF_OVERRIDE_EDIT) != 0;
}

}  // namespace

bool rfOnQuerySortRow(const RFReportRecord* report)
{
    return report && inQueryMode(report) && (report->stateB & RF_B_QUERYSORT) &&
        report->focus.row == kSortRow;
}

uint32_t rfColumnEditStyle(const RFReportRecord* report, const RFColumnRecord* column)
{
    if (!column)
        return 0;
    if (!report || !inQueryMode(report))
        return column->style;
    // Tested before the override flag, so an overriding column still gets the drop-down list on
    // row 0.
    if (rfOnQuerySortRow(report))
        return kSortRowStyle;
    return overridesEdit(column) ? kOverrideStyle : column->style;
}

bool rfUsesPlainEdit(const RFReportRecord* report, const RFColumnRecord* column)
{
    if (!column || !report || !inQueryMode(report))
        return false;
    return rfOnQuerySortRow(report) || overridesEdit(column);
}

// Suppressed repeating values, decided row by row while painting.

#include "engine/paint/sparse_marks.h"

#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/evaluation_row.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/compute_gob.h"
#include "engine/controls/compute_text.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/typed_compare.h"
#include "engine/grouping/aggregate_results.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/grouping/group_breaks.h"
#include "engine/grouping/sort_keys.h"
#include "runtime/memory/mem_context.h"

namespace {

// The first row of the rows shown on the current page; the first row when
// nothing has been shown yet.
int32_t firstShownRow(RFReportRecord* report)
{
    // A negative pageLast means no page has been shown yet.
    const RFAggrState* state = rfAggrState(report);
    return state && state->pageLast >= 0 ? state->pageFirst : 0;
}

int32_t pageOf(RFReportRecord* report, int32_t row)
{
    // A row without a layout entry counts as page 0, so two such rows do not look like a page
    // change.
    const RFLayoutEntry* entry = rfAggrRowEntry(report->table, row, 0);
    return entry ? entry->page : 0;
}

bool showsEverything(RFReportRecord* report, int32_t row)
{
    // When the first shown row is 0 or later, this return also takes row 0, so the `row - 1` used
    // below and in the comparisons stays a real row.
    if (row <= firstShownRow(report))
        return true;
    const RFGroupBreakRecord* record = rfGroupBreakOfRow(report, row);
    if (record && record->beginning && report->processing != RF_PROCESSING_CROSSTAB)
        return true;
    return report->groups && pageOf(report, row) != pageOf(report, row - 1);
}

bool columnRepeats(RFReportRecord* report, RFObjectRecord* control, int32_t row)
{
    RFTableRecord* table = report->table;
    const int32_t column = rfColumnRecord(control)->id;
    const RFColumnDef* def = rfTableColumn(table, column);
    // An unknown column counts as repeating, so it does not end the run for the objects after it.
    if (!def)
        return true;
    RFDataBuffer* primary = table->primary;
    // Compares the stored values of the two rows by the column's type, not their displayed text.
    return rfCompareColumnItems(
               table, primary->Row(row), primary->Row(row - 1), column, def->type, false) == 0;
}

// The field's display text at a row; the evaluation row is the caller's to
// restore.
char16_t* computedText(RFReportRecord* report, RFObjectRecord* control, int32_t row)
{
    report->evaluationRow = row;
    int32_t color = 0;
    return rfComputeText(report, reinterpret_cast<RFComputeRecord*>(control), &color);
}

// Computes the field at both rows and compares the texts it would display, so two different values
// that format alike count as a repeat. Both texts are freed here through the report's context.
bool computedRepeats(RFReportRecord* report, RFObjectRecord* control, int32_t row)
{
    char16_t* here = nullptr;
    char16_t* before = nullptr;
    {
        // computedText moves the report's evaluation row; the scope puts it back before the
        // comparison.
        RFEvaluationRowScope at(report);
        here = computedText(report, control, row);
        before = computedText(report, control, row - 1);
    }
    const bool same = rfCompareText(here, before) == 0;
    memFree(report->context, here);
    memFree(report->context, before);
    return same;
}

bool repeats(RFReportRecord* report, RFObjectRecord* control, int32_t row)
{
    switch (control->type) {
    case RF_GOB_COLUMN:
        return columnRepeats(report, control, row);
    case RF_GOB_COMPUTE:
        return computedRepeats(report, control, row);
    // Objects other than columns and computed fields have no value to compare, so they follow
    // whatever the objects before them decided.
    default:
        return true;
    }
}

}  // namespace

// One flag runs down the list and never returns to true once it is false. With A, B and C in the
// list, where only B changed, A is suppressed while B and C are shown. Call it before painting
// each row, since the marks sit on the shared controls and hold for one row only.
void rfSparseMarkRow(RFReportRecord* report, int32_t row)
{
    if (!report || !report->sparseList || report->sparseCount <= 0)
        return;
    const RFTableRecord* table = report->table;
    // A row outside the primary buffer does not stop the work: the loop still runs and clears
    // marks left by an earlier row.
    const bool inRows = table && table->primary && row >= 0 && row < table->primary->Count();
    bool repeating = inRows && !showsEverything(report, row);
    for (int16_t i = 0; i < report->sparseCount; ++i) {
        RFObjectRecord* control = report->sparseList[i];
        if (!control)
            continue;
        // After the first difference the remaining objects are no longer compared, which also
        // saves computing their texts.
        if (repeating)
            repeating = repeats(report, control, row);
        if (repeating)
            control->flags |= RF_GOB_SUPPRESSED;
        else
            control->flags &= static_cast<uint16_t>(~RF_GOB_SUPPRESSED);
    }
}

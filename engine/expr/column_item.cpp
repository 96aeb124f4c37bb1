// Reading column items for the evaluators.

#include "engine/expr/column_item.h"

#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/expr/row_reading.h"

namespace {

// The two lookups every item read makes, inlined into it.
inline RFTableRecord* tableOf(const RFEvalContext* context)
{
    if (context->table)
        return context->table;
    return context->report ? context->report->table : nullptr;
}

inline RFRowRecord* rowOf(RFTableRecord* table, int32_t index)
{
    if (!table || !table->primary)
        return nullptr;
    int32_t count = 0;
    RFRowRecord* const* rows = rfRowReading().primaryRows(table, &count);
    // Negative indexes are rejected as well, because a row offset can point before the first row:
    // row 0 with offset -1 asks for index -1.
    return index >= 0 && index < count ? rows[index] : nullptr;
}

}  // namespace

RFTableRecord* rfEvalTable(const RFEvalContext* context) { return tableOf(context); }

RFRowRecord* rfEvalRow(const RFEvalContext* context, int32_t index)
{
    return rowOf(tableOf(context), index);
}

RFRowRecord* const* rfEvalRows(const RFTableRecord* table, int32_t* count)
{
    if (!table || !table->primary) {
        *count = 0;
        return nullptr;
    }
    return rfRowReading().primaryRows(table, count);
}

bool rfEvalCriteriaRows(const RFEvalContext* context)
{
    const RFReportRecord* report = context->report;
    // A context with a table of its own other than the report's reads ordinary rows even while the
    // report is in query mode.
    return report && report->table && report->table == tableOf(context) &&
        (report->stateA & RF_A_QUERYMODE) != 0;
}

RFColumnItem::RFColumnItem(const RFExprNode* node, const RFEvalContext* context)
{
    auto* reference = static_cast<const RFExprColumnRef*>(node);
    table_ = tableOf(context);
    RFColumnDef* column = rfTableColumn(table_, reference->column);
    RFRowRecord* row = rowOf(table_, context->row + reference->rowOffset);
    // Leaves the value null, the type 0 and the hook flag false, so the destructor releases
    // nothing. Past this point the table is known to exist, since a row was found in it.
    if (!column || !row)
        return;
    type_ = rfEvalCriteriaRows(context) ? RF_TYPE_CHAR : column->type;
    // The row's trailer (another cache line) is read only for a kept original.
    void** originals = reference->original ? row->trailer->originals : nullptr;
    if (originals && originals[reference->column] != RF_NO_ORIGINAL) {
        value_ = originals[reference->column];
    } else if (table_->hookSelector != 0) {
        // A fetched item must be given back, so the flag makes the destructor release it, and the
        // value may be used only while this object lives. Kept originals and direct items are not
        // released.
        value_ = rfRowReading().fetchItem(row, reference->column);
        hooked_ = true;
    } else {
        value_ = row->item(reference->column);
    }
}

void RFColumnItem::release() { rfRowReading().releaseItem(table_, const_cast<void*>(value_)); }

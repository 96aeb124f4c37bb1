// Reading column items for the evaluators.

#include "engine/expr/column_item.h"

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"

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
    return table && table->primary ? table->primary->Row(index) : nullptr;
}

}  // namespace

RFTableRecord* rfEvalTable(const RFEvalContext* context) { return tableOf(context); }

RFRowRecord* rfEvalRow(const RFEvalContext* context, int32_t index)
{
    return rowOf(tableOf(context), index);
}

RFRowRecord* const* rfEvalRows(const RFTableRecord* table, int32_t* count)
{
    const bool buffer = table && table->primary;
    *count = buffer ? table->primary->Count() : 0;
    return buffer ? table->primary->Rows() : nullptr;
}

bool rfEvalCriteriaRows(const RFEvalContext* context)
{
    const RFReportRecord* report = context->report;
    return report && report->table && report->table == tableOf(context) &&
        (report->stateA & RF_A_QUERYMODE) != 0;
}

RFColumnItem::RFColumnItem(const RFExprNode* node, const RFEvalContext* context)
{
    auto* reference = static_cast<const RFExprColumnRef*>(node);
    table_ = tableOf(context);
    RFColumnDef* column = rfTableColumn(table_, reference->column);
    RFRowRecord* row = rowOf(table_, context->row + reference->rowOffset);
    if (!column || !row)
        return;
    type_ = rfEvalCriteriaRows(context) ? RF_TYPE_CHAR : column->type;
    // The row's trailer (another cache line) is read only for a kept original.
    void** originals = reference->original ? row->trailer->originals : nullptr;
    if (originals && originals[reference->column] != RF_NO_ORIGINAL) {
        value_ = originals[reference->column];
    } else if (table_->hookSelector != 0) {
        value_ = tblItemFetchHook(row, reference->column);
        hooked_ = true;
    } else {
        value_ = row->item(reference->column);
    }
}

void RFColumnItem::release() { tblItemReleaseHook(table_, const_cast<void*>(value_)); }

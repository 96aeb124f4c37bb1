// Reading column items for the evaluators.

#include "engine/expr/column_item.h"

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"

RFTableRecord* rfEvalTable(const RFEvalContext* context)
{
    if (context->table)
        return context->table;
    return context->report ? context->report->table : nullptr;
}

RFRowRecord* rfEvalRow(const RFEvalContext* context, int32_t index)
{
    RFTableRecord* table = rfEvalTable(context);
    return table && table->primary ? table->primary->Row(index) : nullptr;
}

RFColumnItem::RFColumnItem(const RFExprNode* node, const RFEvalContext* context)
{
    auto* reference = static_cast<const RFExprColumnRef*>(node);
    table_ = rfEvalTable(context);
    RFColumnDef* column = rfTableColumn(table_, reference->column);
    RFRowRecord* row = rfEvalRow(context, context->row + reference->rowOffset);
    if (!column || !row)
        return;
    type_ = column->type;
    void** originals = row->trailer->originals;
    if (reference->original && originals && originals[reference->column] != RF_NO_ORIGINAL) {
        value_ = originals[reference->column];
    } else if (table_->hookSelector != 0) {
        value_ = tblItemFetchHook(row, reference->column);
        hooked_ = true;
    } else {
        value_ = row->item(reference->column);
    }
}

RFColumnItem::~RFColumnItem()
{
    if (hooked_)
        tblItemReleaseHook(table_, const_cast<void*>(value_));
}

// Reading column items for the evaluators.

#include "engine/expr/column_item.h"

#include "engine/data/row_buffer.h"
#include "engine/model/report_record.h"
#include "engine/model/table_record.h"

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
    m_table = rfEvalTable(context);
    RFColumnDef* column = rfTableColumn(m_table, reference->column);
    RFRowRecord* row = rfEvalRow(context, context->row + reference->rowOffset);
    if (!column || !row)
        return;
    m_type = column->type;
    void** originals = row->trailer->originals;
    if (reference->original && originals && originals[reference->column] != RF_NO_ORIGINAL) {
        m_value = originals[reference->column];
    } else if (m_table->hookSelector != 0) {
        m_value = tblItemFetchHook(row, reference->column);
        m_hooked = true;
    } else {
        m_value = row->item(reference->column);
    }
}

RFColumnItem::~RFColumnItem()
{
    if (m_hooked)
        tblItemReleaseHook(m_table, const_cast<void*>(m_value));
}

#pragma once
// A number argument read once per row.  A plain column of the evaluated row
// is read straight from the row's item when the table has no item hooks,
// which keeps a pass over many rows from paying for the evaluator; anything
// else goes through the number evaluator.

#include <cstdint>

#include "engine/data/row_record.h"
#include "engine/expr/column_item.h"
#include "engine/expr/expr_eval.h"
#include "engine/model/table_record.h"

class RFNumberArgument {
public:
    RFNumberArgument(const RFEvalContext* c, const RFExprNode* node) : m_context(c), m_node(node)
    {
        if (!node || node->kind != RFK_COLUMN_NUMBER)
            return;
        auto* reference = static_cast<const RFExprColumnRef*>(node);
        RFTableRecord* table = rfEvalTable(c);
        if (reference->original || reference->rowOffset != 0 || !table || !table->columns ||
            table->hookSelector != 0 || reference->column < 1 ||
            reference->column >= table->columnSlots)
            return;
        const uint8_t type = table->columns[reference->column].type;
        if (type == RF_TYPE_NUMBER || type == RF_TYPE_REAL || type == RF_TYPE_LONG ||
            type == RF_TYPE_ULONG) {
            m_column = reference->column;
            m_type = type;
        }
    }

    // The value at the row, which must be the context's row; null without
    // a row.
    double at(RFRowRecord* row) const
    {
        if (!row)
            return static_cast<double>(RF_NULL_VALUE);
        if (m_column == 0)
            return static_cast<double>(rfExprEvalNumber(m_node, m_context));
        const void* value = row->item(m_column);
        if (!value)
            return static_cast<double>(RF_NULL_VALUE);
        switch (m_type) {
        case RF_TYPE_REAL:
            return *static_cast<const float*>(value);
        case RF_TYPE_LONG:
            return *static_cast<const int32_t*>(value);
        case RF_TYPE_ULONG:
            return *static_cast<const uint32_t*>(value);
        default:
            return *static_cast<const double*>(value);
        }
    }

private:
    const RFEvalContext* m_context;
    const RFExprNode* m_node;
    int32_t m_column = 0;
    uint8_t m_type = 0;
};

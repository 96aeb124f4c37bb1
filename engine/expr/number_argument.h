#pragma once
// A number argument read once per row.  A plain column of the evaluated row
// is read straight from the row's item when the table has no item hooks,
// which keeps a pass over many rows from paying for the evaluator; anything
// else goes through the number evaluator.

#include <cstdint>

#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/expr/column_item.h"
#include "engine/expr/expr_eval.h"

class RFNumberArgument {
public:
    RFNumberArgument(const RFEvalContext* c, const RFExprNode* node) : context_(c), node_(node)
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
            column_ = reference->column;
            type_ = type;
        }
    }

    // Whether the value is read straight from the row's item, so that it
    // depends on the row alone.
    bool Direct() const { return column_ != 0; }

    // The value at the row, which must be the context's row; null without
    // a row.
    double at(RFRowRecord* row) const
    {
        if (!row)
            return RF_NULL_NUMBER;
        if (column_ == 0)
            return static_cast<double>(rfExprEvalNumber(node_, context_));
        const void* value = row->item(column_);
        if (!value)
            return RF_NULL_NUMBER;
        switch (type_) {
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
    const RFEvalContext* context_;
    const RFExprNode* node_;
    int32_t column_ = 0;
    uint8_t type_ = 0;
};

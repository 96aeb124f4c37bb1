// Report information functions of the number evaluator: the row number, the
// row count and the host's functions, which have no value in this system.

#include "engine/data/row_buffer.h"
#include "engine/expr/column_item.h"
#include "engine/expr/eval_support.h"
#include "engine/model/table_record.h"

long double rfEvalInfoNumber(const RFExprNode* node, const RFEvalContext* context)
{
    if (node->kind == RFK_GETROW)
        return static_cast<long double>(context->row) + 1 +
            static_cast<const RFExprRowOffset*>(node)->rowOffset;
    if (node->kind == 190) {
        RFTableRecord* table = rfEvalTable(context);
        return table && table->primary ? table->primary->Count() : 0;
    }
    return RF_NULL_VALUE;
}

// Report information functions of the number evaluator: the row number and
// the host's functions, which have no value in this system.

#include "engine/expr/eval_support.h"

long double rfEvalInfoNumber(const RFExprNode* node, const RFEvalContext* context)
{
    if (node->kind == RFK_GETROW)
        return static_cast<long double>(context->row) + 1 +
            static_cast<const RFExprRowOffset*>(node)->rowOffset;
    return RF_NULL_VALUE;
}

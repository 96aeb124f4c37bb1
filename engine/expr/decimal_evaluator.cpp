// The decimal evaluator: decimal constants and cells, numbers and text
// converted to decimals, the decimal operators, abs, mod and the decimal
// forms of if and case.  The arithmetic is the decimal library's; a division
// or remainder by zero is null.

#include <string>

#include "engine/base/value_cell.h"
#include "engine/expr/aggregate_refs.h"
#include "engine/expr/argument_refs.h"
#include "engine/expr/column_item.h"
#include "engine/expr/eval_support.h"
#include "engine/expr/field_refs.h"
#include "engine/expr/grouping_calls.h"
#include "engine/expr/operator_chain.h"

namespace {

using Ctx = const RFEvalContext*;

// Operands go back through rfExprEvalDecimal, not straight to value(), so each nested node meets
// the null, aggregate-result and stack checks made there.
ShDecimal evaluate(const RFExprNode* node, Ctx context)
{
    ShDecimal value;
    rfExprEvalDecimal(&value, node, context);
    return value;
}

ShDecimal fromNumber(long double number)
{
    // The result starts as null and stays so for a null number. Another number is narrowed to
    // double because the library call takes one, so digits beyond a double's precision are lost
    // here.
    ShDecimal value = rfNullDecimal();
    if (!rfIsNullNumber(number)) {
        double d = static_cast<double>(number);
        shDoubleToDec(&value, &d);
    }
    return value;
}

ShDecimal fromText(const RFExprNode* node, Ctx context)
{
    ShDecimal value = rfNullDecimal();
    RFExprString* text = rfExprEvalString(node, context);
    if (!text)
        return value;
    shAsciiToDec(&value, text->text);
    // The string came with a reference held by this function. It is given up after the conversion
    // has read the characters; the early return above has nothing to release.
    rfEvalRelease(context, text);
    return value;
}

// Both operands must be non-null: arithmetic() tests them before it calls here.
ShDecimal operate(int16_t kind, const ShDecimal& a, const ShDecimal& b)
{
    ShDecimal out = rfNullDecimal();
    switch (kind) {
    case RFK_MULTIPLY_DECIMAL:
        shMultDec(&out, &a, &b);
        break;
    case RFK_ADD_DECIMAL:
        shAddDec(&out, &a, &b);
        break;
    case RFK_SUBTRACT_DECIMAL:
        shSubDec(&out, &a, &b);
        break;
    case RFK_DIVIDE_DECIMAL:
        shDivDec(&out, &a, &b);
        break;
    // value() sends five kinds to arithmetic(), and four have their own case above, which leaves
    // RFK_MOD_DECIMAL for this one.
    default:
        shModDec(&out, &a, &b);
        break;
    }
    // Division by zero gives no value, as it does for numbers.
    if (out.flags & (SHDEC_DIVBYZERO | SHDEC_INDETERMINATE))
        return rfNullDecimal();
    return out;
}

// The operator and the chain of *, +, - and / below its left operand, worked
// through from the leftmost operand; a null value ends it before the
// operands to its right are evaluated.
ShDecimal arithmetic(const RFExprNode* node, Ctx context)
{
    // The node itself is accepted whatever its family, so a remainder can head a chain; below it
    // only operators of family 2 join. Looping over the chain spares a long run of operators one
    // level of recursion for each.
    RFOperatorChain<const RFExprBinary> chain(
        node, [node](const RFExprNode* n) { return n == node || rfExprChainFamily(n->kind) == 2; });
    ShDecimal value = evaluate(chain.bottom(), context);
    // The highest index is the operator next to the leftmost operand, so the loop counts down. For
    // 10 - 4 + 1 the value starts at 10, becomes 6 and then 7.
    for (size_t i = chain.size(); i-- > 0 && !rfEvalIsNullDecimal(value);) {
        ShDecimal b = evaluate(chain[i]->right, context);
        // A null right operand becomes the value itself, which stops the loop at its next test. A
        // null from operate() does the same: in 1 / 0 + 5 the 5 is not evaluated.
        value = rfEvalIsNullDecimal(b) ? b : operate(chain[i]->kind, value, b);
    }
    return value;
}

ShDecimal value(const RFExprNode* node, Ctx context)
{
    switch (node->kind) {
    case RFK_COLUMN_DECIMAL: {
        RFColumnItem item(node, context);
        // The item is read as an ShDecimal only if the column's type is 10. A missing item or
        // another type gives null instead of reading the memory in the wrong form.
        return item.value() && item.type() == 10 ? *static_cast<const ShDecimal*>(item.value())
                                                 : rfNullDecimal();
    }
    case RFK_CONST_DECIMAL:
        return static_cast<const RFExprDecimalConst*>(node)->value;
    case RFK_CELL_DECIMAL: {
        auto* cell = static_cast<const RFValueCell*>(node);
        // The expression is worked out anew here and the cell's decimalValue is not consulted. The
        // default serves a cell without an expression.
        return cell->expression ? evaluate(cell->expression, context) : cell->decimalDefault;
    }
    case RFK_CONST_NUMBER:
    case RFK_CELL_REAL:
        return fromNumber(rfExprEvalNumber(node, context));
    case RFK_DEC:
        return fromText(static_cast<const RFExprUnary*>(node)->operand, context);
    case RFK_NEGATE_DECIMAL:
    case RFK_ABS_DECIMAL: {
        ShDecimal a = evaluate(static_cast<const RFExprUnary*>(node)->operand, context);
        if (rfEvalIsNullDecimal(a))
            return a;
        ShDecimal out;
        if (node->kind == RFK_ABS_DECIMAL)
            shAbsDec(&out, &a);
        else
            shNegateDec(&out, &a);
        return out;
    }
    case RFK_MULTIPLY_DECIMAL:
    case RFK_ADD_DECIMAL:
    case RFK_SUBTRACT_DECIMAL:
    case RFK_DIVIDE_DECIMAL:
    case RFK_MOD_DECIMAL:
        return arithmetic(node, context);
    case RFK_IF_DECIMAL: {
        auto* branches = static_cast<const RFExprTernary*>(node);
        // Only the chosen branch is evaluated.
        return evaluate(
            rfExprEvalBool(branches->first, context) ? branches->second : branches->third, context);
    }
    case RFK_CASE_DECIMAL: {
        auto* selection = static_cast<const RFExprCase*>(node);
        uint16_t index = rfExprCaseSelect(selection, context);
        // The pairs lie flat, value list then result, so a match in pair 1 takes pairs[3]. No
        // match without an else node leaves a null pointer, which gives a null decimal below.
        const RFExprNode* chosen =
            index == RF_CASE_NO_MATCH ? selection->elseNode : selection->pairs[2 * index + 1];
        return chosen ? evaluate(chosen, context) : rfNullDecimal();
    }
    case RFK_CROSSTAB_MAX_DECIMAL:
    case RFK_CROSSTAB_MIN_DECIMAL:
    case RFK_CROSSTAB_SUM_DECIMAL:
    case RFK_CROSSTAB_AVG_DECIMAL:
    case RFK_CROSSTAB3_SUM_DECIMAL:
    case RFK_CROSSTAB3_AVG_DECIMAL:
    case RFK_CROSSTAB3_MIN_DECIMAL:
    case RFK_CROSSTAB3_MAX_DECIMAL: {
        ShDecimal out;
        return *rfGroupingCalls().crosstabDecimal(&out, node, context);
    }
    case RFK_ARG_REF_DECIMAL: {
        ShDecimal out;
        return *rfEvalArgDecimal(&out, node, context);
    }
    case RFK_VALUE_REF_DECIMAL: {
        RFNamedField field(node, context);
        return field.expression() ? evaluate(field.expression(), context) : rfNullDecimal();
    }
    default:
        // Text-valued kinds without a case of their own are evaluated as strings and converted;
        // what remains is null.
        if (rfExprKindInfo(node->kind).resultType == RFT_STRING)
            return fromText(node, context);
        return rfNullDecimal();
    }
}

}  // namespace

ShDecimal* rfExprEvalDecimal(
    ShDecimal* result, const RFExprNode* node, const RFEvalContext* context)
{
    // Aggregate results are handed over before the stack test. For other nodes, a null node or a
    // stack with too little room gives a null decimal.
    if (node && rfAggrIsResult(node))
        return rfGroupingCalls().aggregateDecimal(result, node, context);
    *result = node && !rfEvalStackLow() ? value(node, context) : rfNullDecimal();
    return result;
}

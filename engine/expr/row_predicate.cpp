#include "engine/expr/row_predicate.h"

#include <cmath>

#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/expr/eval_support.h"
#include "engine/expr/expr_eval.h"

namespace {

// Deeper trees (long chains of AND and OR) are left to the evaluator, which
// works through chains without recursion.
constexpr int kDeepest = 64;

// A column of the evaluated row itself, read as it is now.
const RFExprColumnRef* plainColumn(const RFExprNode* node, int16_t kind)
{
    if (!node || node->kind != kind)
        return nullptr;
    auto* reference = static_cast<const RFExprColumnRef*>(node);
    return reference->rowOffset == 0 && !reference->original ? reference : nullptr;
}

// Sign of a - b as the comparison operators decide it.  Doubles further
// apart than 1e-14 (the double subtraction's rounding cannot bring them
// within the operators' tolerance) are ordered as they are; closer ones are
// compared exactly as the evaluator does.
int compareDoubles(double a, double b)
{
    const double difference = a - b;
    if (difference > 1e-14)
        return 1;
    if (difference < -1e-14)
        return -1;
    return rfEvalCompareNumbers(a, b);
}

}  // namespace

RFRowPredicate::RFRowPredicate(const RFExprNode* node, RFTableRecord* table)
{
    // With item hooks, items are fetched through the hook, not read.
    if (table && table->hookSelector == 0)
        entry_ = add(node, table, kTrue, kFalse, 0);
    if (entry_ < 0)
        tests_.clear();
}

// Adds the tests of `node` (its right operands first, so that the left ones
// know where to go on) and answers the first, or kFalse when the node has
// anything the tests do not cover.
int32_t RFRowPredicate::add(
    const RFExprNode* node, RFTableRecord* table, int32_t ifTrue, int32_t ifFalse, int depth)
{
    if (!node || depth > kDeepest)
        return kFalse;
    const int16_t kind = node->kind;
    switch (kind) {
    case RFK_CELL_BOOLEAN: {
        auto* cell = static_cast<const RFValueCell*>(node);
        return cell->expression ? add(cell->expression, table, ifTrue, ifFalse, depth + 1) : kFalse;
    }
    case RFK_NOT:
        return add(
            static_cast<const RFExprUnary*>(node)->operand, table, ifFalse, ifTrue, depth + 1);
    case RFK_AND:
    case RFK_OR: {
        auto* binary = static_cast<const RFExprBinary*>(node);
        const int32_t right = add(binary->right, table, ifTrue, ifFalse, depth + 1);
        if (right < 0)
            return kFalse;
        return kind == RFK_AND ? add(binary->left, table, right, ifFalse, depth + 1)
                               : add(binary->left, table, ifTrue, right, depth + 1);
    }
    default:
        break;
    }
    Leaf leaf{};
    leaf.ifTrue = ifTrue;
    leaf.ifFalse = ifFalse;
    auto* binary = static_cast<const RFExprBinary*>(node);
    const RFExprNode* constant = binary->right;
    const RFExprColumnRef* reference = nullptr;
    if (kind >= RFK_LT && kind <= RFK_GE) {
        leaf.columnLeft = (reference = plainColumn(binary->left, RFK_COLUMN_NUMBER)) != nullptr;
        if (!reference) {
            reference = plainColumn(binary->right, RFK_COLUMN_NUMBER);
            constant = binary->left;
        }
        if (!reference || !constant || constant->kind != RFK_CONST_NUMBER)
            return kFalse;
        leaf.family = static_cast<int8_t>(kind);
        leaf.constant = static_cast<const RFExprNumber*>(constant)->value;
        // A literal beyond the range of doubles is no number.
        leaf.never = !std::isfinite(leaf.constant) || rfIsNullNumber(leaf.constant);
    } else if (kind == RFK_STRING_COLUMN_EQ) {
        if (!(reference = plainColumn(binary->left, RFK_COLUMN_STRING))) {
            reference = plainColumn(binary->right, RFK_COLUMN_STRING);
            constant = binary->left;
        }
        if (!reference || !constant || constant->kind != RFK_CONST_STRING)
            return kFalse;
        const RFExprString* text = static_cast<const RFExprStringConst*>(constant)->text;
        leaf.text = true;
        leaf.textConstant = text ? text->text : nullptr;
        leaf.never = !text;
    } else {
        return kFalse;
    }
    // A column the table does not have gives a null item.
    const RFColumnDef* column = rfTableColumn(table, reference->column);
    leaf.column = column ? reference->column : 0;
    leaf.type = column ? column->type : 0;
    leaf.never = leaf.never || !leaf.column ||
        (leaf.text && leaf.type != RF_TYPE_CHAR && leaf.type != RF_TYPE_TIMESTAMP);
    tests_.push_back(leaf);
    return static_cast<int32_t>(tests_.size() - 1);
}

bool RFRowPredicate::Test(RFRowRecord* row) const
{
    // One leaf's test, written in the loop so that it is not a call.
    auto holds = [row](const Leaf& t) -> bool {
        if (t.never)
            return false;
        const void* item = row->item(t.column);
        if (!item)
            return false;
        if (t.text)
            return rfEvalTextEqualsPadded(static_cast<const char16_t*>(item), t.textConstant);
        double value;
        switch (t.type) {
        case RF_TYPE_NUMBER:
            value = *static_cast<const double*>(item);
            break;
        case RF_TYPE_REAL:
            value = *static_cast<const float*>(item);
            break;
        case RF_TYPE_LONG:
            value = *static_cast<const int32_t*>(item);
            break;
        case RF_TYPE_ULONG:
            value = *static_cast<const uint32_t*>(item);
            break;
        default: {
            // Decimals and the types that are no number.
            const long double number = rfEvalItemNumber(item, t.type);
            if (rfIsNullNumber(number))
                return false;
            return rfEvalHolds(t.family,
                t.columnLeft ? rfEvalCompareNumbers(number, t.constant)
                             : rfEvalCompareNumbers(t.constant, number));
        }
        }
        if (rfIsNullNumber(value))
            return false;
        return rfEvalHolds(t.family,
            t.columnLeft ? compareDoubles(value, t.constant) : compareDoubles(t.constant, value));
    };
    int32_t at = entry_;
    while (at >= 0) {
        const Leaf& t = tests_[static_cast<size_t>(at)];
        at = holds(t) ? t.ifTrue : t.ifFalse;
    }
    return at == kTrue;
}

// The number evaluator: arithmetic, the numeric functions, conversions of
// text to numbers and the number forms of cells, if and case.  Values are
// computed in extended precision; a result that is not a finite double
// (division by zero, a domain error of a mathematical function, an overflow)
// is null, so no invalid value reaches a display or a comparison.

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/base/value_cell.h"
#include "engine/expr/aggregate_refs.h"
#include "engine/expr/argument_refs.h"
#include "engine/expr/column_item.h"
#include "engine/expr/eval_support.h"
#include "engine/expr/field_refs.h"
#include "engine/expr/grouping_calls.h"
#include "engine/expr/operator_chain.h"
#include "engine/expr/profile_functions.h"
#include "runtime/locale/intl_settings.h"

namespace {

using Ctx = const RFEvalContext*;

// One comparison, false for NaN too: this runs after every operator.
long double finite(long double value)
{
    // The bound is that of double although the arithmetic is wider, because results end up as
    // doubles: 1e200 * 1e200 may still fit the wider type, but it exceeds DBL_MAX and becomes null
    // here.
    return std::fabs(value) <= static_cast<long double>(DBL_MAX) ? value : RF_NULL_NUMBER;
}

// The cast is unchecked, so only nodes whose kind is laid out as a one-operand node may be passed.
const RFExprNode* op(const RFExprNode* node)
{
    return static_cast<const RFExprUnary*>(node)->operand;
}

// A negative base with an exponent strictly between 0 and 1 is handled apart, because std::pow
// gives NaN for it even where a real root exists.
long double power(long double base, long double exponent)
{
    if (base < 0 && exponent > 0 && exponent < 1) {
        // Odd roots of negative numbers: (-8)^(1/3) is -2.  The reciprocal is
        // taken in double precision, where 1 / (1/3) is exactly 3.
        double root = 1.0 / static_cast<double>(exponent);
        // Only a whole, odd root has a real value for a negative base. An exponent of 0.5 gives
        // root 2, which is even, and 0.4 gives 2.5, which is not whole; both are null.
        if (root != std::floor(root) || std::fmod(root, 2.0) == 0)
            return RF_NULL_NUMBER;
        return -std::pow(-base, exponent);
    }
    // The remaining cases with no real result, such as (-8)^1.5 or 0^-1, come out of std::pow as
    // NaN or infinity, and finite turns them into null.
    return finite(std::pow(base, exponent));
}

long double factorial(long double x)
{
    // 170! is about 7.26e306 and is the last factorial a double can hold, so 171 and up are null,
    // as are fractions and negative numbers. The bound also keeps the cast to int and the loop
    // below small.
    if (x != std::floor(x) || x < 0 || x >= 171)
        return RF_NULL_NUMBER;
    long double result = 1;
    // For 0 and 1 the loop does not run and the result stays 1.
    for (int i = 2; i <= static_cast<int>(x); ++i)
        result *= i;
    return result;
}

// Halves round away from zero; values a few units of the last place below a
// half still round away from zero.
long double roundTo(long double x, long double n)
{
    // A negative n rounds to the left of the decimal point: with n = -2, p is 0.01, so 1250
    // becomes 12.5 and then 13, which is divided back to 1300.
    long double p = std::pow(10.0L, n);
    long double v = x * p;
    int e = 0;
    if (v >= 0) {
        // The nudge is added to the mantissa, which lies between 0.5 and 1, so it grows with the
        // size of the number. For 2.345 and n = 2, v is 234.5 and v + 0.5 is 235, or 0.918 * 2^8;
        // the nudge is then worth about 2.6e-14, enough to lift a 234.99999999999999 over the
        // whole number. The floor gives 235 and the result is 2.35.
        long double m = std::frexp(v + 0.5L, &e) + 1e-16L;
        return finite(std::floor(std::ldexp(m, e)) / p);
    }
    // This mirrors the branch above: half and nudge are subtracted and the ceiling taken, so -2.5
    // with n = 0 becomes -3.
    long double m = std::frexp(v - 0.5L, &e) - 1e-16L;
    return finite(std::ceil(std::ldexp(m, e)) / p);
}

// Digits are cut off towards zero: -2.789 with n = 2 is scaled to -278.9, whose ceiling -278 gives
// -2.78. Unlike in roundTo, the nudge of 5e-15 is a fixed amount on the scaled value; it keeps a
// product that falls just short of a whole number from losing a unit.
long double truncateTo(long double x, long double n)
{
    long double p = std::pow(10.0L, n);
    long double v = x * p;
    if (v >= 0)
        return finite(std::floor(v + 5e-15L) / p);
    return finite(std::ceil(v - 5e-15L) / p);
}

// The text of a string node copied into a conversion buffer by `convert`
// (thousands separators removed, or normalized); null for no string or a
// text longer than the buffer.
template <typename Convert>
bool textOf(
    const RFExprNode* node, Ctx context, char16_t (&buffer)[RF_EVAL_NUMBER_TEXT], Convert convert)
{
    RFExprString* text = rfExprEvalString(node, context);
    if (!text)
        return false;
    // The strict comparison leaves room for the terminating zero.
    bool fits = std::char_traits<char16_t>::length(text->text) < RF_EVAL_NUMBER_TEXT;
    if (fits)
        convert(buffer, text->text);
    // The string is released whether or not it fitted; the buffer holds its own copy by then. When
    // false is returned the buffer was never written and must not be read.
    rfEvalRelease(context, text);
    return fits;
}

bool passesNumberCheck(const char16_t* text) { return intlCheckNumberText(text) != 0; }

// The four conversions treat bad text differently. RFK_NUMBER hands the text to the parser without
// a prior check, while the other three answer 0 for text that fails the number check. A null
// string or a numeric text too long for the buffer is null for all four.
long double textToNumber(int16_t kind, const RFExprNode* node, Ctx context)
{
    char16_t buffer[RF_EVAL_NUMBER_TEXT];
    if (kind == RFK_NUMBER) {
        if (!textOf(node, context, buffer, intlStripThousands))
            return RF_NULL_NUMBER;
        return rfEvalTextToNumber(buffer);
    }
    RFExprString* text = rfExprEvalString(node, context);
    if (!text)
        return RF_NULL_NUMBER;
    // Both tests need the string, so they are made before it is released, and their results are
    // acted on afterwards.
    bool numeric = passesNumberCheck(text->text);
    bool fits = std::char_traits<char16_t>::length(text->text) < RF_EVAL_NUMBER_TEXT;
    if (numeric && fits)
        (kind == RFK_REAL ? intlStripThousands : intlNormalizeNumber)(buffer, text->text);
    rfEvalRelease(context, text);
    // This test comes before the one for length, so a long text that is not a number gives 0 and
    // not null. After both returns the buffer is known to be filled.
    if (!numeric)
        return 0;
    if (!fits)
        return RF_NULL_NUMBER;
    if (kind == RFK_REAL)
        return rfEvalTextToNumber(buffer);
    // long and integer: whole numbers only.
    for (const char16_t* p = buffer; *p; ++p)
        if (*p == u'.' || *p == u'e' || *p == u'E')
            return RF_NULL_NUMBER;
    long double value = rfEvalTextToNumber(buffer);
    // Null must leave before the range tests, which would otherwise treat it as an ordinary
    // number.
    if (rfIsNullNumber(value))
        return value;
    // Whole numbers out of range give 0 and not null: 2147483648 is 0 for both kinds, and 40000 is
    // 40000 for RFK_LONG but 0 for RFK_INTEGER.
    if (value < -2147483648.0L || value > 2147483647.0L)
        return 0;
    if (kind == RFK_INTEGER && (value < -32768 || value > 32767))
        return 0;
    return value;
}

// The default text stands in when the cell has no expression or its expression gives null. It does
// not stand in when the expression gives a text that fails to convert.
long double stringCell(const RFValueCell* cell, Ctx context)
{
    RFExprString* text = cell->expression ? rfExprEvalString(cell->expression, context) : nullptr;
    // The default is wrapped in a string of its own so that both sources share the conversion and
    // the single release below.
    if (!text && cell->textDefault)
        text = rfEvalNewString(
            context, cell->textDefault, std::char_traits<char16_t>::length(cell->textDefault));
    if (!text)
        return RF_NULL_NUMBER;
    char16_t buffer[RF_EVAL_NUMBER_TEXT];
    bool fits = std::char_traits<char16_t>::length(text->text) < RF_EVAL_NUMBER_TEXT;
    if (fits)
        intlNormalizeNumber(buffer, text->text);
    rfEvalRelease(context, text);
    return fits ? rfEvalTextToNumber(buffer) : RF_NULL_NUMBER;
}

long double signOf(long double x) { return x < 0 ? -1 : x > 0 ? 1 : 0; }

long double nonNegativeRoot(long double x) { return x < 0 ? RF_NULL_NUMBER : std::sqrt(x); }

// The draw is a whole number from 0 to 32767, scaled to x and rounded up: for x = 6, a draw of
// 16384 gives 3 and one of 32767 gives 6. It uses the shared state of std::rand, so the sequence
// depends on other callers too.
long double randomUpTo(long double x)
{
    if (x <= 0)
        return RF_NULL_NUMBER;
    return finite(std::ceil((std::rand() % 32768) * x / 32768));
}

// The number functions of one argument, by kind.
using UnaryFunction = long double (*)(long double);
struct UnaryEntry {
    int16_t kind;
    UnaryFunction function;
};
// Entries receive a finite argument that is not null, since rfExprEvalNumber tests it first.
// Functions that can leave the range of doubles or their own domain go through finite; ceil,
// floor, fabs and atan cannot, and are used bare. A new entry must keep to this.
constexpr UnaryEntry kUnaryFunctions[] = {
    {RFK_CEILING, [](long double x) { return std::ceil(x); }},
    {RFK_COS, [](long double x) { return finite(std::cos(x)); }},
    {RFK_EXP,
        [](long double x) { return finite(std::pow(2.718281828459045235360287471352662498L, x)); }},
    {RFK_FACT, factorial},
    {RFK_INT, [](long double x) { return std::floor(x); }},
    {RFK_LOG, [](long double x) { return finite(std::log(x)); }},
    {RFK_LOG_TEN, [](long double x) { return finite(std::log10(x)); }},
    {RFK_PI, [](long double x) { return finite(x * 3.141592653589793L); }},
    {RFK_RAND, randomUpTo},
    {RFK_SIGN, signOf},
    {RFK_SIN, [](long double x) { return finite(std::sin(x)); }},
    {RFK_SQRT, nonNegativeRoot},
    {RFK_TAN, [](long double x) { return finite(std::tan(x)); }},
    {RFK_ABS, [](long double x) { return std::fabs(x); }},
    {RFK_ATAN, [](long double x) { return std::atan(x); }},
    {RFK_ASIN, [](long double x) { return finite(std::asin(x)); }},
    {RFK_ACOS, [](long double x) { return finite(std::acos(x)); }},
};

// The table above by kind, null for the other kinds.
constexpr std::array<UnaryFunction, RFK_LAST_KIND + 1> kUnaryByKind = [] {
    // The braces set every slot to null, so a kind without an entry is recognised by its null
    // pointer. The table is built at compile time, where an entry kind outside the array would
    // fail to compile.
    std::array<UnaryFunction, RFK_LAST_KIND + 1> byKind{};
    for (const UnaryEntry& entry : kUnaryFunctions)
        byKind[entry.kind] = entry.function;
    return byKind;
}();

UnaryFunction unaryFunctionOf(int16_t kind)
{
    // The kind is signed, so both ends are tested before it serves as an index.
    return kind >= 0 && kind <= RFK_LAST_KIND ? kUnaryByKind[kind] : nullptr;
}

long double binaryOperation(int16_t kind, long double a, long double b)
{
    switch (kind) {
    case RFK_MOD:
        // The result takes the sign of a, so -7 mod 3 is -1. A zero divisor gives NaN, which
        // becomes null.
        return finite(std::fmod(a, b));
    case RFK_ROUND:
        return roundTo(a, b);
    case RFK_TRUNCATE:
        return truncateTo(a, b);
    }
    return RF_NULL_NUMBER;
}

// Both operands, then `operation` when neither is null.
template <typename Operation>
long double binary(const RFExprNode* node, Ctx context, Operation operation)
{
    auto* binary = static_cast<const RFExprBinary*>(node);
    long double a = rfExprEvalNumber(binary->left, context);
    // A null left operand returns at once, so the right one is not evaluated.
    if (rfIsNullNumber(a))
        return a;
    long double b = rfExprEvalNumber(binary->right, context);
    if (rfIsNullNumber(b))
        return b;
    return operation(a, b);
}

// Operands must already be known not to be null. Power is the default case, so any kind other than
// the four named would be computed as a power.
[[gnu::always_inline]] inline long double arithmeticOperation(
    int16_t kind, long double a, long double b)
{
    switch (kind) {
    case RFK_MULTIPLY:
        return finite(a * b);
    case RFK_ADD:
        return finite(a + b);
    case RFK_SUBTRACT:
        return finite(a - b);
    case RFK_DIVIDE:
        return b == 0 ? RF_NULL_NUMBER : finite(a / b);
    default:
        return power(a, b);
    }
}

// A chain of *, +, -, / and ^ worked through from its leftmost operand: a
// null value ends it, as it ends each operator, before the operands to its
// right are evaluated.  Not inlined: the chain's room stays out of the
// frame of the evaluator, which every nested operand enters.
[[gnu::noinline]] long double arithmeticChain(const RFExprNode* node, Ctx context)
{
    // The chain is stored top first. For a - b + c, chain[0] is the addition, chain[1] the
    // subtraction and the bottom is a.
    RFOperatorChain<const RFExprBinary> chain(
        node, [](const RFExprNode* n) { return rfExprChainFamily(n->kind) == 1; });
    long double value = rfExprEvalNumber(chain.bottom(), context);
    // Counting down from the lowest operator restores the written order: a - b first, then + c.
    // The index is unsigned, so it is tested before it is decremented, and the loop ends after
    // index 0.
    for (size_t i = chain.size(); i-- > 0 && !rfIsNullNumber(value);) {
        long double b = rfExprEvalNumber(chain[i]->right, context);
        value = rfIsNullNumber(b) ? b : arithmeticOperation(chain[i]->kind, value, b);
    }
    return value;
}

// One operator of *, +, -, / and ^; a chain of them in a loop.
long double arithmetic(const RFExprNode* node, Ctx context)
{
    auto* top = static_cast<const RFExprBinary*>(node);
    // Only a left operand of the same family makes a chain; a single operator avoids building one.
    // A right operand such as the product in a - b * c is still evaluated by recursion.
    if (top->left && rfExprChainFamily(top->left->kind) == 1)
        return arithmeticChain(node, context);
    return binary(node, context, [kind = node->kind](long double a, long double b) {
        return arithmeticOperation(kind, a, b);
    });
}

long double columnNumber(const RFExprNode* node, Ctx context)
{
    RFColumnItem item(node, context);
    return rfEvalItemNumber(item.value(), item.type());
}

}  // namespace

// This gives other evaluators the same operators and the same null results. It does not test the
// operands for null, so the caller must.
long double rfEvalArithmetic(int16_t kind, long double a, long double b)
{
    return arithmeticOperation(kind, a, b);
}

// Evaluation recurses through the operands, and null passes upwards as an ordinary return value.
// The switch takes the kinds with their own handling; what it leaves is looked up in the table of
// one-argument functions, then tried as a decimal expression, and is null otherwise.
long double rfExprEvalNumber(const RFExprNode* node, const RFEvalContext* context)
{
    // Callers may therefore pass a missing operand or else branch without testing it.
    if (!node)
        return RF_NULL_NUMBER;
    const int16_t kind = node->kind;
    if (kind == RFK_CONST_NUMBER) {
        // The commonest leaf, before the dispatch.  A literal beyond the
        // range of doubles is no number.
        double value = static_cast<const RFExprNumber*>(node)->value;
        return std::isfinite(value) ? value : RF_NULL_NUMBER;
    }
    // Each nested operand passes here, so an expression nested too deeply ends as null before the
    // stack runs out. Constants return earlier because they go no deeper.
    if (rfEvalStackLow())
        return RF_NULL_NUMBER;
    switch (kind) {
    case RFK_AGGR_RESULT:
    case RFK_AGGR_RESULT_CUMULATIVE:
    case RFK_AGGR_RESULT_CUMULATIVE_DECIMAL:
    case RFK_AGGR_RESULT_DECIMAL:
        return rfGroupingCalls().aggregateNumber(node, context);
    case RFK_COLUMN_NUMBER:
        return columnNumber(node, context);
    case RFK_CELL_REAL:
    case RFK_CELL_LONG: {
        auto* cell = static_cast<const RFValueCell*>(node);
        // A null result falls through to the default, so the cell's default also covers an
        // expression that fails.
        if (cell->expression) {
            long double value = rfExprEvalNumber(cell->expression, context);
            if (!rfIsNullNumber(value))
                return value;
        }
        return kind == RFK_CELL_REAL ? cell->realDefault : cell->longDefault;
    }
    case RFK_CELL_STRING:
        return stringCell(static_cast<const RFValueCell*>(node), context);
    case RFK_NEGATE: {
        long double value = rfExprEvalNumber(op(node), context);
        // Null is handed on unnegated so that it is still recognised as null further up.
        return rfIsNullNumber(value) ? value : -value;
    }
    case RFK_MULTIPLY:
    case RFK_ADD:
    case RFK_SUBTRACT:
    case RFK_DIVIDE:
    case RFK_POWER:
        return arithmetic(node, context);
    case RFK_MOD:
    case RFK_ROUND:
    case RFK_TRUNCATE:
        return binary(node, context,
            [kind](long double a, long double b) { return binaryOperation(kind, a, b); });
    case RFK_NUMBER:
    case RFK_LONG:
    case RFK_REAL:
    case RFK_INTEGER:
        return textToNumber(kind, op(node), context);
    case RFK_IF: {
        auto* branches = static_cast<const RFExprTernary*>(node);
        // A null condition (-1) chooses the first branch, as true does.
        return rfExprEvalNumber(
            rfExprEvalBool(branches->first, context) ? branches->second : branches->third, context);
    }
    case RFK_CASE_NUMBER: {
        auto* selection = static_cast<const RFExprCase*>(node);
        uint16_t index = rfExprCaseSelect(selection, context);
        // Pairs lie flat as condition and result, so the result of pair 2 is at pairs[5]. With no
        // match and no else node, the null node gives the null number.
        return rfExprEvalNumber(
            index == RF_CASE_NO_MATCH ? selection->elseNode : selection->pairs[2 * index + 1],
            context);
    }
    case RFK_RGB: {
        auto* colour = static_cast<const RFExprTernary*>(node);
        long double r = rfExprEvalNumber(colour->first, context);
        // Each component is evaluated only if the one before it was not null, so testing b alone
        // covers all three.
        long double g = rfIsNullNumber(r) ? r : rfExprEvalNumber(colour->second, context);
        long double b = rfIsNullNumber(g) ? g : rfExprEvalNumber(colour->third, context);
        if (rfIsNullNumber(b))
            return b;
        // Only the low byte of each component counts, so 300 acts as 44. Red is lowest: rgb(255,
        // 128, 0) is 255 + 256 * 128 = 33023.
        return (rfEvalTruncate32(r) & 0xFF) + 256 * (rfEvalTruncate32(g) & 0xFF) +
            65536 * (rfEvalTruncate32(b) & 0xFF);
    }
    case RFK_ASC:
    case RFK_LEN:
        return rfEvalStringLength(node, context);
    case RFK_POS:
    case RFK_LAST_POS:
    case RFK_LENA:
    case RFK_POSA:
    case RFK_ASCA:
        return rfEvalStringNumber(node, context);
    case RFK_DAY:
    case RFK_DAY_NUMBER:
    case RFK_DAYS_AFTER:
    case RFK_MONTH:
    case RFK_YEAR:
    case RFK_HOUR:
    case RFK_MINUTE:
    case RFK_SECOND:
    case RFK_SECONDS_AFTER:
        return rfEvalDateNumber(node, context);
    case RFK_GETROW:
    case RFK_PAGE:
    case RFK_PAGE_COUNT:
    case RFK_ROW_COUNT:
    case RFK_ROW_HEIGHT:
    case RFK_PAGE_ACROSS:
    case RFK_PAGE_COUNT_ACROSS:
    case RFK_CURRENT_ROW:
    case RFK_PAGE_ABS:
        return rfGroupingCalls().infoNumber(node, context);
    case RFK_CROSSTAB_SUM:
    case RFK_CROSSTAB_AVG:
    case RFK_CROSSTAB_COUNT:
    case RFK_CROSSTAB_MIN:
    case RFK_CROSSTAB_MAX:
    case RFK_CROSSTAB3_SUM:
    case RFK_CROSSTAB3_AVG:
    case RFK_CROSSTAB3_COUNT:
    case RFK_CROSSTAB3_MIN:
    case RFK_CROSSTAB3_MAX:
        return rfGroupingCalls().crosstabNumber(node, context);
    case RFK_ARG_REF_NUMBER:
        return rfEvalArgNumber(node, context);
    case RFK_PROFILE_INT:
        return rfEvalProfileInt(node, context);
    case RFK_VALUE_REF_NUMBER: {
        RFNamedField field(node, context);
        // The referenced expression is evaluated in the same context, and the field object stays
        // alive until that evaluation returns.
        return rfExprEvalNumber(field.expression(), context);
    }
    default:
        break;
    }
    if (UnaryFunction function = unaryFunctionOf(kind)) {
        // Null is stopped here, which is why the functions in the table do not test for it.
        long double x = rfExprEvalNumber(op(node), context);
        return rfIsNullNumber(x) ? x : function(x);
    }
    // A decimal expression is computed by the decimal evaluator and narrowed to double only at the
    // end. Decimal null has its own form and must be translated before the conversion.
    if (rfExprKindInfo(kind).resultType == RFT_DECIMAL) {
        ShDecimal value;
        rfExprEvalDecimal(&value, node, context);
        if (rfEvalIsNullDecimal(value))
            return RF_NULL_NUMBER;
        double number = 0;
        shDecToDouble(&number, &value);
        return number;
    }
    return RF_NULL_NUMBER;
}

// The number evaluator: arithmetic, the numeric functions, conversions of
// text to numbers and the number forms of cells, if and case.  Values are
// computed in extended precision; a result that is not a finite double
// (division by zero, a domain error of a mathematical function, an overflow)
// is null, so no invalid value reaches a display or a comparison.

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/expr/aggregate_results.h"
#include "engine/expr/argument_refs.h"
#include "engine/expr/column_item.h"
#include "engine/expr/crosstab_functions.h"
#include "engine/expr/eval_support.h"
#include "engine/expr/field_refs.h"
#include "engine/expr/value_cell.h"
#include "runtime/locale/intl_settings.h"

namespace {

using Ctx = const RFEvalContext*;

// One comparison, false for NaN too: this runs after every operator.
long double finite(long double value)
{
    return std::fabs(value) <= static_cast<long double>(DBL_MAX) ? value : RF_NULL_VALUE;
}

const RFExprNode* op(const RFExprNode* node)
{
    return static_cast<const RFExprUnary*>(node)->operand;
}

long double power(long double base, long double exponent)
{
    if (base < 0 && exponent > 0 && exponent < 1) {
        // Odd roots of negative numbers: (-8)^(1/3) is -2.  The reciprocal is
        // taken in double precision, where 1 / (1/3) is exactly 3.
        double root = 1.0 / static_cast<double>(exponent);
        if (root != std::floor(root) || std::fmod(root, 2.0) == 0)
            return RF_NULL_VALUE;
        return -std::pow(-base, exponent);
    }
    return finite(std::pow(base, exponent));
}

long double factorial(long double x)
{
    if (x != std::floor(x) || x < 0 || x >= 171)
        return RF_NULL_VALUE;
    long double result = 1;
    for (int i = 2; i <= static_cast<int>(x); ++i)
        result *= i;
    return result;
}

// Halves round away from zero; values a few units of the last place below a
// half still round away from zero.
long double roundTo(long double x, long double n)
{
    long double p = std::pow(10.0L, n);
    long double v = x * p;
    int e = 0;
    if (v >= 0) {
        long double m = std::frexp(v + 0.5L, &e) + 1e-16L;
        return finite(std::floor(std::ldexp(m, e)) / p);
    }
    long double m = std::frexp(v - 0.5L, &e) - 1e-16L;
    return finite(std::ceil(std::ldexp(m, e)) / p);
}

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
    bool fits = std::char_traits<char16_t>::length(text->text) < RF_EVAL_NUMBER_TEXT;
    if (fits)
        convert(buffer, text->text);
    rfEvalRelease(context, text);
    return fits;
}

bool passesNumberCheck(const char16_t* text) { return intlCheckNumberText(text) != 0; }

long double textToNumber(int16_t kind, const RFExprNode* node, Ctx context)
{
    char16_t buffer[RF_EVAL_NUMBER_TEXT];
    if (kind == 142) {
        if (!textOf(node, context, buffer, intlStripThousands))
            return RF_NULL_VALUE;
        return rfEvalTextToNumber(buffer);
    }
    RFExprString* text = rfExprEvalString(node, context);
    if (!text)
        return RF_NULL_VALUE;
    bool numeric = passesNumberCheck(text->text);
    bool fits = std::char_traits<char16_t>::length(text->text) < RF_EVAL_NUMBER_TEXT;
    if (numeric && fits)
        (kind == 164 ? intlStripThousands : intlNormalizeNumber)(buffer, text->text);
    rfEvalRelease(context, text);
    if (!numeric)
        return 0;
    if (!fits)
        return RF_NULL_VALUE;
    if (kind == 164)
        return rfEvalTextToNumber(buffer);
    // long and integer: whole numbers only.
    for (const char16_t* p = buffer; *p; ++p)
        if (*p == u'.' || *p == u'e' || *p == u'E')
            return RF_NULL_VALUE;
    long double value = rfEvalTextToNumber(buffer);
    if (rfIsNullNumber(value))
        return value;
    if (value < -2147483648.0L || value > 2147483647.0L)
        return 0;
    if (kind == 165 && (value < -32768 || value > 32767))
        return 0;
    return value;
}

long double stringCell(const RFValueCell* cell, Ctx context)
{
    RFExprString* text = cell->expression ? rfExprEvalString(cell->expression, context) : nullptr;
    if (!text && cell->textDefault)
        text = rfEvalNewString(
            context, cell->textDefault, std::char_traits<char16_t>::length(cell->textDefault));
    if (!text)
        return RF_NULL_VALUE;
    char16_t buffer[RF_EVAL_NUMBER_TEXT];
    bool fits = std::char_traits<char16_t>::length(text->text) < RF_EVAL_NUMBER_TEXT;
    if (fits)
        intlNormalizeNumber(buffer, text->text);
    rfEvalRelease(context, text);
    return fits ? rfEvalTextToNumber(buffer) : RF_NULL_VALUE;
}

long double unaryFunction(int16_t kind, long double x)
{
    switch (kind) {
    case 108:
        return std::ceil(x);
    case 109:
        return finite(std::cos(x));
    case 110:
        return finite(std::pow(2.718281828459045235360287471352662498L, x));
    case 111:
        return factorial(x);
    case 112:
        return std::floor(x);
    case 113:
        return finite(std::log(x));
    case 114:
        return finite(std::log10(x));
    case 116:
        return finite(x * 3.141592653589793L);
    case 117:
        if (x <= 0)
            return RF_NULL_VALUE;
        return finite(std::ceil((std::rand() % 32768) * x / 32768));
    case 119:
        return x < 0 ? -1 : x > 0 ? 1 : 0;
    case 120:
        return finite(std::sin(x));
    case 121:
        return x < 0 ? RF_NULL_VALUE : std::sqrt(x);
    case 122:
        return finite(std::tan(x));
    case 138:
        return std::fabs(x);
    case 273:
        return std::atan(x);
    case 274:
        return finite(std::asin(x));
    case 275:
        return finite(std::acos(x));
    }
    return RF_NULL_VALUE;
}

long double binaryOperation(int16_t kind, long double a, long double b)
{
    switch (kind) {
    case RFK_POWER:
        return power(a, b);
    case 115:
        return finite(std::fmod(a, b));
    case 118:
        return roundTo(a, b);
    case 123:
        return truncateTo(a, b);
    }
    return RF_NULL_VALUE;
}

// Both operands, then `operation` when neither is null.
template <typename Operation>
long double binary(const RFExprNode* node, Ctx context, Operation operation)
{
    auto* binary = static_cast<const RFExprBinary*>(node);
    long double a = rfExprEvalNumber(binary->left, context);
    if (rfIsNullNumber(a))
        return a;
    long double b = rfExprEvalNumber(binary->right, context);
    if (rfIsNullNumber(b))
        return b;
    return operation(a, b);
}

long double columnNumber(const RFExprNode* node, Ctx context)
{
    RFColumnItem item(node, context);
    return rfEvalItemNumber(item.value(), item.type());
}

}  // namespace

long double rfExprEvalNumber(const RFExprNode* node, const RFEvalContext* context)
{
    if (!node)
        return RF_NULL_VALUE;
    const int16_t kind = node->kind;
    if (kind == RFK_CONST_NUMBER) {
        // The commonest leaf, before the dispatch.  A literal beyond the
        // range of doubles is no number.
        double value = static_cast<const RFExprNumber*>(node)->value;
        return std::isfinite(value) ? value : RF_NULL_VALUE;
    }
    switch (kind) {
    case RFK_AGGR_RESULT:
    case RFK_AGGR_RESULT_CUMULATIVE:
    case RFK_AGGR_RESULT_CUMULATIVE_DECIMAL:
    case RFK_AGGR_RESULT_DECIMAL:
        return rfAggrReadNumber(node, context);
    case RFK_COLUMN_NUMBER:
        return columnNumber(node, context);
    case RFK_CELL_REAL:
    case RFK_CELL_LONG: {
        auto* cell = static_cast<const RFValueCell*>(node);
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
        return rfIsNullNumber(value) ? value : -value;
    }
    case RFK_MULTIPLY:
        return binary(node, context, [](long double a, long double b) { return finite(a * b); });
    case RFK_ADD:
        return binary(node, context, [](long double a, long double b) { return finite(a + b); });
    case RFK_SUBTRACT:
        return binary(node, context, [](long double a, long double b) { return finite(a - b); });
    case RFK_DIVIDE:
        return binary(node, context,
            [](long double a, long double b) { return b == 0 ? RF_NULL_VALUE : finite(a / b); });
    case RFK_POWER:
    case 115:
    case 118:
    case 123:
        return binary(node, context,
            [kind](long double a, long double b) { return binaryOperation(kind, a, b); });
    case 108:
    case 109:
    case 110:
    case 111:
    case 112:
    case 113:
    case 114:
    case 116:
    case 117:
    case 119:
    case 120:
    case 121:
    case 122:
    case 138:
    case 273:
    case 274:
    case 275: {
        long double x = rfExprEvalNumber(op(node), context);
        return rfIsNullNumber(x) ? x : unaryFunction(kind, x);
    }
    case 142:
    case 163:
    case 164:
    case 165:
        return textToNumber(kind, op(node), context);
    case 143: {
        auto* branches = static_cast<const RFExprTernary*>(node);
        // A null condition (-1) chooses the first branch, as true does.
        return rfExprEvalNumber(
            rfExprEvalBool(branches->first, context) ? branches->second : branches->third, context);
    }
    case RFK_CASE_NUMBER: {
        auto* selection = static_cast<const RFExprCase*>(node);
        uint16_t index = rfExprCaseSelect(selection, context);
        return rfExprEvalNumber(
            index == RF_CASE_NO_MATCH ? selection->elseNode : selection->pairs[2 * index + 1],
            context);
    }
    case 269: {
        auto* colour = static_cast<const RFExprTernary*>(node);
        long double r = rfExprEvalNumber(colour->first, context);
        long double g = rfIsNullNumber(r) ? r : rfExprEvalNumber(colour->second, context);
        long double b = rfIsNullNumber(g) ? g : rfExprEvalNumber(colour->third, context);
        if (rfIsNullNumber(b))
            return b;
        return (rfEvalTruncate32(r) & 0xFF) + 256 * (rfEvalTruncate32(g) & 0xFF) +
            65536 * (rfEvalTruncate32(b) & 0xFF);
    }
    case 92:
    case 97:
        return rfEvalStringLength(node, context);
    case 101:
    case 272:
    case 277:
    case 282:
    case 298:
        return rfEvalStringNumber(node, context);
    case 124:
    case 125:
    case 126:
    case 128:
    case 131:
    case 132:
    case 133:
    case 136:
    case 137:
        return rfEvalDateNumber(node, context);
    case RFK_GETROW:
    case 168:
    case 169:
    case 190:
    case 208:
    case 243:
    case 244:
    case 270:
    case 276:
        return rfEvalInfoNumber(node, context);
    case 191:
    case 192:
    case 193:
    case 194:
    case 198:
    case 228:
    case 229:
    case 230:
    case 231:
    case 235:
        return rfEvalCrosstabNumber(node, context);
    case RFK_ARG_REF_NUMBER:
        return rfEvalArgNumber(node, context);
    case RFK_VALUE_REF_NUMBER: {
        RFNamedField field(node, context);
        return rfExprEvalNumber(field.expression(), context);
    }
    default:
        break;
    }
    if (rfExprKindInfo(kind).resultType == RFT_DECIMAL) {
        ShDecimal value;
        rfExprEvalDecimal(&value, node, context);
        if (rfEvalIsNullDecimal(value))
            return RF_NULL_VALUE;
        double number = 0;
        shDecToDouble(&number, &value);
        return number;
    }
    return RF_NULL_VALUE;
}

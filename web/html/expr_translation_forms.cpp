// The client forms of the node kinds, by context.  Most kinds are one form
// of the tables below: texts around operands that are translated in the
// context their letter names, straight into the enclosing value and null
// condition; comparisons and tests are then bound to false, so that a
// boolean is false where an operand is null.  The kinds with their own
// shape of code (references, conditionals, lists, positions, formats)
// have functions of their own.

#include "engine/base/value_cell.h"
#include "engine/expr/expr_functions.h"
#include "runtime/values/decimal.h"
#include "web/html/expr_translator.h"

namespace {

constexpr char16_t kDates[] = u"DatetimeManagement";

const RFExprNode* operandAt(const RFExprNode* node, int index)
{
    switch (rfExprKindInfo(node->kind).shape) {
    case RFExprShape::Unary:
        return index == 0 ? static_cast<const RFExprUnary*>(node)->operand : nullptr;
    case RFExprShape::Binary: {
        const auto* b = static_cast<const RFExprBinary*>(node);
        return index == 0 ? b->left : index == 1 ? b->right : nullptr;
    }
    case RFExprShape::Ternary: {
        const auto* t = static_cast<const RFExprTernary*>(node);
        return index == 0 ? t->first : index == 1 ? t->second : index == 2 ? t->third : nullptr;
    }
    case RFExprShape::Quad:
        return index < 4 ? static_cast<const RFExprQuad*>(node)->operands[index] : nullptr;
    default:
        return nullptr;
    }
}

// Values of the report that only the server has: aggregates over rows
// beyond the page and crosstab cells.
bool serverOnlyKind(int16_t kind)
{
    const RFExprShape shape = rfExprKindInfo(kind).shape;
    return rfExprIsAggregateKind(kind) || shape == RFExprShape::Crosstab1 ||
        shape == RFExprShape::Crosstab3;
}

}  // namespace

// Boolean context: comparisons in the order <, <=, <>, =, >, >=.
namespace {

constexpr const char16_t* kCompareOps[] = {u" < ", u" <= ", u" != ", u" == ", u" > ", u" >= "};
constexpr const char16_t* kCompareTail[] = {
    u") < 0)", u") <= 0)", u") != 0)", u") == 0)", u") > 0)", u") >= 0)"};
constexpr int16_t kCompareCount = 6;

}  // namespace

void RFExprTranslator::inContext(Context context, const RFExprNode* node, Piece& out)
{
    if (failed())
        return;
    if (!node || depth_ >= kMostDepth) {
        // A missing operand, or a tree nested deeper than the client's
        // script (and this walk) should follow.
        fail();
        return;
    }
    struct Deeper {
        int32_t& depth;
        explicit Deeper(int32_t& d) : depth(++d) { }
        ~Deeper() { --depth; }
    } deeper(depth_);
    switch (context) {
    case Context::Boolean:
        booleanContext(node, out);
        break;
    case Context::Number:
        numberContext(node, out);
        break;
    case Context::String:
        stringContext(node, out);
        break;
    case Context::DateTime:
        dateTimeContext(node, out);
        break;
    }
}

void RFExprTranslator::applyForm(const Form& form, const RFExprNode* node, Piece& out)
{
    if (form.needsJavaScript40 && !javaScript40_) {
        fail();
        return;
    }
    for (const char16_t* section : form.sections)
        if (section)
            need(section);
    out.value += form.open;
    for (int i = 0; form.operands[i]; ++i) {
        const RFExprNode* operand = operandAt(node, i);
        if (!operand) {
            if (i == 0)
                fail();
            break;  // an optional operand left out
        }
        if (i > 0)
            out.value += form.between[i - 1];
        Context context = Context::Number;
        switch (form.operands[i]) {
        case 'B':
            context = Context::Boolean;
            break;
        case 'S':
            context = Context::String;
            break;
        case 'D':
            context = Context::DateTime;
            break;
        default:
            break;
        }
        inContext(context, operand, out);
    }
    out.value += form.close;
}

void RFExprTranslator::boundToFalse(const Form& form, const RFExprNode* node, Piece& out)
{
    Piece local;
    applyForm(form, node, local);
    if (!failed())
        bind(u"false", false, local, &out, nullptr);
}

bool RFExprTranslator::cellExpression(Context context, const RFExprNode* node, Piece& out)
{
    const auto* cell = static_cast<const RFValueCell*>(node);
    if (!cell->expression)
        return false;
    inContext(context, cell->expression, out);
    return true;
}

void RFExprTranslator::isNull(Context context, const RFExprNode* node, Piece& out)
{
    Piece operand;
    inContext(context, static_cast<const RFExprUnary*>(node)->operand, operand);
    if (operand.alwaysNull)
        out.value += u"true";
    else if (operand.nulls.empty())
        out.value += u"false";
    else
        out.value += u"(" + operand.nulls + u")";
}

void RFExprTranslator::inList(const RFExprNode* node, const char16_t* open, const char16_t* compare,
    Context context, Piece& out)
{
    const auto* in = static_cast<const RFExprBinary*>(node);
    if (!in->right || in->right->kind != RFK_VALUE_LIST) {
        fail();
        return;
    }
    out.value += open;
    inContext(context, in->left, out);
    if (compare)
        out.value += compare;
    const auto* list = static_cast<const RFExprValueList*>(in->right);
    for (uint16_t i = 0; i < list->count && !failed(); ++i) {
        const RFExprNode* element = list->elements[i];
        Piece value;
        inContext(context, element, value);
        out.value += u",";
        bind(u"null", element && hoistedKind(element->kind), value, &out, nullptr);
    }
    out.value += u")";
}

void RFExprTranslator::trimmedEquality(const RFExprNode* node, Piece& out)
{
    const auto* b = static_cast<const RFExprBinary*>(node);
    if (!b->left || !b->right || b->right->kind != RFK_CONST_STRING) {
        fail();
        return;
    }
    const RFExprString* text = static_cast<const RFExprStringConst*>(b->right)->text;
    if (!text) {
        out.value += u"null";
        out.alwaysNull = true;
        return;
    }
    need(u"RF_LeftTrim");
    Piece local;
    local.value += u"(RF_LeftTrim(";
    inContext(Context::String, b->left, local);
    local.value += u") == RF_LeftTrim(";
    quoteLiteral(local.value, text->text);
    local.value += u"))";
    if (!failed())
        bind(u"false", false, local, &out, nullptr);
}

void RFExprTranslator::booleanContext(const RFExprNode* node, Piece& out)
{
    static const Form kForms[] = {
        {RFK_IS_NUMBER, u"RF_IsNumber(", {}, u")", "S", {}, false},
        {RFK_IS_TIME, u"RF_IsTime(", {}, u")", "S", {kDates}, false},
        {RFK_IS_DATE, u"RF_IsDate(", {}, u")", "S", {kDates}, false},
        {RFK_IS_DATETIME, u"RF_IsDatetime(", {}, u")", "S", {kDates}, false},
        {RFK_BETWEEN, u"RF_Between(", {u",", u","}, u")", "NNN", {u"RF_Between"}, false},
        {RFK_BETWEEN_DECIMAL, u"RF_Between(", {u",", u","}, u")", "NNN", {u"RF_Between"}, false},
        {RFK_BETWEEN_STRING, u"RF_Between(", {u",", u","}, u")", "SSS", {u"RF_Between"}, false},
        {RFK_BETWEEN_DATE, u"RF_BetweenByFunc(", {u",", u","}, u", RF_DatetimeCompare)", "DDD",
            {kDates, u"RF_BetweenByFunc", u"RF_DatetimeCompare"}, false},
        {RFK_BETWEEN_TIME, u"RF_BetweenByFunc(", {u",", u","}, u", RF_TimeCompare)", "DDD",
            {kDates, u"RF_BetweenByFunc", u"RF_TimeCompare"}, false},
    };
    const int16_t kind = node->kind;

    // Comparisons: numbers and decimals, texts, times, dates and datetimes.
    const auto compare = [&](int16_t first, const char* operands, const char16_t* function,
                             const char16_t* section) {
        if (kind < first || kind >= first + kCompareCount)
            return false;
        const int op = kind - first;
        Form form{kind, u"(", {kCompareOps[op]}, u")", operands, {}, false};
        if (function) {
            form.open = function;
            form.between[0] = u",";
            form.close = kCompareTail[op];
            form.sections[0] = kDates;
            form.sections[1] = section;
        }
        boundToFalse(form, node, out);
        return true;
    };
    if (compare(RFK_LT, "NN", nullptr, nullptr) ||
        compare(RFK_DECIMAL_COMPARE, "NN", nullptr, nullptr) ||
        compare(RFK_STRING_COMPARE, "SS", nullptr, nullptr) ||
        compare(RFK_TIME_COMPARE, "DD", u"(RF_TimeCompare(", u"RF_TimeCompare") ||
        compare(RFK_DATE_COMPARE, "DD", u"(RF_DatetimeCompare(", u"RF_DatetimeCompare"))
        return;

    for (const Form& form : kForms) {
        if (form.kind == kind) {
            boundToFalse(form, node, out);
            return;
        }
    }

    switch (kind) {
    case RFK_CELL_BOOLEAN:
        if (!cellExpression(Context::Boolean, node, out))
            out.value += static_cast<const RFValueCell*>(node)->boolDefault ? u"true" : u"false";
        return;
    case RFK_AND:
    case RFK_OR: {
        const auto* b = static_cast<const RFExprBinary*>(node);
        out.value += u"(";
        inContext(Context::Boolean, b->left, out);
        out.value += kind == RFK_AND ? u" && " : u" || ";
        inContext(Context::Boolean, b->right, out);
        out.value += u")";
        return;
    }
    case RFK_NOT:
        out.value += u"(!";
        inContext(Context::Boolean, static_cast<const RFExprUnary*>(node)->operand, out);
        out.value += u")";
        return;
    case RFK_IS_NULL:
        isNull(Context::Number, node, out);
        return;
    case RFK_IS_NULL_STRING:
        isNull(Context::String, node, out);
        return;
    case RFK_IS_NULL_DATE:
        isNull(Context::DateTime, node, out);
        return;
    case RFK_IS_SELECTED:
        out.value += u"false";
        return;
    case RFK_HOST_BOOLEAN:
        fail();
        return;
    // The row's item status on the client: 1 and 3 modified, 2 and 3 new.
    case RFK_IS_ROW_MODIFIED:
        out.value += u"((exprCtx.rf.rows[exprCtx.row][0].itemStatus & 1) != 0)";
        return;
    case RFK_IS_ROW_NEW:
        out.value += u"(exprCtx.rf.rows[exprCtx.row][0].itemStatus >= 2)";
        return;
    case RFK_MATCH:
    case RFK_LIKE: {
        // The pattern first, then the text it tests.
        if (!javaScript40_) {
            fail();
            return;
        }
        const RFExprNode* text = operandAt(node, 0);
        const RFExprNode* pattern = operandAt(node, 1);
        const RFExprNode* escape = kind == RFK_LIKE ? operandAt(node, 2) : nullptr;
        Piece local;
        if (kind == RFK_LIKE) {
            need(u"RF_ConvertLike");
            local.value += u"RF_ConvertLike(";
        } else {
            local.value += u"(new RegExp(";
        }
        inContext(Context::String, pattern, local);
        if (escape) {
            local.value += u",";
            inContext(Context::String, escape, local);
        }
        local.value += kind == RFK_LIKE ? u").test(" : u")).test(";
        inContext(Context::String, text, local);
        local.value += u")";
        if (!failed())
            bind(u"false", false, local, &out, nullptr);
        return;
    }
    case RFK_IN:
    case RFK_IN_DECIMAL:
        need(u"RF_In");
        inList(node, u"RF_In(", nullptr, Context::Number, out);
        return;
    case RFK_IN_STRING:
        need(u"RF_In");
        inList(node, u"RF_In(", nullptr, Context::String, out);
        return;
    case RFK_IN_DATE:
        needDates();
        need(u"RF_InByFunc");
        need(u"RF_DatetimeCompare");
        inList(node, u"RF_InByFunc(", u", RF_DatetimeCompare", Context::DateTime, out);
        return;
    case RFK_IN_TIME:
        needDates();
        need(u"RF_InByFunc");
        need(u"RF_TimeCompare");
        inList(node, u"RF_InByFunc(", u", RF_TimeCompare", Context::DateTime, out);
        return;
    case RFK_STRING_COLUMN_EQ:
        trimmedEquality(node, out);
        return;
    default:
        out.value += u"false";
        return;
    }
}

void RFExprTranslator::position(const RFExprNode* node, bool last, Piece& out)
{
    // The report counts positions from 1 with 0 for "not found"; the
    // script's index functions count from 0 with -1.
    const auto* t = static_cast<const RFExprTernary*>(node);
    out.value += u"(";
    inContext(Context::String, t->first, out);
    if (last && t->third) {
        // The last match that lies wholly within the first c characters.
        out.value += u".substring(0, ";
        inContext(Context::Number, t->third, out);
        out.value += u")";
    }
    out.value += last ? u".lastIndexOf(" : u".indexOf(";
    inContext(Context::String, t->second, out);
    if (!last && t->third) {
        out.value += u", ";
        inContext(Context::Number, t->third, out);
        out.value += u" - 1";
    }
    out.value += u") + 1)";
}

void RFExprTranslator::numberContext(const RFExprNode* node, Piece& out)
{
    static const Form kForms[] = {
        {RFK_NEGATE, u"(-", {}, u")", "N", {}, false},
        {RFK_NEGATE_DECIMAL, u"(-", {}, u")", "N", {}, false},
        {RFK_MULTIPLY, u"(", {u" * "}, u")", "NN", {}, false},
        {RFK_MULTIPLY_DECIMAL, u"(", {u" * "}, u")", "NN", {}, false},
        {RFK_ADD, u"(", {u" + "}, u")", "NN", {}, false},
        {RFK_ADD_DECIMAL, u"(", {u" + "}, u")", "NN", {}, false},
        {RFK_SUBTRACT, u"(", {u" - "}, u")", "NN", {}, false},
        {RFK_SUBTRACT_DECIMAL, u"(", {u" - "}, u")", "NN", {}, false},
        {RFK_DIVIDE, u"(", {u" / "}, u")", "NN", {}, false},
        {RFK_DIVIDE_DECIMAL, u"(", {u" / "}, u")", "NN", {}, false},
        {RFK_POWER, u"Math.pow(", {u", "}, u")", "NN", {}, false},
        {RFK_MOD, u"(", {u" % "}, u")", "NN", {}, false},
        {RFK_MOD_DECIMAL, u"(", {u" % "}, u")", "NN", {}, false},
        {RFK_ASC, u"", {}, u".charCodeAt(0)", "S", {}, true},
        {RFK_ASCA, u"", {}, u".charCodeAt(0)", "S", {}, true},
        {RFK_LEN, u"", {}, u".length", "S", {}, false},
        {RFK_LENA, u"", {}, u".length", "S", {}, false},
        {RFK_ABS, u"Math.abs(", {}, u")", "N", {}, false},
        {RFK_ABS_DECIMAL, u"Math.abs(", {}, u")", "N", {}, false},
        {RFK_CEILING, u"Math.ceil(", {}, u")", "N", {}, false},
        {RFK_COS, u"Math.cos(", {}, u")", "N", {}, false},
        {RFK_SIN, u"Math.sin(", {}, u")", "N", {}, false},
        {RFK_TAN, u"Math.tan(", {}, u")", "N", {}, false},
        {RFK_ATAN, u"Math.atan(", {}, u")", "N", {}, false},
        {RFK_ASIN, u"Math.asin(", {}, u")", "N", {}, false},
        {RFK_ACOS, u"Math.acos(", {}, u")", "N", {}, false},
        {RFK_EXP, u"Math.exp(", {}, u")", "N", {}, false},
        {RFK_INT, u"Math.floor(", {}, u")", "N", {}, false},
        {RFK_LOG, u"Math.log(", {}, u")", "N", {}, false},
        {RFK_SQRT, u"Math.sqrt(", {}, u")", "N", {}, false},
        {RFK_LOG_TEN, u"RF_LogTen(", {}, u")", "N", {u"RF_LogTen"}, false},
        {RFK_PI, u"(Math.PI * ", {}, u")", "N", {}, false},
        {RFK_RAND, u"Math.floor(Math.random() * ", {}, u")", "N", {}, false},
        {RFK_ROUND, u"RF_Round( ", {u", "}, u")", "NN", {}, false},
        {RFK_SIGN, u"RF_Sign(", {}, u")", "N", {u"RF_Sign"}, false},
        {RFK_TRUNCATE, u"RF_Truncate(", {u", "}, u")", "NN", {u"RF_Truncate"}, false},
        {RFK_NUMBER, u"RF_ParseFloatString(", {}, u")", "S", {}, false},
        {RFK_REAL, u"RF_ParseFloatString(", {}, u")", "S", {}, false},
        {RFK_DEC, u"RF_ParseFloatString(", {}, u")", "S", {}, false},
        {RFK_LONG, u"RF_ParseIntString(", {}, u")", "S", {}, false},
        {RFK_INTEGER, u"RF_ParseIntString(", {}, u")", "S", {}, false},
        {RFK_DAY, u"", {}, u".day", "D", {kDates}, false},
        {RFK_DAY_NUMBER, u"RF_DayNumber(", {}, u")", "D", {kDates, u"RF_DayNumber"}, false},
        {RFK_DAYS_AFTER, u"RF_DaysAfter(", {u", "}, u")", "DD", {kDates, u"RF_DaysAfter"}, false},
        {RFK_MONTH, u"(", {}, u".mon + 1)", "D", {kDates}, false},
        {RFK_YEAR, u"(", {}, u".year + 1900)", "D", {kDates}, false},
        {RFK_HOUR, u"", {}, u".hour", "D", {kDates}, false},
        {RFK_MINUTE, u"", {}, u".min", "D", {kDates}, false},
        {RFK_SECOND, u"", {}, u".sec", "D", {kDates}, false},
        {RFK_SECONDS_AFTER, u"RF_SecondsAfter(", {u", "}, u")", "DD", {kDates, u"RF_SecondsAfter"},
            false},
        {RFK_RGB, u"(", {u"+(256*", u")+(65536*"}, u"))", "NNN", {}, false},
    };
    const int16_t kind = node->kind;
    for (const Form& form : kForms) {
        if (form.kind == kind) {
            applyForm(form, node, out);
            return;
        }
    }
    const auto* cell = static_cast<const RFValueCell*>(node);
    switch (kind) {
    case RFK_COLUMN_NUMBER:
    case RFK_COLUMN_DECIMAL:
        columnRef(node, out);
        return;
    case RFK_VALUE_REF_NUMBER:
    case RFK_VALUE_REF_DECIMAL:
        computeRef(node, out);
        return;
    case RFK_FACT:
        factorial(node, out);
        return;
    case RFK_CONST_NUMBER:
        numberConstant(static_cast<const RFExprNumber*>(node)->value, out);
        return;
    case RFK_CONST_DECIMAL: {
        double value = 0;
        shDecToDouble(&value, &static_cast<const RFExprDecimalConst*>(node)->value);
        numberConstant(value, out);
        return;
    }
    case RFK_CELL_REAL:
        if (!cellExpression(Context::Number, node, out))
            numberConstant(cell->realDefault, out);
        return;
    case RFK_CELL_DECIMAL:
        if (!cellExpression(Context::Number, node, out)) {
            double value = 0;
            shDecToDouble(&value, &cell->decimalDefault);
            numberConstant(value, out);
        }
        return;
    case RFK_CELL_LONG:
        if (!cellExpression(Context::Number, node, out))
            numberConstant(cell->longDefault, out);
        return;
    case RFK_CELL_STRING:
        if (!cell->expression && !cell->textDefault) {
            out.value += u"null";
            out.alwaysNull = true;
            return;
        }
        out.value += u"RF_ParseFloatString(";
        if (!cellExpression(Context::String, node, out))
            quoteLiteral(out.value, cell->textDefault);
        out.value += u")";
        return;
    case RFK_POS:
    case RFK_POSA:
        position(node, false, out);
        return;
    case RFK_LAST_POS:
        position(node, true, out);
        return;
    case RFK_IF:
    case RFK_IF_DECIMAL:
        conditional(Context::Number, node, out);
        return;
    case RFK_GETROW: {
        const int16_t offset = static_cast<const RFExprRowOffset*>(node)->rowOffset;
        out.value += u"(exprCtx.row + 1";
        if (offset) {
            out.value += u" + ";
            numberConstant(offset, out);
        }
        out.value += u")";
        return;
    }
    case RFK_ROW_COUNT:
        out.value += u"exprCtx.rf.rowCount";
        return;
    case RFK_ROW_HEIGHT:
        out.value += u"exprCtx.rf.rowHeight";
        return;
    case RFK_PAGE:
        out.value += u"exprCtx.rf.currPage";
        return;
    case RFK_PAGE_COUNT:
        out.value += u"exprCtx.rf.pageCount";
        return;
    case RFK_PAGE_ACROSS:
    case RFK_PAGE_COUNT_ACROSS:
        out.value += u"1";
        return;
    case RFK_PROFILE_INT:
        inContext(Context::Number, operandAt(node, 3), out);
        return;
    default:
        // The focus row of currentRow(), aggregates, crosstab cells, host
        // functions and the rest are the server's.
        fail();
        return;
    }
}

void RFExprTranslator::formatted(
    const RFExprNode* node, Context context, const char16_t* function, Piece& out)
{
    // The format's null condition goes on; the value's ends in the bound
    // value handed to the format function, whose text is never null.
    const auto* b = static_cast<const RFExprBinary*>(node);
    out.value += function;
    inContext(Context::String, b->right, out);
    out.value += u", ";
    Piece value;
    inContext(context, b->left, value);
    Piece plain;
    if (!failed())
        bind(u"null", b->left && hoistedKind(b->left->kind), value, &plain, nullptr);
    out.value += plain.value + u")";
}

void RFExprTranslator::concatOperand(const RFExprNode* node, Piece& out)
{
    if (!node) {
        fail();
        return;
    }
    switch (rfExprResultType(node)) {
    case RFT_STRING:
        inContext(Context::String, node, out);
        return;
    case RFT_NUMBER:
    case RFT_DECIMAL:
        inContext(Context::Number, node, out);
        return;
    case RFT_BOOLEAN:
        inContext(Context::Boolean, node, out);
        return;
    case RFT_DATE:
    case RFT_TIME:
        inContext(Context::DateTime, node, out);
        return;
    default:
        if (serverOnlyKind(node->kind)) {
            fail();
            return;
        }
        out.value += u"null";
        out.alwaysNull = true;
        return;
    }
}

void RFExprTranslator::stringContext(const RFExprNode* node, Piece& out)
{
    static const Form kForms[] = {
        {RFK_CHAR, u"String.fromCharCode(", {}, u")", "N", {}, true},
        {RFK_CHARA, u"String.fromCharCode(", {}, u")", "N", {}, true},
        {RFK_FILL, u"RF_Fill(", {u", "}, u")", "SN", {u"RF_Fill"}, false},
        {RFK_FILLA, u"RF_Fill(", {u", "}, u")", "SN", {u"RF_Fill"}, false},
        {RFK_LEFT, u"", {u".substring(0,"}, u")", "SN", {}, false},
        {RFK_LEFTA, u"", {u".substring(0,"}, u")", "SN", {}, false},
        {RFK_LOWER, u"", {}, u".toLowerCase()", "S", {}, false},
        {RFK_UPPER, u"", {}, u".toUpperCase()", "S", {}, false},
        {RFK_LEFT_TRIM, u"RF_LeftTrim(", {}, u")", "S", {u"RF_LeftTrim"}, false},
        {RFK_RIGHT_TRIM, u"RF_RightTrim(", {}, u")", "S", {u"RF_RightTrim"}, false},
        {RFK_TRIM, u"RF_Trim( ", {}, u")", "S", {}, false},
        {RFK_MID, u"RF_Mid(", {u", ", u", "}, u")", "SNN", {u"RF_Mid"}, false},
        {RFK_MIDA, u"RF_Mid(", {u", ", u", "}, u")", "SNN", {u"RF_Mid"}, false},
        {RFK_REPLACE, u"RF_Replace(", {u", ", u", ", u", "}, u")", "SNNS", {u"RF_Replace"}, false},
        {RFK_REPLACEA, u"RF_Replace(", {u", ", u", ", u", "}, u")", "SNNS", {u"RF_Replace"}, false},
        {RFK_RIGHT, u"RF_Right(", {u", "}, u")", "SN", {u"RF_Right"}, false},
        {RFK_RIGHTA, u"RF_Right(", {u", "}, u")", "SN", {u"RF_Right"}, false},
        {RFK_SPACE, u"RF_Space(", {}, u")", "N", {u"RF_Space"}, false},
        {RFK_DAY_NAME, u"RF_DayName(", {}, u")", "D", {u"RF_DayName"}, false},
        {RFK_WORDCAP, u"RF_WordCap(", {}, u")", "S", {u"RF_WordCap"}, false},
        {RFK_BITMAP, u"", {}, u"", "S", {}, false},
    };
    const int16_t kind = node->kind;
    if (kind == RFK_CONCAT) {
        const auto* b = static_cast<const RFExprBinary*>(node);
        out.value += u"(";
        concatOperand(b->left, out);
        out.value += u" + ";
        concatOperand(b->right, out);
        out.value += u")";
        return;
    }
    for (const Form& form : kForms) {
        if (form.kind == kind) {
            applyForm(form, node, out);
            return;
        }
    }
    const auto* cell = static_cast<const RFValueCell*>(node);
    switch (kind) {
    case RFK_COLUMN_STRING:
        columnRef(node, out);
        return;
    case RFK_VALUE_REF_STRING:
        computeRef(node, out);
        return;
    case RFK_CONST_STRING: {
        const RFExprString* text = static_cast<const RFExprStringConst*>(node)->text;
        textConstant(text ? text->text : nullptr, out);
        return;
    }
    case RFK_CELL_STRING:
    case RFK_CELL_FORMAT:
    case RFK_CELL_POINTER:
        if (!cellExpression(Context::String, node, out))
            textConstant(cell->textDefault, out);
        return;
    case RFK_CELL_PICTURE:
        if (!cellExpression(Context::String, node, out))
            fail();
        return;
    case RFK_STRING:
    case RFK_STRING_DECIMAL: {
        const auto* b = static_cast<const RFExprBinary*>(node);
        if (b->right) {
            need(u"RF_FormatNumber");
            formatted(node, Context::Number, u"RF_FormatNumber(", out);
        } else {
            out.value += u"(";
            inContext(Context::Number, b->left, out);
            out.value += u").toString()";
        }
        return;
    }
    case RFK_STRING_DATE:
    case RFK_STRING_TIME: {
        const auto* b = static_cast<const RFExprBinary*>(node);
        needDates();
        if (b->right) {
            need(u"RF_FormatDate");
            formatted(node, Context::DateTime, u"RF_FormatDate(", out);
        } else {
            inContext(Context::DateTime, b->left, out);
            out.value += u".toString()";
        }
        return;
    }
    case RFK_STRING_STRING:
        need(u"RF_FormatString");
        formatted(node, Context::String, u"RF_FormatString(", out);
        return;
    case RFK_IF_STRING:
        conditional(Context::String, node, out);
        return;
    case RFK_GETTEXT:
        out.value += u"exprCtx.currentText";
        return;
    case RFK_PROFILE_STRING:
        inContext(Context::String, operandAt(node, 3), out);
        return;
    case RFK_DESCRIBE:
    case RFK_HOST_STRING:
    case RFK_LOOKUP_DISPLAY:
    case RFK_ARG_REF_STRING:
    case RFK_CASE_STRING:
        fail();
        return;
    default:
        if (serverOnlyKind(kind)) {
            fail();
            return;
        }
        out.value += u"null";
        out.alwaysNull = true;
        return;
    }
}

void RFExprTranslator::dateTimeContext(const RFExprNode* node, Piece& out)
{
    static const Form kForms[] = {
        {RFK_RELATIVE_DATE, u"RF_RelativeDate(", {u", "}, u")", "DN", {kDates, u"RF_RelativeDate"},
            false},
        {RFK_RELATIVE_TIME, u"RF_RelativeTime(", {u", "}, u")", "DN", {kDates, u"RF_RelativeTime"},
            false},
        {RFK_TODAY, u"RF_Today()", {}, u"", "", {kDates}, false},
        {RFK_NOW, u"RF_Now()", {}, u"", "", {kDates}, false},
        {RFK_DATE, u"RF_DateParse(", {}, u")", "S", {kDates}, false},
        {RFK_DATETIME, u"RF_DatetimeParse(", {}, u")", "S", {kDates}, false},
        {RFK_TIME, u"RF_TimeParse(", {}, u")", "S", {kDates}, false},
        {RFK_DATE_OF, u"RF_DatetimeToDate(", {}, u")", "D", {kDates, u"RF_DatetimeToDate"}, false},
        {RFK_DATE_OF_PARTS, u"(new RF_DateClass(", {u" - 1900, ", u" - 1, "}, u"))", "NNN",
            {kDates}, false},
        {RFK_TIME_OF, u"RF_DatetimeToTime(", {}, u")", "D", {kDates, u"RF_DatetimeToTime"}, false},
    };
    const int16_t kind = node->kind;
    for (const Form& form : kForms) {
        if (form.kind == kind) {
            applyForm(form, node, out);
            return;
        }
    }
    switch (kind) {
    case RFK_COLUMN_DATE:
    case RFK_COLUMN_TIME:
    case RFK_COLUMN_DATETIME:
        columnRef(node, out);
        return;
    case RFK_VALUE_REF_DATE:
    case RFK_VALUE_REF_TIME:
        computeRef(node, out);
        return;
    case RFK_CONST_DATE:
    case RFK_CONST_TIME:
    case RFK_CONST_DATETIME:
        dateTimeConstant(kind, static_cast<const RFExprDateTimeConst*>(node)->value, out);
        return;
    case RFK_CELL_DATE:
    case RFK_CELL_TIME:
    case RFK_CELL_DATETIME:
        if (!cellExpression(Context::DateTime, node, out))
            fail();
        return;
    case RFK_DATETIME_OF_PARTS: {
        const auto* b = static_cast<const RFExprBinary*>(node);
        needDates();
        out.value += u"(new RF_DatetimeClass(";
        inContext(Context::DateTime, b->left, out);
        out.value += u",";
        if (b->right)
            inContext(Context::DateTime, b->right, out);
        else
            out.value += u"null";
        out.value += u"))";
        return;
    }
    case RFK_IF_DATE:
    case RFK_IF_TIME:
        conditional(Context::DateTime, node, out);
        return;
    case RFK_HOST_DATE:
    case RFK_HOST_TIME:
    case RFK_ARG_REF_DATE:
    case RFK_ARG_REF_TIME:
    case RFK_CASE_DATE:
    case RFK_CASE_TIME:
        fail();
        return;
    default:
        if (serverOnlyKind(kind)) {
            fail();
            return;
        }
        out.value += u"null";
        out.alwaysNull = true;
        return;
    }
}

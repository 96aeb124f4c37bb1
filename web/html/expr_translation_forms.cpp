// The client forms of the node kinds, by context.  Most kinds are one form
// of the tables below: texts around operands that are translated in the
// context their letter names, straight into the enclosing value and null
// condition; comparisons and tests are then bound to false, so that a
// boolean is false where an operand is null.  The kinds with their own
// shape of code (references, conditionals, lists, positions, formats)
// have functions of their own.

#include <utility>

#include "engine/base/value_cell.h"
#include "engine/expr/expr_functions.h"
#include "runtime/values/decimal.h"
#include "web/html/expr_translator.h"

namespace {

constexpr char16_t kDates[] = u"DatetimeManagement";
// The section of the client's number classes, of the parsers of number
// texts and of the number test, which the page holds otherwise only for
// number columns formatted on the client.
constexpr char16_t kNumbers[] = u"NumberManagement";
constexpr int kQuadOperands = 4;
// The operand of profileInt and profileString that holds the default the
// client answers (it reads no profile file).
constexpr int kProfileDefault = 3;

// The shape recorded for the kind decides which node type the cast may use; a kind listed with the
// wrong shape would read foreign memory. Null means either that the shape has no such operand or
// that an optional one was left out, and callers cannot tell the two apart.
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
        return index < kQuadOperands ? static_cast<const RFExprQuad*>(node)->operands[index]
                                     : nullptr;
    default:
        return nullptr;
    }
}

// Values of the report that only the server has: aggregates over rows
// beyond the page and crosstab cells.
bool serverOnlyKind(int16_t kind)
{
    // The default branches use this to choose between failing, for values the client cannot work
    // out, and writing a null constant.
    const RFExprShape shape = rfExprKindInfo(kind).shape;
    return rfExprIsAggregateKind(kind) || shape == RFExprShape::Crosstab1 ||
        shape == RFExprShape::Crosstab3;
}

}  // namespace

// Comparisons, by family: the first kind of the six (in the order <, <=,
// <>, =, >, >=), the operands' context, and per operator the texts before,
// between and after the operands.
namespace {

// The six kinds of a family must have consecutive codes, because the operator's index is the kind
// minus the family's first.
constexpr int16_t kCompareCount = 6;

// The three arrays run in parallel, one entry per operator. Index 4, for example, holds the texts
// that make up ">". The operand letters are those applyForm reads.
struct CompareFamily {
    int16_t first;
    const char* operands;
    const char16_t* open[kCompareCount];
    const char16_t* between[kCompareCount];
    const char16_t* close[kCompareCount];
    const char16_t* section;  // besides the date classes'
};

// Numbers closer than the report's tolerance (1e-15) are equal, so the
// difference a - b decides, each operand written once.  Texts compare
// without the white space at their ends: equal only when the rest is the
// same, ordered by the locale.
constexpr CompareFamily numberFamily(int16_t first)
{
    // For "<" this gives ((a) - (b) <= -1e-15) and for "=" (Math.abs((a) - (b)) < 1e-15). The
    // bounds fit together, so for any difference exactly one of <, = and > holds: with a
    // difference of 0 only "=", "<=" and ">=" are true. Changing one bound means changing its
    // counterparts.
    return {first, "NN", {u"((", u"((", u"(Math.abs((", u"(Math.abs((", u"((", u"(("},
        {u") - (", u") - (", u") - (", u") - (", u") - (", u") - ("},
        {u") <= -1e-15)", u") < 1e-15)", u")) >= 1e-15)", u")) < 1e-15)", u") >= 1e-15)",
            u") > -1e-15)"},
        nullptr};
}

constexpr CompareFamily dateFamily(int16_t first, const char16_t* function, const char16_t* section)
{
    // The function text brings two opening brackets, one for the whole test and one for the call,
    // and the closing texts end both: (RF_DatetimeCompare(a,b) < 0). The operator is applied to
    // the sign of the function's result.
    return {first, "DD", {function, function, function, function, function, function},
        {u",", u",", u",", u",", u",", u","},
        {u") < 0)", u") <= 0)", u") != 0)", u") == 0)", u") > 0)", u") >= 0)"}, section};
}

// The first family whose range holds the kind is used, so the ranges must not overlap. In the
// string family ".trim()" follows each operand directly, so a string operand has to be text that a
// method call can follow.
const CompareFamily kCompareFamilies[] = {
    numberFamily(RFK_LT),
    numberFamily(RFK_DECIMAL_COMPARE),
    {RFK_STRING_COMPARE, "SS", {u"(", u"(", u"(", u"(", u"(", u"("},
        {u".trim().localeCompare(", u".trim().localeCompare(", u".trim() != ", u".trim() == ",
            u".trim().localeCompare(", u".trim().localeCompare("},
        {u".trim()) < 0)", u".trim()) <= 0)", u".trim())", u".trim())", u".trim()) > 0)",
            u".trim()) >= 0)"},
        nullptr},
    dateFamily(RFK_TIME_COMPARE, u"(RF_TimeCompare(", u"RF_TimeCompare"),
    dateFamily(RFK_DATE_COMPARE, u"(RF_DatetimeCompare(", u"RF_DatetimeCompare"),
};

}  // namespace

// All operands are translated through this dispatcher, which keeps the failure state and the
// depth. After a failure it returns without writing, so callers may go on appending and test
// failed() later; what they have built by then is of no use.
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
    // The destructor lowers the depth on each way out, exceptions included. The count therefore
    // measures nesting and not nodes: both operands of a sum start from the same depth.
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

// Writes the opening text, the operands with the texts between them, and the closing text. The RGB
// form with operands r, g and b gives (r+(256*g)+(65536*b)). Operands are translated into the same
// piece, so their null conditions gather in `out` along with the value.
void RFExprTranslator::applyForm(const Form& form, const RFExprNode* node, Piece& out)
{
    // Tested before anything is requested or written, so a form the script level lacks leaves no
    // trace in `out`.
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
            // Only the first operand is required. A later one that is missing ends the form before
            // its separator is written, so "SNN" without its third operand gives RF_Mid(s, n).
            // Operands after the gap are dropped as well.
            if (i == 0)
                fail();
            break;  // an optional operand left out
        }
        if (i > 0)
            out.value += form.between[i - 1];
        // 'N' has no case of its own; it is the default.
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
    // The form is built in a piece of its own so that its null condition is settled here and does
    // not make the enclosing expression null.
    Piece local;
    applyForm(form, node, local);
    if (!failed())
        bind(u"false", false, local, &out, nullptr);
}

// Returns false, with nothing written, when the cell has no expression; the caller then writes the
// default that suits its type. True is also returned when the translation failed, which keeps the
// caller from adding a default to it.
bool RFExprTranslator::cellExpression(Context context, const RFExprNode* node, Piece& out)
{
    const auto* cell = static_cast<const RFValueCell*>(node);
    if (!cell->expression)
        return false;
    inContext(context, cell->expression, out);
    return true;
}

// Only the operand's null condition matters and its value text is thrown away. An operand without
// a condition cannot be null on the client, so the test becomes the constant false.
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
    // Only a literal value list can be spelled out as arguments; any other right side ends the
    // translation.
    if (!in->right || in->right->kind != RFK_VALUE_LIST) {
        fail();
        return;
    }
    out.value += open;
    inContext(context, in->left, out);
    // The compare function stands between the tested value and the elements: RF_InByFunc(x,
    // RF_DatetimeCompare,a,b). Without one the call is RF_In(x,a,b).
    if (compare)
        out.value += compare;
    const auto* list = static_cast<const RFExprValueList*>(in->right);
    for (uint16_t i = 0; i < list->count && !failed(); ++i) {
        const RFExprNode* element = list->elements[i];
        // A null value stands in the list as null; it does not make the
        // whole test null.
        Piece value;
        inContext(context, element, value);
        Piece plain;
        if (!failed())
            bind(u"null", element && hoistedKind(element->kind), value, &plain, nullptr);
        out.value += u"," + plain.value;
    }
    out.value += u")";
}

void RFExprTranslator::trimmedEquality(const RFExprNode* node, Piece& out)
{
    // A string column and a constant text are equal when they agree up to
    // the blanks that the longer one ends with.
    const auto* b = static_cast<const RFExprBinary*>(node);
    const RFExprNode* column = b->left;
    const RFExprNode* constant = b->right;
    // The constant may stand on either side. After the swap both kinds are tested again, so two
    // columns, two constants or a missing operand all fail.
    if (column && column->kind != RFK_COLUMN_STRING)
        std::swap(column, constant);
    if (!column || !constant || column->kind != RFK_COLUMN_STRING ||
        constant->kind != RFK_CONST_STRING) {
        fail();
        return;
    }
    const RFExprString* text = static_cast<const RFExprStringConst*>(constant)->text;
    // A constant without text equals nothing, whatever the column holds.
    if (!text) {
        out.value += u"false";
        return;
    }
    // The constant is trimmed once, during translation, and the column when the script runs. "AB
    // " is written as "AB", so a column holding "AB " matches. Only spaces at the end are dropped,
    // unlike the string comparisons, which trim white space at both ends.
    std::u16string trimmed(text->text);
    while (!trimmed.empty() && trimmed.back() == u' ')
        trimmed.pop_back();
    Piece local;
    // At the higher script level a regular expression does the trimming in place; otherwise the
    // page has to hold the RF_RightTrim section.
    if (javaScript40_) {
        local.value += u"(";
        inContext(Context::String, column, local);
        local.value += u".replace(/ +$/, \"\") == ";
    } else {
        need(u"RF_RightTrim");
        local.value += u"(RF_RightTrim(";
        inContext(Context::String, column, local);
        local.value += u") == ";
    }
    quoteLiteral(local.value, trimmed.c_str());
    local.value += u")";
    if (!failed())
        bind(u"false", false, local, &out, nullptr);
}

// Looks for the kind in the comparison families, then in the table of forms, then in the switch.
// The first two are bound to false for null operands, while the switch cases deal with null each
// in their own way.
void RFExprTranslator::booleanContext(const RFExprNode* node, Piece& out)
{
    // The date and time forms of "between" carry their compare function in the closing text, which
    // makes it the last argument: RF_BetweenByFunc(a,b,c, RF_DatetimeCompare).
    static const Form kForms[] = {
        {RFK_IS_NUMBER, u"RF_IsNumber(", {}, u")", "S", {kNumbers}, false},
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

    for (const CompareFamily& family : kCompareFamilies) {
        // The family covers first to first + 5, so a kind of first + 2 gives operator index 2,
        // which is "<>".
        if (kind < family.first || kind >= family.first + kCompareCount)
            continue;
        const int op = kind - family.first;
        Form form{kind, family.open[op], {family.between[op]}, family.close[op], family.operands,
            {}, false};
        // Number and string comparisons use only plain script and request no section.
        if (family.section) {
            form.sections[0] = kDates;
            form.sections[1] = family.section;
        }
        boundToFalse(form, node, out);
        return;
    }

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
        // The brackets keep the grouping of the tree, since && would otherwise bind before || in a
        // case like (a || b) && c.
        out.value += u"(";
        inContext(Context::Boolean, b->left, out);
        out.value += kind == RFK_AND ? u" && " : u" || ";
        inContext(Context::Boolean, b->right, out);
        out.value += u")";
        return;
    }
    // A comparison below has already turned null into false, so the negation of a = b is true
    // where a is null.
    case RFK_NOT:
        out.value += u"(!";
        inContext(Context::Boolean, static_cast<const RFExprUnary*>(node)->operand, out);
        out.value += u")";
        return;
    // The three null tests differ only in the context their operand is read in.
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
    // Without a client form the whole expression fails, not just this part of it.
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
        // Operand 0 is the tested text and operand 1 the pattern, the reverse of the order they
        // are written in: (new RegExp(p)).test(t), or RF_ConvertLike(p,e).test(t) with an escape
        // text e.
        const RFExprNode* text = operandAt(node, 0);
        const RFExprNode* pattern = operandAt(node, 1);
        const RFExprNode* escape = kind == RFK_LIKE ? operandAt(node, 2) : nullptr;
        // Built apart so that a null text or pattern makes the test false and not the enclosing
        // expression null.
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
    // Client datetimes are objects, and == on two objects asks whether they are the same one. The
    // list test is therefore given a function that compares their values.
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
        // A kind without a boolean form is the constant false and does not fail the translation,
        // unlike the default of numberContext.
        out.value += u"false";
        return;
    }
}

void RFExprTranslator::position(const RFExprNode* node, bool last, Piece& out)
{
    // The report counts positions from 1 with 0 for "not found", and finds
    // no empty text; the script's index functions count from 0 with -1 and
    // find an empty text anywhere.
    const auto* t = static_cast<const RFExprTernary*>(node);
    // The search text can be written twice below, in the length test and in the search itself, so
    // it is first reduced to a literal or a name.
    const std::u16string search = plainValue(Context::String, t->second, out);
    // For an always null search text plainValue has already written "null" into `out`, and
    // anything added would spoil it.
    if (failed() || out.alwaysNull)
        return;
    // plainValue returns either a quoted literal or a name, so the first character tells them
    // apart. A literal's length is known now, and only a name needs a test when the script runs.
    const bool literal = !search.empty() && search.front() == u'"';
    if (literal && search == u"\"\"") {
        // Null where the other operands are, else 0.
        Piece others;
        // The operands are translated for their null conditions alone; their value texts are
        // dropped.
        inContext(Context::String, t->first, others);
        if (t->third)
            inContext(Context::Number, t->third, others);
        takeNulls(out, others);
        out.value += u"0";
        return;
    }
    // For a name the result reads (temp.length == 0 ? 0 : s.indexOf(temp) + 1). The addition binds
    // before the conditional, so it applies to the found index only.
    out.value += literal ? u"(" : u"(" + search + u".length == 0 ? 0 : ";
    inContext(Context::String, t->first, out);
    if (last && t->third) {
        // The last match that lies wholly within the first c characters.
        out.value += u".substring(0, ";
        // Cutting the text first keeps out a match that starts inside the limit but runs past it.
        // Looking for "ab" in "abab" with limit 3 searches "aba" and gives 1; the later match at 3
        // would need the fourth character.
        inContext(Context::Number, t->third, out);
        out.value += u")";
    }
    out.value += (last ? u".lastIndexOf(" : u".indexOf(") + search;
    if (!last && t->third) {
        out.value += u", ";
        inContext(Context::Number, t->third, out);
        // The start position becomes a script index. Looking for "b" in "abcb" from 3 starts at
        // index 2, finds index 3 and returns 4; a miss gives -1 + 1, which is 0.
        out.value += u" - 1";
    }
    out.value += u") + 1)";
}

// Returns a text that may be written several times without computing the value again. The empty
// result has two meanings, failure or an always null operand, so callers test failed() and
// out.alwaysNull before they use it. In the null case "null" has already been appended to `out`.
std::u16string RFExprTranslator::plainValue(Context context, const RFExprNode* node, Piece& out)
{
    Piece value;
    inContext(context, node, value);
    Piece plain;
    if (!failed())
        bind(u"null", node && hoistedKind(node->kind), value, &plain, nullptr);
    if (failed())
        return {};
    if (plain.alwaysNull) {
        out.value += u"null";
        out.alwaysNull = true;
        return {};
    }
    // The operand's null condition moves to the caller's piece, since the returned text alone no
    // longer shows it.
    takeNulls(out, plain);
    const bool literal = !plain.value.empty() && plain.value.front() == u'"';
    if (literal || scriptIdentifier(plain.value.c_str()))
        return plain.value;
    // Anything but a literal or a name goes into a variable, declared by a statement of its own,
    // and the expression then refers to the variable.
    const std::u16string name = newTemporary(u"temp");
    line(u"var " + name + u" = " + plain.value + u";");
    return name;
}

void RFExprTranslator::numberContext(const RFExprNode* node, Piece& out)
{
    // The date parts undo the client's way of counting, with months from 0 and years from 1900:
    // March 2024 is held as mon 2 and year 124, and the forms give 3 and 2024. Arithmetic forms
    // are bracketed as a whole so that they keep their grouping inside another form.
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
        // An empty text's code is 0, as the report's.
        {RFK_ASC, u"(", {}, u" + \"\\x00\").charCodeAt(0)", "S", {}, true},
        {RFK_ASCA, u"(", {}, u" + \"\\x00\").charCodeAt(0)", "S", {}, true},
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
        {RFK_RAND, u"Math.ceil(Math.random() * ", {}, u")", "N", {}, false},
        {RFK_ROUND, u"RF_Round( ", {u", "}, u")", "NN", {}, false},
        {RFK_SIGN, u"RF_Sign(", {}, u")", "N", {u"RF_Sign"}, false},
        {RFK_TRUNCATE, u"RF_Truncate(", {u", "}, u")", "NN", {u"RF_Truncate"}, false},
        {RFK_NUMBER, u"RF_ParseFloatString(", {}, u")", "S", {kNumbers}, false},
        {RFK_REAL, u"RF_ParseFloatString(", {}, u")", "S", {kNumbers}, false},
        {RFK_DEC, u"RF_ParseFloatString(", {}, u")", "S", {kNumbers}, false},
        {RFK_LONG, u"RF_ParseLongString(", {}, u")", "S", {kNumbers}, false},
        {RFK_INTEGER, u"RF_ParseIntString(", {}, u")", "S", {kNumbers}, false},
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
        if (form.kind != kind)
            continue;
        // The kinds that finiteKind picks are built in a separate piece first, because finite
        // works on the complete computed text before it goes into `out`.
        if (finiteKind(kind)) {
            Piece computed;
            applyForm(form, node, computed);
            finite(computed, out);
        } else {
            applyForm(form, node, out);
        }
        return;
    }
    // The cast is made before the kind is known, so `cell` may be read only in the branches for
    // cell kinds.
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
        // Decimals go to the client as doubles, so digits beyond a double's precision are lost.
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
        // Tested before the call is opened: with neither an expression nor a default text there is
        // nothing to parse, and the value is a null constant.
        if (!cell->expression && !cell->textDefault) {
            out.value += u"null";
            out.alwaysNull = true;
            return;
        }
        need(kNumbers);
        out.value += u"RF_ParseFloatString(";
        // The default text is quoted into the call and parsed by the client at run time, just as
        // the result of an expression would be.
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
        // The client's row index counts from 0 and the report's rows from 1. With index 4 and an
        // offset of -1 the result is 4 + 1 - 1, which is 4.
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
        // Both values are the constant 1, so the client counts a single page across.
        out.value += u"1";
        return;
    case RFK_PROFILE_INT:
        // The other operands are not translated and so cannot fail the expression. A node without
        // the default does fail, because operandAt then returns null.
        inContext(Context::Number, operandAt(node, kProfileDefault), out);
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
    // The format is the right operand but the first argument of the call, so it is translated
    // before the value.
    inContext(Context::String, b->right, out);
    out.value += u", ";
    // The value gets its own piece to keep its null condition out of `out`; bound to null, it
    // reaches the format function as an ordinary argument.
    Piece value;
    inContext(context, b->left, value);
    Piece plain;
    if (!failed())
        bind(u"null", b->left && hoistedKind(b->left->kind), value, &plain, nullptr);
    out.value += plain.value + u")";
}

// Chooses the context from the operand's result type, so a number or date is translated as what it
// is and the script's + joins it to the text. A null condition lands in the shared piece and so
// covers the whole concatenation.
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
        // Without a usable type the operand is either a value of the server, which fails, or a
        // null constant, which makes the concatenation always null.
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
    // Several forms put a method call straight after the operand, as in s.substring(0,n), so what
    // a string form yields must itself accept one. The bitmap form adds nothing and passes its
    // operand's text through.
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
        {RFK_DAY_NAME, u"RF_DayName(", {}, u")", "D", {kDates, u"RF_DayName"}, false},
        {RFK_WORDCAP, u"RF_WordCap(", {}, u")", "S", {u"RF_WordCap"}, false},
        {RFK_BITMAP, u"", {}, u"", "S", {}, false},
    };
    const int16_t kind = node->kind;
    // Concatenation is left out of the table because its operands may be of any type, while a form
    // fixes one letter for each.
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
        // A constant without text is handed on as a null pointer, and textConstant decides how it
        // is written.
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
            // The report's general number format: 15 significant digits.
            out.value += u"(+(";
            // The method call binds before the plus sign: the number becomes a text of 15 digits,
            // the plus turns that back into a number, and toString writes it without trailing
            // zeros. For 0.1 + 0.2 the steps are "0.300000000000000", 0.3 and "0.3".
            inContext(Context::Number, b->left, out);
            out.value += u").toPrecision(15)).toString()";
        }
        return;
    }
    case RFK_STRING_DATE:
    case RFK_STRING_TIME: {
        const auto* b = static_cast<const RFExprBinary*>(node);
        // Both branches need the date classes; RF_FormatDate is added only when there is a format.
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
        // There is no branch for a missing format, so such a node fails when its right operand is
        // translated.
        formatted(node, Context::String, u"RF_FormatString(", out);
        return;
    case RFK_IF_STRING:
        conditional(Context::String, node, out);
        return;
    case RFK_GETTEXT:
        out.value += u"exprCtx.currentText";
        return;
    case RFK_PROFILE_STRING:
        inContext(Context::String, operandAt(node, kProfileDefault), out);
        return;
    case RFK_DESCRIBE:
    case RFK_HOST_STRING:
    case RFK_LOOKUP_DISPLAY:
    case RFK_ARG_REF_STRING:
    case RFK_CASE_STRING:
        fail();
        return;
    default:
        // Aggregates and crosstab cells must fail, since a null constant would show an empty value
        // where the server has a real one.
        if (serverOnlyKind(kind)) {
            fail();
            return;
        }
        out.value += u"null";
        out.alwaysNull = true;
        return;
    }
}

void RFExprTranslator::datetimeOfParts(const RFExprNode* node, Piece& out)
{
    // The client's datetime is made of its seven parts: the date's and
    // the time's (midnight without one), each operand read once from a
    // plain name; null when either is.
    const auto* b = static_cast<const RFExprBinary*>(node);
    needDates();
    // This piece only collects null conditions. Any "null" that plainValue writes into it is not
    // copied, which is why the always null case writes its own.
    Piece parts;
    const std::u16string d = plainValue(Context::DateTime, b->left, parts);
    // The time is skipped once the date is known to be null, as the result is then settled.
    const std::u16string t =
        b->right && !parts.alwaysNull ? plainValue(Context::DateTime, b->right, parts) : u"";
    if (failed())
        return;
    if (parts.alwaysNull) {
        out.value += u"null";
        out.alwaysNull = true;
        return;
    }
    takeNulls(out, parts);
    out.value += u"(new RF_DatetimeClass(" + d + u".year, " + d + u".mon, " + d + u".day, ";
    // An empty `t` can only mean that there is no time operand, because failure and null have
    // returned above. The parts are copied in the client's own counting, so month and year need no
    // shift: a date d alone ends in d.day, 0, 0, 0, 0.
    out.value +=
        t.empty() ? u"0, 0, 0, 0" : t + u".hour, " + t + u".min, " + t + u".sec, " + t + u".usec";
    out.value += u"))";
}

void RFExprTranslator::dateTimeContext(const RFExprNode* node, Piece& out)
{
    // Building a date from parts shifts to the client's counting, so 2024, 3 and 15 become year
    // 124, mon 2 and day 15. The forms for today and now have an empty operand list, so applyForm
    // asks for no first operand and does not fail.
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
        // The kind is passed along because the three constants share one value type, which alone
        // does not say whether a date, a time or both is meant.
        dateTimeConstant(kind, static_cast<const RFExprDateTimeConst*>(node)->value, out);
        return;
    case RFK_CELL_DATE:
    case RFK_CELL_TIME:
    case RFK_CELL_DATETIME:
        // Date cells have no default value to write, so without an expression the translation
        // fails.
        if (!cellExpression(Context::DateTime, node, out))
            fail();
        return;
    case RFK_DATETIME_OF_PARTS:
        datetimeOfParts(node, out);
        return;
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
        // As in stringContext, values of the server fail, and other kinds without a datetime form
        // become a null constant.
        if (serverOnlyKind(kind)) {
            fail();
            return;
        }
        out.value += u"null";
        out.alwaysNull = true;
        return;
    }
}

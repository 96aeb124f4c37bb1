// The translation mechanism: the source comment, the root's assignment of
// the result variable, the binding of nullable values into temporaries,
// the hoisted reads of columns and computed fields, factorials and
// conditionals, constants and string literals.  The forms of the node kinds
// in each context are in expr_translation_forms.cpp.

#include "web/html/expr_translator.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/base/value_cell.h"
#include "engine/expr/expr_functions.h"
#include "engine/expr/field_refs.h"
#include "web/html/html_escape.h"

namespace {

// Emitted statements end in CR LF, and each open indent level adds four spaces through line(), the
// one place where statement lines are finished.
constexpr char16_t kLineEnd[] = u"\r\n";
constexpr char16_t kIndentUnit[] = u"    ";
constexpr char16_t kNullJoin[] = u" || ";
constexpr char16_t kBadSource[] = u"BAD EXPR SOURCE, SHOULD BE A STATEMENT!!!";

// Copies byte by byte, which is correct only for ASCII. The callers here pass nothing but
// formatted digits and script text.
std::u16string widen(const char* text) { return std::u16string(text, text + std::strlen(text)); }

// Guards the downcast to RFValueCell in writeSourceComment. The range test relies on the cell
// kinds being contiguous; the decimal cell is tested apart from that range.
bool isValueCell(int16_t kind)
{
    return (kind >= RFK_CELL_BOOLEAN && kind <= RFK_CELL_POINTER) || kind == RFK_CELL_DECIMAL;
}

}  // namespace

RFExprTranslator::RFExprTranslator(RFReportRecord* report, bool javaScript40)
    : report_(report), javaScript40_(javaScript40)
{
}

// Runs in three steps: source comment, tree walk, final assignment. The walk emits hoisted
// statements through line() as it goes and leaves the remaining expression in a Piece, so the
// assignment has to come last. The result variable is assigned but not declared. The returned
// pointer refers to statements_, so it is good only until the next call or the end of this object.
// Null means failure, even though statements_ may then hold partial text.
const char16_t* RFExprTranslator::translate(int32_t target, const RFExprNode* root,
    const char16_t* resultName, std::vector<std::u16string>* sections)
{
    sections_ = sections;
    statements_.clear();
    failed_ = false;  // every translation starts afresh
    // Numbering restarts, so the names repeat from one translation to the next.
    temporaries_ = 0;
    indent_ = 1;
    depth_ = 0;
    const std::u16string result = resultName ? resultName : u"result";

    // Written before the null check, so that a missing root still leaves the bad-source comment in
    // statements_.
    writeSourceComment(statements_, root);
    if (!root) {
        fail();
        return nullptr;
    }

    Context context = Context::Number;
    switch (target) {
    case RF_EXPR_TARGET_BOOLEAN:
        context = Context::Boolean;
        break;
    case RF_EXPR_TARGET_STRING:
    case RF_EXPR_TARGET_FORMAT:
        context = Context::String;
        break;
    case RF_EXPR_TARGET_NUMBER:
    case RF_EXPR_TARGET_INTEGER:
        context = Context::Number;
        break;
    case RF_EXPR_TARGET_DATETIME:
        context = Context::DateTime;
        break;
    default:
        fail();
        return nullptr;
    }

    Piece piece;
    inContext(context, root, piece);
    if (failed())
        return nullptr;
    // The null tests stay outside the call: bind puts this value in the else branch only. A
    // constant null is left out because Math.trunc(null) would turn it into 0.
    if (target == RF_EXPR_TARGET_INTEGER && !piece.alwaysNull)
        piece.value = u"Math.trunc(" + piece.value + u")";

    if (piece.alwaysNull)
        line(result + u" = null;");
    else if (piece.nulls.empty())
        line(result + u" = " + piece.value + u";");
    else
        bind(u"null", false, piece, nullptr, &result);
    return failed() ? nullptr : statements_.c_str();
}

void RFExprTranslator::writeSourceComment(std::u16string& out, const RFExprNode* root) const
{
    for (int32_t i = 0; i < indent_; ++i)
        out += kIndentUnit;
    out += u"/* ";
    const auto* cell =
        root && isValueCell(root->kind) ? static_cast<const RFValueCell*>(root) : nullptr;
    // Only value cells carry source text. Any other root, or none, gets the bad-source text, while
    // a cell with a null source gets an empty comment.
    if (!cell) {
        out += kBadSource;
    } else if (cell->source) {
        // The comment must not end early ("*/") nor end the script element
        // around it ("</script>", "<!--"): such pairs are written apart.
        for (const char16_t* p = cell->source; *p; ++p) {
            out += *p;
            const char16_t next = p[1];
            if ((*p == u'*' && next == u'/') || (*p == u'<' && (next == u'/' || next == u'!')))
                out += u' ';
            else if (*p == u'\r' || *p == u'\n')
                out.back() = u' ';
        }
    }
    out += u" */";
    out += kLineEnd;
}

void RFExprTranslator::line(const std::u16string& text)
{
    for (int32_t i = 0; i < indent_; ++i)
        statements_ += kIndentUnit;
    statements_ += text;
    statements_ += kLineEnd;
}

// One counter serves all prefixes and is written in hexadecimal, so successive names may run
// temp0, bool_temp1, cond_temp2, and the eleventh ends in A. The number alone makes a name unique
// within a translation.
std::u16string RFExprTranslator::newTemporary(const char16_t* prefix)
{
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%X", static_cast<unsigned>(temporaries_++));
    return prefix + widen(digits);
}

// Records a helper the script calls. Repeats are not filtered, so two factorials add the same
// entry twice; a null list means nothing is recorded.
void RFExprTranslator::need(const char16_t* section)
{
    if (sections_)
        sections_->emplace_back(section);
}

// Tells bind that the node's value is already held in a temporary, so that it isn't copied into a
// second one. A kind belongs here only if its translation leaves such a name in the piece, as
// columnRef, computeRef and factorial do.
bool RFExprTranslator::hoistedKind(int16_t kind)
{
    return (kind >= RFK_COLUMN_NUMBER && kind <= RFK_COLUMN_DATETIME) ||
        kind == RFK_COLUMN_DECIMAL ||
        (kind >= RFK_VALUE_REF_NUMBER && kind <= RFK_VALUE_REF_TIME) ||
        kind == RFK_VALUE_REF_DECIMAL || kind == RFK_FACT || finiteKind(kind);
}

// Operations whose result may not be a finite number even for ordinary operands. They count as
// hoisted because finite() leaves its result in a temporary.
bool RFExprTranslator::finiteKind(int16_t kind)
{
    switch (kind) {
    case RFK_DIVIDE:
    case RFK_DIVIDE_DECIMAL:
    case RFK_POWER:
    case RFK_MOD:
    case RFK_MOD_DECIMAL:
    case RFK_EXP:
    case RFK_LOG:
    case RFK_LOG_TEN:
    case RFK_SQRT:
    case RFK_ASIN:
    case RFK_ACOS:
    case RFK_TAN:
        return true;
    default:
        return false;
    }
}

// Builds a disjunction, such as "temp0 == null || temp1 == null". Whoever negates it must add
// parentheses, as finite() does, because "!" binds tighter than "||".
void RFExprTranslator::addNull(Piece& out, const std::u16string& test)
{
    if (!out.nulls.empty())
        out.nulls += kNullJoin;
    out.nulls += test;
}

// A constant null in any operand makes the whole piece null; otherwise the operand's run-time
// tests join those already gathered.
void RFExprTranslator::takeNulls(Piece& out, const Piece& from)
{
    out.alwaysNull = out.alwaysNull || from.alwaysNull;
    if (!from.nulls.empty())
        addNull(out, from.nulls);
}

// Turns a piece that may be null into a plain value, replaced by the fallback when a null test
// holds. The value goes either into the outer piece's text or into the named target. With the
// fallback "null" the outer piece must still learn of the null; with another, such as "false", the
// bound name can't be null and no test is passed on.
void RFExprTranslator::bind(const char16_t* fallback, bool hoisted, const Piece& piece,
    Piece* outer, const std::u16string* target)
{
    const bool nullFallback = std::u16string_view(fallback) == u"null";
    // A hoisted value already has a name and can be used directly. A bare target is the exception,
    // since its assignment still has to be written.
    if (hoisted && !(outer == nullptr && target != nullptr)) {
        if (outer) {
            outer->value += piece.value;
            if (nullFallback)
                takeNulls(*outer, piece);
        }
        return;
    }
    if (piece.alwaysNull) {
        if (outer) {
            outer->value += fallback;
            if (nullFallback)
                outer->alwaysNull = true;
        }
        return;
    }
    // Without null tests no temporary is needed, so the expression is inlined.
    if (piece.nulls.empty()) {
        if (outer)
            outer->value += piece.value;
        else if (target)
            line(*target + u" = " + piece.value + u";");
        return;
    }
    std::u16string name;
    // A target already exists, so "var" is written only for a new temporary.
    if (target) {
        name = *target;
    } else {
        name = newTemporary(nullFallback ? u"temp" : u"bool_temp");
        line(u"var " + name + u";");
    }
    // For the value "temp0 + 1" with the test "temp0 == null", this writes: if (temp0 == null)
    // temp1 = null; else temp1 = temp0 + 1. The outer piece then tests temp1 alone.
    line(u"if (" + piece.nulls + u")");
    ++indent_;
    line(name + u" = " + fallback + u";");
    --indent_;
    line(u"else");
    ++indent_;
    line(name + u" = " + piece.value + u";");
    --indent_;
    if (outer) {
        outer->value += name;
        if (nullFallback)
            addNull(*outer, name + u" == null");
    }
}

void RFExprTranslator::columnRef(const RFExprNode* node, Piece& out)
{
    const auto* ref = static_cast<const RFExprColumnRef*>(node);
    if (ref->rowOffset < 0 || ref->original) {
        // The client holds neither the rows before the page's nor the
        // values as retrieved: never the current row's value in place of
        // a preceding row's, nor the edited value in place of the original.
        fail();
        return;
    }
    const std::u16string name = newTemporary(u"temp");
    std::u16string text = u"var " + name + u" = ";
    if (ref->rowOffset > 0) {
        // A following row past the last one on the page reads null.
        text += u"(exprCtx.rf.rows[exprCtx.row+" + widen(std::to_string(ref->rowOffset).c_str()) +
            u"] || [])";
    } else {
        text += u"exprCtx.rf.rows[exprCtx.row]";
    }
    // With offset 2 and column 3 the read is "(exprCtx.rf.rows[exprCtx.row+2] || [])[3]". Past the
    // last row this gives undefined, which the loose "== null" test also catches.
    text += u"[";
    text += widen(std::to_string(ref->column).c_str());
    text += u"];";
    line(text);
    out.value += name;
    addNull(out, name + u" == null");
}

void RFExprTranslator::computeRef(const RFExprNode* node, Piece& out)
{
    const auto* ref = static_cast<const RFExprValueRef*>(node);
    // A missing name or a field the report doesn't have translates to a constant null, not to a
    // failure. Without a report the lookup is skipped and the name is taken as given.
    if (!ref->name || !*ref->name || (report_ && !rfFindComputedField(report_, ref->name))) {
        out.value += u"null";
        out.alwaysNull = true;
        return;
    }
    // The name is pasted into the script after "gobs.", so one that isn't a plain identifier would
    // change the statement's syntax; the translation fails instead.
    if (!scriptIdentifier(ref->name)) {
        fail();
        return;
    }
    const std::u16string name = newTemporary(u"temp");
    line(u"var " + name + u" = exprCtx.rf.gobs." + std::u16string(ref->name) +
        u".compute(exprCtx);");
    out.value += name;
    addNull(out, name + u" == null");
}

void RFExprTranslator::factorial(const RFExprNode* node, Piece& out)
{
    // Taken before the operand is translated, so for a column operand the lines read "var temp1 =
    // ..." and then "var temp0 = RF_Fact(temp1);". The number order is not the order of
    // declaration.
    const std::u16string name = newTemporary(u"temp");
    const RFExprNode* operand = static_cast<const RFExprUnary*>(node)->operand;
    Piece inner;
    inContext(Context::Number, operand, inner);
    Piece plain;
    bind(u"null", operand && hoistedKind(operand->kind), inner, &plain, nullptr);
    need(u"RF_Fact");
    line(u"var " + name + u" = RF_Fact(" + plain.value + u");");
    out.value += name;
    // The operand's own null tests are dropped here; only the result of the call is tested.
    addNull(out, name + u" == null");
}

void RFExprTranslator::finite(const Piece& computed, Piece& out)
{
    // The report's arithmetic answers null where its result is not a
    // finite number (a quotient by zero, the root of a negative number),
    // where the script's would be Infinity or NaN.
    if (failed())
        return;
    if (computed.alwaysNull) {
        out.value += u"null";
        out.alwaysNull = true;
        return;
    }
    // Starting from null lets a null operand simply skip the assignment. The finite check then
    // runs on the stored value, so the expression is evaluated once.
    const std::u16string name = newTemporary(u"temp");
    line(u"var " + name + u" = null;");
    if (!computed.nulls.empty()) {
        line(u"if (!(" + computed.nulls + u"))");
        ++indent_;
    }
    line(name + u" = " + computed.value + u";");
    if (!computed.nulls.empty())
        --indent_;
    line(u"if (" + name + u" != null && !isFinite(" + name + u"))");
    ++indent_;
    line(name + u" = null;");
    --indent_;
    out.value += name;
    addNull(out, name + u" == null");
}

void RFExprTranslator::conditional(Context context, const RFExprNode* node, Piece& out)
{
    const auto* ternary = static_cast<const RFExprTernary*>(node);
    const std::u16string name = newTemporary(u"cond_temp");
    // A condition that is null at run time takes the false branch; bound
    // to false it is never read through a null value.
    Piece test;
    // Statements hoisted by the condition are emitted here, ahead of the "if" that uses them.
    inContext(Context::Boolean, ternary->first, test);
    Piece condition;
    bind(u"false", false, test, &condition, nullptr);
    line(u"var " + name + u";");
    line(u"if (" + condition.value + u")");
    bool nullable = false;
    const RFExprNode* branches[2] = {ternary->second, ternary->third};
    for (int i = 0; i < 2; ++i) {
        if (i == 1)
            line(u"else");
        ++indent_;
        // The braces hold whatever a branch hoists, so its reads and calls run only when that
        // branch is taken. The variable's declaration stands before the "if", as both branches
        // assign it.
        line(u"{");
        Piece branch;
        inContext(context, branches[i], branch);
        Piece plain;
        bind(u"null", branches[i] && hoistedKind(branches[i]->kind), branch, &plain, nullptr);
        // One branch that may be null is enough to make the whole conditional need a null test.
        nullable = nullable || plain.alwaysNull || !plain.nulls.empty();
        line(name + u" = " + plain.value + u";");
        line(u"}");
        --indent_;
    }
    out.value += name;
    if (nullable)
        addNull(out, name + u" == null");
}

void RFExprTranslator::numberConstant(double value, Piece& out)
{
    // The null marker is an ordinary comparable number, so it must be caught before it is printed
    // as digits.
    if (value == RF_NULL_NUMBER) {
        out.value += u"null";
        out.alwaysNull = true;
        return;
    }
    if (std::isnan(value)) {
        out.value += u"NaN";
        return;
    }
    if (std::isinf(value)) {
        out.value += value < 0 ? u"(-Infinity)" : u"Infinity";
        return;
    }
    char digits[40];
    // Twenty significant digits are more than the 17 a double needs to read back unchanged. The
    // longest form, with sign, point and exponent, fits the buffer.
    std::snprintf(digits, sizeof(digits), "%.20g", value);
    // A negative constant keeps its sign to itself: "(-" a ")" must not
    // become a decrement.
    if (value < 0)
        out.value += u"(" + widen(digits) + u")";
    else
        out.value += widen(digits);
}

void RFExprTranslator::textConstant(const char16_t* text, Piece& out)
{
    // Only a null pointer means null; an empty string goes on to become an empty literal.
    if (!text) {
        out.value += u"null";
        out.alwaysNull = true;
        return;
    }
    quoteLiteral(out.value, text);
}

// Writes a constructor call from the stored fields as they are: year 2024, month 3, day 5 gives
// "(new RF_DateClass(2024, 3, 5))". Any kind other than date or time takes the full date and time
// form.
void RFExprTranslator::dateTimeConstant(int16_t kind, const ShDateTime& v, Piece& out)
{
    needDates();
    char text[160];
    switch (kind) {
    case RFK_CONST_DATE:
        std::snprintf(text, sizeof(text), "(new RF_DateClass(%d, %d, %d))", v.year, v.month, v.day);
        break;
    case RFK_CONST_TIME:
        std::snprintf(text, sizeof(text), "(new RF_TimeClass(%d, %d, %d, %u))", v.hour, v.minute,
            v.second, v.microseconds);
        break;
    default:
        std::snprintf(text, sizeof(text), "(new RF_DatetimeClass(%d, %d, %d, %d, %d, %d, %u))",
            v.year, v.month, v.day, v.hour, v.minute, v.second, v.microseconds);
        break;
    }
    out.value += widen(text);
}

// A name the client can use as it is (after "gobs.", as a variable):
// letters, digits, "_" and "$", not starting with a digit.
bool RFExprTranslator::scriptIdentifier(const char16_t* name)
{
    if (!name || !*name || (*name >= u'0' && *name <= u'9'))
        return false;
    for (const char16_t* p = name; *p; ++p) {
        const char16_t c = *p;
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
            (c >= u'0' && c <= u'9') || c == u'_' || c == u'$';
        if (!ok)
            return false;
    }
    return true;
}

void RFExprTranslator::quoteLiteral(std::u16string& out, const char16_t* text)
{
    out += u'"';
    rfScriptStringEscape(out, text);
    out += u'"';
}

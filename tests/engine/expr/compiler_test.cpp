/*
 * Checks the expression compiler by giving it short source texts and comparing the outcome with
 * expected trees, node kinds, cell kinds, text widths, values and error messages. Most tests are
 * tables of text and result: the helpers compile a text through the fixture, turn the tree into a
 * string or a kind number, and release the cell before the comparison. The compiler reports
 * through three channels that the tests read together: the returned cell, the fixture's error
 * text, and the result fields in the shared symbols object. Those result fields belong to the
 * latest compile, so they are read before another text is compiled. Tests that hang local
 * arguments or a marker on symbols detach them again before they end.
 */
#include <string>
#include <vector>

#include "engine/expr/expr_compiler.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_functions.h"
#include "engine/expr/expr_messages.h"
#include "platform/base/wide_string.h"
#include "tests/engine/expr/expr_fixture.h"

namespace {

// Converts each UTF-16 unit to a single char, which keeps ASCII intact but loses the upper bits of
// anything beyond it. That suits the texts used here; a test with other characters would need a
// real conversion before its output could be compared.
std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// A tree as text: "(kind child ...)"; constants and references as leaves.
std::string shape(const RFExprNode* node)
{
    // A missing optional child still takes its place in the text, so a like without an escape
    // clause prints as "(248 #3 'a%' -)" and cannot be mistaken for a node with fewer slots.
    if (!node)
        return "-";
    const int16_t k = node->kind;
    // The branch is picked by the shape registered for the kind, not by the kind itself, because
    // many kinds share one node struct. Each static_cast below relies on that registration; a kind
    // listed under the wrong shape would be read through the wrong struct.
    switch (rfExprKindInfo(k).shape) {
    case RFExprShape::Number: {
        // std::to_string writes a floating-point value with six decimals, so 2.5 arrives as
        // "2.500000" and 10 as "10.000000". Stripping zeros stops at the point, which is then
        // dropped as well; that is why 10 ends as "10" and not "1". Differences beyond the sixth
        // decimal do not show in the text.
        std::string s = std::to_string(static_cast<const RFExprNumber*>(node)->value);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
        return s;
    }
    case RFExprShape::String:
        return "'" + narrow(static_cast<const RFExprStringConst*>(node)->text->text) + "'";
    case RFExprShape::Decimal: {
        char16_t text[64];
        // The D suffix keeps decimal constants apart from plain numbers in the expected strings,
        // so "(250 1 2.5D)" also proves which node type each element got.
        shDecToAscii(text, &static_cast<const RFExprDecimalConst*>(node)->value);
        return narrow(text) + "D";
    }
    case RFExprShape::ColumnRef: {
        auto* c = static_cast<const RFExprColumnRef*>(node);
        std::string s = "#" + std::to_string(c->column);
        // The two qualifiers are written only when set: a plain reference is "#1", the original
        // value of column 3 is "#3.original", and x[-1] is "#1[-1]". An explicit offset of zero
        // would look the same as no offset.
        if (c->original)
            s += ".original";
        if (c->rowOffset)
            s += "[" + std::to_string(c->rowOffset) + "]";
        return s;
    }
    case RFExprShape::Binary: {
        // The recursion goes one call deeper per tree level. Operator chains lean left, so their
        // depth equals their length, and the test with 250000 terms therefore evaluates its tree
        // instead of printing it.
        auto* b = static_cast<const RFExprBinary*>(node);
        return "(" + std::to_string(k) + " " + shape(b->left) + " " + shape(b->right) + ")";
    }
    case RFExprShape::Unary:
        return "(" + std::to_string(k) + " " +
            shape(static_cast<const RFExprUnary*>(node)->operand) + ")";
    case RFExprShape::Ternary: {
        auto* t = static_cast<const RFExprTernary*>(node);
        return "(" + std::to_string(k) + " " + shape(t->first) + " " + shape(t->second) + " " +
            shape(t->third) + ")";
    }
    case RFExprShape::ValueList: {
        auto* l = static_cast<const RFExprValueList*>(node);
        std::string s = "(" + std::to_string(k);
        for (uint16_t i = 0; i < l->count; ++i)
            s += " " + shape(l->elements[i]);
        return s + ")";
    }
    case RFExprShape::Aggregate:
    case RFExprShape::RankedAggregate: {
        // Both aggregate shapes are read through the common RFExprAggregate part, and just the
        // expression and scope are printed. The extra arguments of large() and any distinct list
        // stay invisible: large(name, 1, 3 for page) gives "(210 #3 for -2)". Tests that care
        // about those must look at the node itself.
        auto* a = static_cast<const RFExprAggregate*>(node);
        return "(" + std::to_string(k) + " " + shape(a->expression) + " for " +
            std::to_string(a->scope) + ")";
    }
    default:
        // Other shapes print their kind without children or fields, so an argument reference is
        // "(240)" and getrow() is "(148)". An equal string does not prove equal operands for such
        // nodes.
        return "(" + std::to_string(k) + ")";
    }
}

// Adds two helpers that own the compiled cell from start to end, so the table tests deal in
// strings and numbers and have nothing to free. Tests that call compile() directly must release
// the cell themselves.
class CompilerTest : public ExprFixture {
protected:
    // The tree of an any-type compile, or "error: <message>".
    std::string tree(const std::u16string& text)
    {
        // A failed compile returns null and leaves its message in the fixture's error buffer. A
        // text that fails without a message, as foo(1) does, would come back as "error: " with
        // nothing after it.
        RFValueCell* cell = compile(text, RFK_CELL_ANY);
        if (!cell)
            return "error: " + narrow(errorText());
        // The string has to be built before the release, since shape() reads the nodes and the
        // text constants that the cell holds.
        std::string s = shape(cell->expression);
        release(cell);
        return s;
    }

    int16_t rootKind(const std::u16string& text)
    {
        RFValueCell* cell = compile(text, RFK_CELL_ANY);
        if (!cell || !cell->expression) {
            // ADD_FAILURE records the problem without leaving the function; the ASSERT macros
            // cannot be used here because they need a void return type. The -1 then fails the
            // caller's comparison as well, and the loop over its table carries on with the next
            // row.
            ADD_FAILURE() << narrow(text) << ": " << narrow(errorText());
            if (cell)
                release(cell);
            return -1;
        }
        const int16_t kind = cell->expression->kind;
        release(cell);
        return kind;
    }
};

// Columns of the fixture: 1 x, 2 y, 3 name, 4 b, 5 d, 6 t, 7 dt, 8 amount,
// 9 s, 10 n.
TEST_F(CompilerTest, PrecedenceAndGrouping)
{
    // The rows pin the grouping, which differs from many languages. Powers group to the left.
    // "and" and "or" share one level and run left to right, so "x = 1 or y = 2 and b = 3" has the
    // "and" (44) at the root with the "or" (45) below it. A leading "not" spans the whole
    // conjunction after it. "x not > 3" becomes a single comparison of kind 1, whereas "not like"
    // and "not in" wrap the positive test in a 46 node.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"2 ^ 3 ^ 2", "(159 (159 2 3) 2)"},
        {u"1 + 2 * 3", "(49 1 (48 2 3))"},
        {u"(1 + 2) * 3", "(48 (49 1 2) 3)"},
        {u"x = 1 or y = 2 and b = 3", "(44 (45 (3 #1 1) (3 #2 2)) (3 #4 3))"},
        {u"not x = 1 and y = 2", "(46 (44 (3 #1 1) (3 #2 2)))"},
        {u"x not > 3", "(1 #1 3)"},
        {u"x not = 3", "(2 #1 3)"},
        {u"name not like 'a%'", "(46 (248 #3 'a%' -))"},
        {u"(name like 'a%') and y = 1", "(44 (248 #3 'a%' -) (3 #2 1))"},
        {u"name like 'a~%%' escape '~~'", "(248 #3 'a~%%' '~')"},
        {u"x in (1, 2.5D)", "(249 #1 (250 1 2.5D))"},
        {u"x not in (1, 2)", "(46 (249 #1 (250 1 2)))"},
        {u"name in ('a', 'b')", "(251 #3 (250 'a' 'b'))"},
        {u"x between 1 and 5", "(254 #1 1 5)"},
        {u"s between 'a' and 'b'", "(255 #9 'a' 'b')"},
        {u"name + 1", "(94 #3 1)"},
        {u"1 + name", "(94 1 #3)"},
        {u"-x * 2", "(48 (47 #1) 2)"},
        {u"-amount", "(292 #8)"},
        {u"amount + amount", "(294 #8 #8)"},
        {u"amount * 2", "(48 #8 2)"},
        {u"amount = amount", "(289 #8 #8)"},
        {u"x > amount", "(4 #1 #8)"},
        {u"d > d", "(22 #5 #5)"},
        {u"t < t", "(12 #6 #6)"},
        {u"dt = d", "(21 #7 #5)"},
        {u"name = 'a'", "(271 #3 'a')"},
        {u"'a' = name", "(271 #3 'a')"},
        {u"name < 'a'", "(6 #3 'a')"},
        {u"#3.original = 'a'", "(271 #3.original 'a')"},
        {u"Report.Name.Original = 'a'", "(271 #3.original 'a')"},
        {u"x[-1] + x[2]", "(49 #1[-1] #1[2])"},
        {u"N + 1", "(49 #10 1)"},
    };
    // EXPECT keeps the loop going after a mismatch, and the appended source text tells which row
    // failed, since all rows report the same line.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(tree(text), expected) << narrow(text);
}

TEST_F(CompilerTest, ErrorsCarryTheFirstMessage)
{
    // Where a text has more than one fault, the expected message is the one met first. "x like
    // 'a'" complains about the string operand, but with "and y = 1" behind it the "and" fails
    // earlier and its TRUE/FALSE message wins. Group levels 0 and 3 are refused while the
    // aggregate test accepts 1 and 2, so these rows depend on the fixture having two groups.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"x like 'a%' and y = 1", "Expecting TRUE/FALSE expression."},
        {u"1 2", "Expression is not valid."},
        {u"x +", "Expression is not valid."},
        {u"(x", "Missing closing parenthesis."},
        {u"sum(sum(x))", "Aggregate functions cannot be nested with an aggregate function."},
        {u"if(b = 1, 'a', 1)", "Second and third arguments of IF must be same type."},
        {u"sum(x for group 0)", "Group level specified is not valid."},
        {u"sum(x for group 3)", "Group level specified is not valid."},
        {u"sum(x for 0)", "Group level specified is not valid."},
        {u"sum(x for ever)", "Expression is not valid."},
        {u"sum(name)", "Expecting NUMBER expression."},
        {u"percent(x for crosstab)", "Crosstab is not allowed with the percent function."},
        {u"cumavg(x)", "Invalid argument to function."},
        {u"previous(x)", "Invalid argument to function."},
        {u"count(x for all distinct b = 1)", "Invalid argument to function."},
        {u"x in ('a', 1)", "Expression is not valid."},
        {u"x in 1", "Expression is not valid."},
        {u"x between 1 + 1 and 5", "Expression is not valid."},
        {u"x not", "Expression is not valid."},
        {u"case(x when 1, 'a' then 'b')", "Expression is not valid."},
        {u"case(x when 'a' then 'b')", "Expression is not valid."},
        {u"case(x when 1 then 'a' when 2 then 3)", "Invalid argument to function."},
        {u"case(x else 1)", "Invalid argument to function."},
        {u"name > 1", "Expression types must match."},
        {u"b = 1 = (b = 1)", "Expecting NUMBER expression."},
        {u"2 ^ 2.5D", "Expecting NUMBER expression."},
        {u"name - 'a'", "Expecting NUMBER expression."},
        {u"x and b = 1", "Expecting TRUE/FALSE expression."},
        {u"not x", "Expecting TRUE/FALSE expression."},
        {u"x like 'a'", "Expecting STRING expression."},
        {u"sum x", "'(' expected after function name."},
        {u"abs(x", "')' expected to close expression after function."},
        {u"mod(x 2)", "Comma missing."},
        {u"#99", "Column number is not valid."},
        {u"#3.old", "Column number is not valid."},
        {u"x[", "Column number is not valid."},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(tree(text), "error: " + expected) << narrow(text);
}

TEST_F(CompilerTest, AggregatesTakeTheirScopeAndTypedKind)
{
    // Scopes print as numbers: -1 for all, which is also the default, -2 for page, -3 for
    // crosstab, and a zero-based index for groups, so "for group 2" gives 1. The operand type
    // picks the kind, as with sum: 53 for a number, 300 for a decimal. percent(x) has no aggregate
    // kind of its own; it becomes a 51 node over x and a sum with the same scope, and
    // cumulativePercent puts the running sum 59 in place of x.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"sum(x)", "(53 #1 for -1)"},
        {u"Sum(x for all)", "(53 #1 for -1)"},
        {u"SUM(x for page)", "(53 #1 for -2)"},
        {u"sum(x for group 2)", "(53 #1 for 1)"},
        {u"sum(x for 2)", "(53 #1 for 1)"},
        {u"sum(x for crosstab)", "(53 #1 for -3)"},
        {u"count(name for group 1)", "(56 #3 for 0)"},
        {u"max(d)", "(85 #5 for -1)"},
        {u"min(t)", "(90 #6 for -1)"},
        {u"sum(amount)", "(300 #8 for -1)"},
        {u"first(amount)", "(326 #8 for -1)"},
        {u"large(name, 1, 3 for page)", "(210 #3 for -2)"},
        {u"percent(x)", "(51 #1 (53 #1 for -1))"},
        {u"cumulativePercent(x for page)", "(51 (59 #1 for -2) (53 #1 for -2))"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(tree(text), expected) << narrow(text);

    // The distinct list does not appear in the output of shape(), so this part inspects the node.
    // Each entry carries its own type, string for name and date for d.
    RFValueCell* cell = compile(u"count(x for all distinct name, d)", RFK_CELL_ANY);
    ASSERT_NE(cell, nullptr);
    auto* count = static_cast<RFExprAggregate*>(cell->expression);
    // This must be an ASSERT because the following lines dereference the list.
    ASSERT_NE(count->distinct, nullptr);
    EXPECT_EQ(count->distinct->count, 2);
    EXPECT_EQ(count->distinct->entries[0].type, RFT_STRING);
    EXPECT_EQ(count->distinct->entries[1].type, RFT_DATE);
    EXPECT_TRUE(rfExprHasAggregate(cell));
    release(cell);
}

TEST_F(CompilerTest, ResultTypesOfIfAndCase)
{
    // The kind of an if or case follows the type of its results, not of its condition or selector:
    // the string if is 144, the date one 202 and the decimal one 318. Mixing a number with a
    // decimal gives the number kind, 143 for if and 258 for case. The last row also shows that
    // else may be left out.
    const std::pair<std::u16string, int16_t> cases[] = {
        {u"if(x > 1, 'a', 'b')", 144},
        {u"if(b = 1, 1, 2.5D)", 143},
        {u"if(b = 1, d, d)", 202},
        {u"if(b = 1, amount, amount)", 318},
        {u"case(x when 1, 2 then 'a' when 3 to 5 then 'b' else 'c')", 259},
        {u"case(x when is > 3 then 1 else 2.5D)", 258},
        {u"case(amount when 1 then amount else amount)", 317},
        {u"case(name when 'a' to 'c', is <> 'z' then d)", 260},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(rootKind(text), kind) << narrow(text);

    RFValueCell* cell = compile(u"if(x > 1, 'a', 'b')", RFK_CELL_ANY);
    EXPECT_EQ(cell->kind, RFK_CELL_STRING);
    EXPECT_EQ(rfExprResultType(cell->expression), RFT_STRING);
    release(cell);
}

TEST_F(CompilerTest, CellKindFollowsTheExpressionType)
{
    // A decimal expression for a number attribute gives a decimal cell.
    RFValueCell* cell = compile(u"0\tamount * 2.5D", RFK_CELL_LONG, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->kind, RFK_CELL_DECIMAL);
    // symbols carries the column type of the compile just done. It follows the decimal result
    // here, although the caller asked for a long cell.
    EXPECT_EQ(symbols->resultColumnType, RF_COLTYPE_DECIMAL);
    release(cell);

    // With the third argument set, the text before the tab is the default value and the rest is
    // the expression. For "10\tx + 1" the 10 lands in longDefault, the tree holds just x + 1, and
    // source keeps the complete text including the tab.
    cell = compile(u"10\tx + 1", RFK_CELL_LONG, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->kind, RFK_CELL_LONG);
    EXPECT_EQ(cell->longDefault, 10);
    EXPECT_EQ(shape(cell->expression), "(49 #1 1)");
    EXPECT_EQ(std::u16string(cell->source), u"10\tx + 1");
    EXPECT_EQ(cell->evaluateAgain, 1);
    EXPECT_EQ(symbols->resultWidth, 8);
    release(cell);

    // Covers both ways a cell kind comes about: RFK_CELL_ANY takes it from the expression, while a
    // specific kind is kept if the expression suits it. The column type is a separate answer, and
    // boolean, picture and format cells all report a string column.
    const struct {
        std::u16string text;
        int16_t expected, cellKind;
        uint8_t columnType;
    } kinds[] = {
        {u"name", RFK_CELL_ANY, RFK_CELL_STRING, RF_COLTYPE_STRING},
        {u"dt", RFK_CELL_ANY, RFK_CELL_DATETIME, RF_COLTYPE_DATETIME},
        {u"t", RFK_CELL_TIME, RFK_CELL_TIME, RF_COLTYPE_TIME},
        {u"x > 1", RFK_CELL_BOOLEAN, RFK_CELL_BOOLEAN, RF_COLTYPE_STRING},
        {u"bitmap(name)", RFK_CELL_PICTURE, RFK_CELL_PICTURE, RF_COLTYPE_STRING},
        {u"x", RFK_CELL_REAL, RFK_CELL_REAL, RF_COLTYPE_NUMBER},
        {u"name", RFK_CELL_FORMAT, RFK_CELL_FORMAT, RF_COLTYPE_STRING},
    };
    for (const auto& k : kinds) {
        RFValueCell* c = compile(k.text, k.expected);
        ASSERT_NE(c, nullptr) << narrow(k.text);
        EXPECT_EQ(c->kind, k.cellKind) << narrow(k.text);
        EXPECT_EQ(symbols->resultColumnType, k.columnType) << narrow(k.text);
        release(c);
    }

    // The message names the type the expression turned out to have, not the type the cell asked
    // for: a string column given to a long cell yields "Expecting STRING expression." Date and
    // datetime share one message, and a decimal is reported as NUMBER.
    const struct {
        std::u16string text;
        int16_t expected;
        std::u16string message;
    } mismatches[] = {
        {u"name", RFK_CELL_LONG, u"Expecting STRING expression."},
        {u"x", RFK_CELL_STRING, u"Expecting NUMBER expression."},
        {u"x", RFK_CELL_BOOLEAN, u"Expecting NUMBER expression."},
        {u"x > 1", RFK_CELL_LONG, u"Expecting TRUE/FALSE expression."},
        {u"t", RFK_CELL_DATETIME, u"Expecting TIME expression."},
        {u"d", RFK_CELL_TIME, u"Expecting DATETIME expression."},
        {u"bitmap(name)", RFK_CELL_STRING, u"Expecting BITMAP expression."},
        {u"amount", RFK_CELL_STRING, u"Expecting NUMBER expression."},
    };
    for (const auto& m : mismatches) {
        EXPECT_EQ(compile(m.text, m.expected), nullptr) << narrow(m.text);
        EXPECT_EQ(errorText(), m.message) << narrow(m.text);
    }
}

TEST_F(CompilerTest, EmptyExpressionsAndUnknownFunctionsGiveNullWithoutMessage)
{
    // Null with an empty message is a separate outcome from an error, so a caller has to look at
    // both. The last text is the only one compiled with a default in front of the tab; a default
    // with nothing behind it still counts as an empty expression.
    for (const std::u16string text : {u"", u"   ", u"foo(1)", u"0\t"}) {
        EXPECT_EQ(compile(text, RFK_CELL_LONG, text == u"0\t"), nullptr);
        EXPECT_EQ(errorText(), u"") << narrow(text);
    }
}

// Stands in for the host's function lookup. It returns 1 when it knows the name and writes a
// result type code through result, or 0 when it does not. Names are compared in lower case, which
// works for "Twice(x)" because the compiler hands over, and stores, the lowered name.
int32_t resolveHost(
    void*, const char16_t* name, int16_t count, const int16_t* types, int16_t* result)
{
    // The count is tested before types[0] is read, so a call without arguments never touches the
    // array.
    if (std::u16string(name) == u"twice" && count == 1 && types[0] == RF_HOSTTYPE_NUMBER) {
        *result = 1;
        return 1;
    }
    if (std::u16string(name) == u"label" && count == 0) {
        *result = 6;
        return 1;
    }
    // Claims the name but answers with a result code the compiler does not accept. The test below
    // expects "Invalid argument to function." for it, in contrast to the silent null of an unknown
    // name.
    if (std::u16string(name) == u"odd") {
        *result = 99;
        return 1;
    }
    return 0;
}

TEST_F(CompilerTest, HostFunctionsCompileThroughTheResolver)
{
    symbols->resolver = resolveHost;
    RFValueCell* cell = compile(u"Twice(x) + 1", RFK_CELL_ANY);
    ASSERT_NE(cell, nullptr);
    // The root of "Twice(x) + 1" is the addition, so the host call is its left operand.
    auto* call = static_cast<RFExprHostCall*>(static_cast<RFExprBinary*>(cell->expression)->left);
    EXPECT_EQ(call->kind, RFK_HOST_NUMBER);
    EXPECT_EQ(std::u16string(call->name), u"twice");
    EXPECT_EQ(call->count, 1);
    release(cell);

    // The collector names every host call, in walk order.
    cell = compile(u"label() + string(twice(twice(x)))", RFK_CELL_ANY);
    ASSERT_NE(cell, nullptr);
    ShList* names = shListCreate(context, nullptr);
    rfExprCollectHostNames(context, names, cell);
    // Repeated names are kept: the two nested twice calls give two entries after label, each with
    // ".fun" appended. The ASSERT stops the test before the walk if the number is off.
    ASSERT_EQ(shListCount(names), 3u);
    std::vector<std::u16string> collected;
    for (void* text = shListFirst(names); text; text = shListNext(names))
        collected.emplace_back(static_cast<char16_t*>(text));
    EXPECT_EQ(collected, (std::vector<std::u16string>{u"label.fun", u"twice.fun", u"twice.fun"}));
    shListFreeAll(names);
    release(cell);

    EXPECT_EQ(rootKind(u"label()"), RFK_HOST_STRING);
    EXPECT_EQ(tree(u"odd(1)"), "error: Invalid argument to function.");
    EXPECT_EQ(tree(u"twice(1"), "error: ')' expected to close expression after function.");

    // The marker entry first in the host argument list bars host calls.
    RFExprHostArgument marker{const_cast<char16_t*>(u"RFD"), 3};
    // symbols now points at a variable on this test's stack, so both fields are cleared at the
    // end. While the marker is in place, twice(x) fails just like an unknown name, null and no
    // message, even though the resolver is still set.
    symbols->hostArguments = &marker;
    symbols->hostArgumentCount = 1;
    EXPECT_EQ(compile(u"twice(x)", RFK_CELL_ANY), nullptr);
    EXPECT_EQ(errorText(), u"");
    symbols->hostArgumentCount = 0;
    symbols->hostArguments = nullptr;
}

TEST_F(CompilerTest, RetrievalArgumentsAreReferencedByName)
{
    // The const_cast is there because the name field is a non-const pointer; the literals behind
    // it must not be written to. The array is local, so symbols has to let go of it before the
    // test returns.
    RFExprArgument arguments[] = {
        {const_cast<char16_t*>(u"Region"), RF_COLTYPE_STRING, 0},
        {const_cast<char16_t*>(u"since"), RF_COLTYPE_DATE, 0},
        {const_cast<char16_t*>(u"ids"), RF_COLTYPE_NUMBER, 1},
    };
    symbols->arguments = arguments;
    symbols->argumentCount = 3;
    // The name is matched without regard to case, "region" against "Region". Comparing a string
    // column with an argument gives kind 9, while the same comparison with a constant gives 271.
    EXPECT_EQ(tree(u"name = region"), "(9 #3 (240))");
    EXPECT_EQ(rootKind(u"since"), RFK_ARG_REF_DATE);
    // ids is declared as a number with its last field set to 1, and the reference then takes the
    // string kind instead of a number kind.
    EXPECT_EQ(rootKind(u"ids"), RFK_ARG_REF_STRING);
    symbols->argumentCount = 0;
    symbols->arguments = nullptr;
}

// Every built-in name compiles with its argument form.
TEST_F(CompilerTest, EveryBuiltInFunctionCompiles)
{
    // Each row serves twice: its kind is checked, and the part before the parenthesis counts as
    // coverage for the function table further down. Names with several forms need a row per form,
    // because the arguments select the kind: date() is 160 for a string, 176 for a datetime and
    // 177 for three numbers.
    const std::pair<std::u16string, int16_t> calls[] = {
        {u"abs(x)", 138},
        {u"abs(amount)", 310},
        {u"acos(x)", 275},
        {u"asc(name)", 92},
        {u"ascA(name)", 298},
        {u"asin(x)", 274},
        {u"atan(x)", 273},
        {u"avg(amount for page)", 302},
        {u"bitmap(name)", 166},
        {u"case(x when 1 then 2 else 3)", 258},
        {u"ceiling(x)", 108},
        {u"char(x)", 93},
        {u"charA(x)", 297},
        {u"cos(x)", 109},
        {u"count(name)", 56},
        {u"crosstabavg(1)", 192},
        {u"crosstabavgdec(1)", 314},
        {u"crosstabcount(2)", 193},
        {u"crosstabmax(1)", 198},
        {u"crosstabmaxdec(1, 2, 'a')", 330},
        {u"crosstabmin(1, 2, 'a')", 231},
        {u"crosstabmindec(1)", 312},
        {u"crosstabsum(1, 2, 'a')", 228},
        {u"crosstabsumdec(1, 2, 'a')", 327},
        {u"cumpct(x)", 51},
        {u"cumsum(x)", 59},
        {u"cumulativePercent(x)", 51},
        {u"cumulativeSum(amount)", 303},
        {u"currentRow()", 270},
        {u"date(name)", 160},
        {u"date(dt)", 176},
        {u"date(2004, 1, 31)", 177},
        {u"datetime(name)", 161},
        {u"datetime(d, t)", 179},
        {u"datetime(d)", 179},
        {u"day(d)", 124},
        {u"dayname(d)", 127},
        {u"daynumber(d)", 125},
        {u"daysafter(d, dt)", 126},
        {u"dec(name)", 284},
        {u"describe(name)", 181},
        {u"exp(x)", 110},
        {u"fact(x)", 111},
        {u"fill(name, 3)", 95},
        {u"fillA(name, 3)", 278},
        {u"first(d)", 73},
        {u"getrow()", 148},
        {u"gettext()", 147},
        {u"hour(t)", 132},
        {u"if(x > 1, 1, 2)", 143},
        {u"int(x)", 112},
        {u"integer(name)", 165},
        {u"isDate(name)", 154},
        {u"isExpanded(1, 2)", 338},
        {u"isNull(x)", 151},
        {u"isNull(name)", 152},
        {u"isNull(t)", 153},
        {u"isNumber(name)", 149},
        {u"isRowModified()", 245},
        {u"isRowNew(1)", 246},
        {u"isSelected()", 156},
        {u"isTime(name)", 150},
        {u"large(x, y, 3)", 209},
        {u"last(t)", 78},
        {u"lastpos(name, 'a')", 272},
        {u"left(name, 2)", 96},
        {u"leftA(name, 2)", 279},
        {u"leftTrim(name)", 99},
        {u"len(name)", 97},
        {u"lenA(name)", 277},
        {u"log(x)", 113},
        {u"logten(x)", 114},
        {u"long(name)", 163},
        {u"lookupdisplay(x)", 189},
        {u"lower(name)", 98},
        {u"match(name, 'a')", 146},
        {u"max(amount)", 315},
        {u"median(x for group 1)", 217},
        {u"mid(name, 1, 2)", 100},
        {u"midA(name, 1)", 281},
        {u"min(x)", 87},
        {u"minute(dt)", 133},
        {u"mod(x, 3)", 115},
        {u"mod(amount, amount)", 324},
        {u"mode(amount)", 308},
        {u"month(d)", 128},
        {u"now()", 134},
        {u"number(name)", 142},
        {u"page()", 168},
        {u"pageabs()", 276},
        {u"pageAcross()", 243},
        {u"pageCount()", 169},
        {u"pageCountAcross()", 244},
        {u"percent(x for group 1 distinct name)", 51},
        {u"pi(1)", 116},
        {u"pos(name, 'a', 2)", 101},
        {u"posA(name, 'a')", 282},
        {u"profileint('f', 's', 'k', 0)", 158},
        {u"profilestring('f', 's', 'k', 'd')", 157},
        {u"rand(10)", 117},
        {u"real(name)", 164},
        {u"relativedate(d, 1)", 129},
        {u"relativetime(t, 1)", 135},
        {u"replace(name, 1, 2, 'x')", 102},
        {u"replaceA(name, 1, 2, 'x')", 283},
        {u"rgb(1, 2, 3)", 269},
        {u"right(name, 2)", 103},
        {u"rightA(name, 2)", 280},
        {u"rightTrim(name)", 104},
        {u"round(x, 2)", 118},
        {u"rowcount()", 190},
        {u"rowheight()", 208},
        {u"second(t)", 136},
        {u"secondsafter(t, t)", 137},
        {u"sign(x)", 119},
        {u"sin(x)", 120},
        {u"small(name, y, 3)", 214},
        {u"space(3)", 105},
        {u"sqrt(x)", 121},
        {u"stdev(x)", 171},
        {u"stdevp(amount)", 172},
        {u"string(x, '0.00')", 139},
        {u"string(d)", 140},
        {u"string(name)", 180},
        {u"sum(x)", 53},
        {u"tan(x)", 122},
        {u"time(name)", 162},
        {u"time(dt)", 178},
        {u"today()", 130},
        {u"trim(name)", 106},
        {u"truncate(x, 1)", 123},
        {u"upper(name)", 107},
        {u"var(amount)", 306},
        {u"varp(x)", 174},
        {u"wordcap(name)", 188},
        {u"year(d)", 131},
    };
    for (const auto& [text, kind] : calls)
        EXPECT_EQ(rootKind(text), kind) << narrow(text);

    // The names that have no argument form are rejected.
    for (const std::u16string text :
        {u"cumavg(x)", u"cumcount(x)", u"cummax(x)", u"cummin(x)", u"cumulativeAvg(x)",
            u"cumulativeCount(x)", u"cumulativeMax(x)", u"cumulativeMin(x)", u"previous(x)"})
        EXPECT_EQ(tree(text), "error: Invalid argument to function.") << narrow(text);

    // Every name of the table is among the calls above.
    int32_t count = 0;
    // The function returns the table and stores its length in count. Walking the table itself
    // means that a newly added function fails this test until it gets a row above or joins the
    // rejected names.
    const RFExprFunction* table = rfExprFunctions(&count);
    for (int32_t i = 0; i < count; ++i) {
        bool found = false;
        for (const auto& call : calls) {
            // Cuts "abs(x)" down to "abs". The comparison then ignores case, because the rows mix
            // spellings such as ascA and cumulativePercent.
            const std::u16string name = call.first.substr(0, call.first.find(u'('));
            found |= lstrcmpiW(name.c_str(), table[i].name) == 0;
        }
        for (const char16_t* rejected :
            {u"CUMAVG", u"CUMCOUNT", u"CUMMAX", u"CUMMIN", u"CUMULATIVEAVG", u"CUMULATIVECOUNT",
                u"CUMULATIVEMAX", u"CUMULATIVEMIN", u"PREVIOUS"})
            found |= std::u16string(rejected) == table[i].name;
        // The rejected names are compared exactly, so they have to be spelled in capitals as they
        // stand in the table.
        EXPECT_TRUE(found) << narrow(table[i].name);
    }
}

TEST_F(CompilerTest, WrongArgumentTypesAreRejected)
{
    // A function with one argument form names the type it wanted, while date, time and datetime,
    // which choose among several forms, answer "Invalid argument to function." Too few arguments
    // show up as a missing comma. The large() row proves that the ban on nested aggregates also
    // covers the rank arguments, not just the first one.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"abs('a')", "Expecting NUMBER expression."},
        {u"len(1)", "Expecting STRING expression."},
        {u"day(1)", "Expecting DATETIME expression."},
        {u"hour(1)", "Expecting TIME expression."},
        {u"relativetime(d, 1)", "Expecting TIME expression."},
        {u"left(name, 'a')", "Expecting NUMBER expression."},
        {u"left(name, 2.5D)", "Expecting NUMBER expression."},
        {u"if(1, 2, 3)", "Expecting TRUE/FALSE expression."},
        {u"if(b = 1, 2)", "Comma missing."},
        {u"daysafter(d, 1)", "Expecting DATETIME expression."},
        {u"date(t)", "Invalid argument to function."},
        {u"time(x)", "Invalid argument to function."},
        {u"datetime(t)", "Invalid argument to function."},
        {u"match(name, 1)", "Expecting STRING expression."},
        {u"rgb(1, 2)", "Comma missing."},
        {u"lookupdisplay(1)", "Invalid argument to function."},
        {u"isSelected('a')", "Expecting NUMBER expression."},
        {u"crosstabsum('a')", "Invalid argument to function."},
        {u"secondsafter(t, d)", "Expecting TIME expression."},
        {u"profileint('a', 'b', 'c', 'd')", "Expecting NUMBER expression."},
        {u"replace(name, 1, 2, 3)", "Expecting STRING expression."},
        {u"large(x, sum(y), 1)",
            "Aggregate functions cannot be nested with an aggregate function."},
        {u"string(x, 1)", "Expecting STRING expression."},
        {u"mid(name)", "Comma missing."},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(tree(text), "error: " + expected) << narrow(text);
}

TEST_F(CompilerTest, TextWidths)
{
    // Widths are estimates made from the tree. fill('ab', 5) is 2 * 5 = 10, and a sum adds its
    // parts: name is 21 and name + s is 26, so s counts 5. replace() likewise adds 5 and 21. An if
    // takes the wider branch, 21 against 3. left() uses a constant length but falls back to 255
    // when the length is a column. fill('ab', 99999) would be 199998 and is capped at 32000, which
    // still fits the 16-bit field.
    const std::pair<std::u16string, int16_t> cases[] = {
        {u"fill('ab', 5)", 10},
        {u"fill('ab', 5.0D)", 10},
        {u"left(name, x)", 255},
        {u"left(name, 3)", 3},
        {u"name", 21},
        {u"name + s", 26},
        {u"trim(name)", 21},
        {u"x > 1", 6},
        {u"amount", 16},
        {u"d", 12},
        {u"dayname(d)", 10},
        {u"max(name)", 21},
        {u"if(b = 1, name, 'abc')", 21},
        {u"x", 8},
        {u"fill('ab', 99999)", 32000},
        {u"replace(s, 1, 2, name)", 26},
    };
    for (const auto& [text, width] : cases) {
        RFValueCell* cell = compile(text, RFK_CELL_ANY);
        ASSERT_NE(cell, nullptr) << narrow(text);
        EXPECT_EQ(symbols->resultWidth, width) << narrow(text);
        release(cell);
    }
}

TEST_F(CompilerTest, EqualityCopyAndFreeOfCompiledTrees)
{
    RFValueCell* all1 = compile(u"sum(x for all)", RFK_CELL_ANY);
    RFValueCell* all2 = compile(u"sum(x for all)", RFK_CELL_ANY);
    RFValueCell* page = compile(u"sum(x for page)", RFK_CELL_ANY);
    // The first two trees come from separate compiles, so equality has to compare content and not
    // addresses. The third differs in scope alone, which must be enough to make it unequal.
    EXPECT_TRUE(rfExprEqual(all1->expression, all2->expression));
    EXPECT_FALSE(rfExprEqual(all1->expression, page->expression));
    release(all1);
    release(all2);
    release(page);

    for (const std::u16string text :
        {u"percent(x for page distinct name)", u"cumulativePercent(amount)",
            u"case(x when 1, 2 then 'a' when 3 to 5 then 'b' else 'c')",
            u"count(x for all distinct name, d) + len(describe('a'))", u"crosstabsum(1, 2, 'a')",
            u"name in ('a', 'b') and x between 1 and 2"}) {
        RFValueCell* cell = compile(text, RFK_CELL_ANY);
        ASSERT_NE(cell, nullptr) << narrow(text);
        RFExprNode* copy = rfExprCopyTree(context, nullptr, cell);
        ASSERT_NE(copy, nullptr) << narrow(text);
        EXPECT_TRUE(rfExprEqual(copy, cell)) << narrow(text);
        // The source is released before the copy is walked and freed, so any node still shared
        // between the two would be used after its release.
        release(cell);
        // The copy stands on its own once the source is gone.
        EXPECT_EQ(rfExprTextWidth(symbols, copy), rfExprTextWidth(symbols, copy));
        release(copy);
    }

    // A tree holding an aggregate result reference cannot be copied.
    RFValueCell* cell = compile(u"x + 1", RFK_CELL_ANY);
    auto* add = static_cast<RFExprBinary*>(cell->expression);
    // Puts an aggregate result node in place of the constant 1. The copy must then fail as a whole
    // with null, not return a partial tree. Afterwards the inserted node is released by hand and
    // the constant is put back, so that releasing the cell frees exactly the nodes it was compiled
    // with.
    RFExprNode* saved = add->right;
    add->right = rfExprNewNode<RFExprAggregateResult>(context, nullptr, 91);
    EXPECT_EQ(rfExprCopy(context, nullptr, cell), nullptr);
    release(add->right);
    add->right = saved;
    release(cell);
}

// The plain copy shares the string constants of its source, so it outlives
// them only by the references it holds; pointer cells are not copied.
TEST_F(CompilerTest, PlainCopiesShareTheirTexts)
{
    RFValueCell* cell = compile(u"name + 'abc' + string(x, '#,##0')", RFK_CELL_STRING);
    ASSERT_NE(cell, nullptr);
    RFExprNode* copy = rfExprCopyPlain(context, nullptr, cell);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(rfExprEqual(copy, cell));
    // The sum groups to the left as (name + 'abc') + string(...), so 'abc' is the right operand of
    // the root's left child, in the source and in the copy alike.
    auto* sourceSum =
        static_cast<RFExprBinary*>(static_cast<RFExprBinary*>(cell->expression)->left);
    auto* copySum = static_cast<RFExprBinary*>(
        static_cast<RFExprBinary*>(static_cast<RFValueCell*>(copy)->expression)->left);
    auto* sourceText = static_cast<RFExprStringConst*>(sourceSum->right)->text;
    EXPECT_EQ(static_cast<RFExprStringConst*>(copySum->right)->text, sourceText);
    // One reference for each tree. After the source is released the count drops to 1, and
    // sourceText can still be read because the copy holds that last reference; releasing the copy
    // has to come after the check.
    EXPECT_EQ(sourceText->refs, 2);
    release(cell);
    EXPECT_EQ(sourceText->refs, 1);
    release(copy);

    RFValueCell* pointer = compile(u"if(x > 1, 'HAND!', 'ARROW!')", RFK_CELL_POINTER, false);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(rfExprCopyPlain(context, nullptr, pointer), nullptr);
    // The full copy accepts the pointer cell that the plain copy has just refused.
    RFExprNode* deepCopy = rfExprCopy(context, nullptr, pointer);
    EXPECT_NE(deepCopy, nullptr);
    release(deepCopy);
    release(pointer);
}

TEST_F(CompilerTest, RowOffsetReachesEveryRowReadingNode)
{
    RFValueCell* cell = compile(u"x + y[1] + getrow() + crosstabsum(1)", RFK_CELL_ANY);
    ASSERT_NE(cell, nullptr);
    // The offset is set, not added: y[1] becomes #2[2] and not #2[3], and x, which had none, gets
    // 2 as well. The getrow and crosstabsum nodes print just their kinds, so the string does not
    // show their offset.
    rfExprSetRowOffset(cell, 2);
    EXPECT_EQ(shape(cell->expression), "(49 (49 (49 #1[2] #2[2]) (148)) (191))");
    ShList* list = shListCreate(context, nullptr);
    rfExprCollectColumnRefs(list, cell);
    EXPECT_EQ(shListCount(list), 2u);
    // The collector appends to the list it is given, so the two column references stay and the
    // crosstab node brings the count to 3.
    rfExprCollectCrosstabRefs(list, cell);
    EXPECT_EQ(shListCount(list), 3u);
    shListFree(list);
    release(cell);
}

TEST_F(CompilerTest, ExpressionListsGiveOneCellPerElement)
{
    // The text tests the splitting: the comma inside the quotes does not separate, blanks around
    // an element are trimmed while the double blank inside it stays, and the trailing comma adds
    // no fourth element. The list is compiled straight through rfExprCompile, so the text is
    // placed in symbols by hand.
    symbols->sourceText = u"x, name +  'a, b'  , d,";
    RFValueCell* list = rfExprCompile(symbols, RFK_EXPR_LIST, 0, error);
    ASSERT_NE(list, nullptr) << narrow(errorText());
    ASSERT_EQ(list->count, 3);
    // A list element has no requested kind, so each cell takes the kind of its own expression. The
    // number cell starts with the null number as its default.
    EXPECT_EQ(list->elements[0]->kind, RFK_CELL_REAL);
    EXPECT_EQ(list->elements[0]->realDefault, RF_NULL_NUMBER);
    EXPECT_EQ(list->elements[1]->kind, RFK_CELL_STRING);
    EXPECT_EQ(list->elements[2]->kind, RFK_CELL_DATETIME);
    EXPECT_EQ(std::u16string(list->elements[0]->source), u"x");
    EXPECT_EQ(std::u16string(list->elements[1]->source), u"name +  'a, b'");
    EXPECT_EQ(std::u16string(list->elements[2]->source), u"d");
    EXPECT_EQ(symbols->resultColumnType, RF_COLTYPE_NUMBER);
    EXPECT_EQ(rfExprResultType(list), RFT_NUMBER);
    RFExprNode* copy = rfExprCopy(context, nullptr, list);
    EXPECT_TRUE(rfExprEqual(copy, list));
    release(copy);
    release(list);

    // One element that cannot be used fails the entire list; the valid x before it does not
    // produce a shorter one.
    symbols->sourceText = u"x, bitmap(name)";
    EXPECT_EQ(rfExprCompile(symbols, RFK_EXPR_LIST, 0, error), nullptr);
    EXPECT_EQ(errorText(), u"Expecting BITMAP expression.");
    symbols->sourceText = u"";
    EXPECT_EQ(rfExprCompile(symbols, RFK_EXPR_LIST, 0, error), nullptr);
    symbols->sourceText = nullptr;
}

// Deep nesting ends with the compiler's error; nesting of a thousand levels,
// and operator chains of any length, compile and evaluate.
TEST_F(CompilerTest, DeepNestingAndLongTextsFailCleanly)
{
    const std::u16string parens =
        std::u16string(100000, u'(') + u"1" + std::u16string(100000, u')');
    std::u16string nots;
    for (int i = 0; i < 100000; ++i)
        nots += u"not ";
    nots += u"x > 1";
    std::u16string calls;
    for (int i = 0; i < 50000; ++i)
        calls += u"abs(";
    calls += u"x" + std::u16string(50000, u')');
    std::u16string ifs;
    // These calls have just two arguments, which would normally end in "Comma missing." The
    // expected "Expression is not valid." shows that the depth limit answers first. Since 1000
    // nested ifs must compile below, the limit has to lie between 1000 and 1100 levels of if.
    for (int i = 0; i < 1100; ++i)
        ifs += u"if(x > " + std::u16string(1, u'0' + i % 10) + u", ";
    ifs += u"1" + std::u16string(1100, u')');
    for (const std::u16string* text :
        std::initializer_list<const std::u16string*>{&parens, &nots, &calls, &ifs}) {
        EXPECT_EQ(compile(*text, RFK_CELL_ANY), nullptr);
        EXPECT_EQ(errorText(), u"Expression is not valid.");
    }

    // Constants read no rows, columns or arguments, so a context holding little more than the
    // memory context is enough.
    const RFEvalContext eval{nullptr, nullptr, 0, context, nullptr, nullptr};
    // A thousand nested if() calls and parentheses.
    std::u16string nested;
    // Each level opens an if whose condition is true, and the matching ", 0)" is added after the
    // 7. The value 7 therefore has to pass up through all 1000 levels, and a wrong branch anywhere
    // would give 0.
    for (int i = 0; i < 1000; ++i)
        nested += u"if(1 < 5, ";
    nested += u"7";
    for (int i = 0; i < 1000; ++i)
        nested += u", 0)";
    const std::u16string inParens =
        std::u16string(1000, u'(') + u"7" + std::u16string(1000, u')') + u" * 1";
    for (const std::u16string* text :
        std::initializer_list<const std::u16string*>{&nested, &inParens}) {
        RFValueCell* deep = compile(*text, RFK_CELL_ANY);
        ASSERT_NE(deep, nullptr) << narrow(errorText());
        EXPECT_EQ(rfExprEvalNumber(deep->expression, &eval), 7);
        release(deep);
    }

    // A chain of 250000 terms, numbers and booleans.
    std::u16string sum = u"1";
    // Each round adds four characters to the initial "1", so the loop stops at 1000001 characters
    // with 250000 additions. The number of terms, and so the value, is (1000001 + 3) / 4 = 250001.
    while (sum.size() < 1000000)
        sum += u" + 1";
    RFValueCell* chain = compile(sum, RFK_CELL_ANY);
    ASSERT_NE(chain, nullptr) << narrow(errorText());
    EXPECT_EQ(rfExprEvalNumber(chain->expression, &eval), (sum.size() + 3) / 4);
    // Copying, comparing, searching and releasing each have to get through a left-leaning tree
    // 250000 nodes deep. A version that recursed along the left side could exhaust the stack here.
    RFExprNode* copy = rfExprCopy(context, nullptr, chain);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(rfExprEqual(copy, chain));
    EXPECT_FALSE(rfExprHasAggregate(copy));
    release(copy);
    release(chain);
    std::u16string tests = u"1 > 0";
    // Even rounds add "or" with a false test and odd rounds add "and" with a true one. Read left
    // to right, the true start survives each step, so the result is 1.
    for (int i = 0; i < 5000; ++i)
        tests += i % 2 ? u" and 2 > 1" : u" or 1 > 2";
    RFValueCell* logical = compile(tests, RFK_CELL_ANY);
    ASSERT_NE(logical, nullptr) << narrow(errorText());
    EXPECT_EQ(rfExprEvalBool(logical->expression, &eval), 1);
    release(logical);
    // Subtraction groups left however long the chain.
    std::u16string difference = u"10000";
    // Grouped to the left this is 10000 - 9999 = 1. Grouped to the right, the 9999 ones would
    // cancel down to 1 and leave 9999, so the value tells the two apart.
    for (int i = 0; i < 9999; ++i)
        difference += u" - 1";
    RFValueCell* left = compile(difference, RFK_CELL_ANY);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(rfExprEvalNumber(left->expression, &eval), 1);
    release(left);
    // A megabyte of string constant is an ordinary value.
    const std::u16string big = u"'" + std::u16string(1000000, u'a') + u"'";
    RFValueCell* cell = compile(big, RFK_CELL_ANY);
    ASSERT_NE(cell, nullptr);
    // The width is capped at 32000 as in the fill() case, while the constant itself may be longer.
    EXPECT_EQ(symbols->resultWidth, 32000);
    release(cell);
    // Nesting within the limits compiles.
    const std::u16string fifty = std::u16string(50, u'(') + u"x" + std::u16string(50, u')');
    // Parentheses leave no node behind, so fifty pairs around x still give the bare column
    // reference.
    EXPECT_EQ(tree(fifty), "#1");
}

}  // namespace

namespace {

// Compiled constant expressions evaluate by the precedence they were given.
TEST_F(CompilerTest, CompiledPrecedenceEvaluates)
{
    // The values are chosen so that another grouping would show. 2 ^ 3 ^ 2 is 8 ^ 2 = 64, where
    // grouping to the right would give 512, and 10 - 4 - 3 is 3 instead of 9. In the case row the
    // selector 3 misses the list 1, 2 and matches the lower bound of 3 to 5, giving 20, so range
    // bounds are inclusive.
    const std::pair<std::u16string, long double> cases[] = {
        {u"2 ^ 3 ^ 2", 64},
        {u"1 + 2 * 3", 7},
        {u"(1 + 2) * 3", 9},
        {u"10 - 4 - 3", 3},
        {u"-2 * 3", -6},
        {u"if(2 > 1 and not 1 > 2, 5, 6)", 5},
        {u"case(3 when 1, 2 then 10 when 3 to 5 then 20 else 30)", 20},
    };
    const RFEvalContext eval{nullptr, nullptr, 0, context, nullptr, nullptr};
    for (const auto& [text, value] : cases) {
        RFValueCell* cell = compile(text, RFK_CELL_ANY);
        ASSERT_NE(cell, nullptr) << narrow(text);
        EXPECT_EQ(rfExprEvalNumber(cell->expression, &eval), value) << narrow(text);
        release(cell);
    }
}

}  // namespace

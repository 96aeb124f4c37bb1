// The statements the expression translator writes for report expressions:
// the source comment, hoisted column reads, null conditions bound into
// temporaries, literals, the sections asked for, and the expressions the
// client cannot compute (which answer no text).

#include <regex>
#include <set>

#include "tests/web/js_translate_fixture.h"

namespace {

using js_translate::TranslateTest;

// The start of a null condition at the statements' own indentation.
constexpr char kIf[] = "    if (";

// One expression with the exact text and the exact section requests its translation must give.
struct FormCase {
    const char16_t* expression;
    int32_t target;
    const char* statements;  // after the comment line
    // The requests in the order they are made, repeats included: number(s) + integer('7') asks for
    // NumberManagement twice. Whoever builds a page from the list has to drop the repeats.
    std::vector<std::u16string> sections;
};

// Pins the generated text to the character, so a change in spacing, parentheses or the numbering
// of temporaries shows here even if the code still computes the same value.
TEST_F(TranslateTest, ExpressionsBecomeTheirStatements)
{
    // Columns index the row from 1 because slot 0 holds the row's key and status, while
    // exprCtx.row counts from 0, so getrow() becomes exprCtx.row + 1. Dates count years from 1900
    // and months from 0: 2024-01-01 is written RF_DateClass(124, 0, 1), and year(d) adds 1900
    // back. Temporaries of all prefixes share one counter, hence temp0 followed by bool_temp1.
    const FormCase cases[] = {
        {u"5", RF_EXPR_TARGET_NUMBER, "    result = 5;\r\n", {}},
        {u"n", RF_EXPR_TARGET_NUMBER,
            "    var temp0 = exprCtx.rf.rows[exprCtx.row][1];\r\n"
            "    if (temp0 == null)\r\n        result = null;\r\n"
            "    else\r\n        result = temp0;\r\n",
            {}},
        // A following row past the page's last reads null instead of
        // throwing.
        {u"s[1]", RF_EXPR_TARGET_STRING,
            "    var temp0 = (exprCtx.rf.rows[exprCtx.row+1] || [])[2];\r\n"
            "    if (temp0 == null)\r\n        result = null;\r\n"
            "    else\r\n        result = temp0;\r\n",
            {}},
        {u"n * 2", RF_EXPR_TARGET_INTEGER,
            "    var temp0 = exprCtx.rf.rows[exprCtx.row][1];\r\n"
            "    if (temp0 == null)\r\n        result = null;\r\n"
            "    else\r\n        result = Math.trunc((temp0 * 2));\r\n",
            {}},
        // The parsers of number texts live with the number classes.
        {u"number(s) + integer('7')", RF_EXPR_TARGET_NUMBER,
            "    var temp0 = exprCtx.rf.rows[exprCtx.row][2];\r\n"
            "    if (temp0 == null)\r\n        result = null;\r\n"
            "    else\r\n        result = (RF_ParseFloatString(temp0) + "
            "RF_ParseIntString(\"7\"));\r\n",
            {u"NumberManagement", u"NumberManagement"}},
        // A quote, a backslash and a line break.
        {u"'a\"b\\c~nd'", RF_EXPR_TARGET_STRING, "    result = \"a\\\"b\\\\c\\nd\";\r\n", {}},
        // Both operands may be null: false then.
        {u"s = s[1]", RF_EXPR_TARGET_BOOLEAN,
            "    var temp0 = exprCtx.rf.rows[exprCtx.row][2];\r\n"
            "    var temp1 = (exprCtx.rf.rows[exprCtx.row+1] || [])[2];\r\n"
            "    var bool_temp2;\r\n"
            "    if (temp0 == null || temp1 == null)\r\n        bool_temp2 = false;\r\n"
            "    else\r\n        bool_temp2 = (temp0.trim() == temp1.trim());\r\n"
            "    result = bool_temp2;\r\n",
            {}},
        // A column and a constant agree up to the blanks at the end.
        {u"s = 'ab  '", RF_EXPR_TARGET_BOOLEAN,
            "    var temp0 = exprCtx.rf.rows[exprCtx.row][2];\r\n"
            "    var bool_temp1;\r\n"
            "    if (temp0 == null)\r\n        bool_temp1 = false;\r\n"
            "    else\r\n        bool_temp1 = (temp0.replace(/ +$/, \"\") == \"ab\");\r\n"
            "    result = bool_temp1;\r\n",
            {}},
        {u"upper(s) < 'B'", RF_EXPR_TARGET_BOOLEAN,
            "    var temp0 = exprCtx.rf.rows[exprCtx.row][2];\r\n"
            "    var bool_temp1;\r\n"
            "    if (temp0 == null)\r\n        bool_temp1 = false;\r\n"
            "    else\r\n        bool_temp1 = "
            "(temp0.toUpperCase().trim().localeCompare(\"B\".trim()) < 0);\r\n"
            "    result = bool_temp1;\r\n",
            {}},
        {u"year(d)", RF_EXPR_TARGET_NUMBER,
            "    var temp0 = exprCtx.rf.rows[exprCtx.row][3];\r\n"
            "    if (temp0 == null)\r\n        result = null;\r\n"
            "    else\r\n        result = (temp0.year + 1900);\r\n",
            {u"DatetimeManagement"}},
        {u"string(n)", RF_EXPR_TARGET_STRING,
            "    var temp0 = exprCtx.rf.rows[exprCtx.row][1];\r\n"
            "    if (temp0 == null)\r\n        result = null;\r\n"
            "    else\r\n        result = (+(temp0).toPrecision(15)).toString();\r\n",
            {}},
        // The sum is bound into a temporary of its own, null when n is; the
        // formatted text is null only when its format is.
        {u"string(n + 1, s)", RF_EXPR_TARGET_STRING,
            "    var temp0 = exprCtx.rf.rows[exprCtx.row][2];\r\n"
            "    var temp1 = exprCtx.rf.rows[exprCtx.row][1];\r\n"
            "    var temp2;\r\n"
            "    if (temp1 == null)\r\n        temp2 = null;\r\n"
            "    else\r\n        temp2 = (temp1 + 1);\r\n"
            "    if (temp0 == null)\r\n        result = null;\r\n"
            "    else\r\n        result = RF_FormatNumber(temp0, temp2);\r\n",
            {u"RF_FormatNumber"}},
        {u"mid('abc', 2)", RF_EXPR_TARGET_STRING, "    result = RF_Mid(\"abc\", 2);\r\n",
            {u"RF_Mid"}},
        {u"pos('abc', 'c', 2)", RF_EXPR_TARGET_NUMBER,
            "    result = (\"abc\".indexOf(\"c\", 2 - 1) + 1);\r\n", {}},
        {u"lastpos('abcabc', 'bc', 4)", RF_EXPR_TARGET_NUMBER,
            "    result = (\"abcabc\".substring(0, 4).lastIndexOf(\"bc\") + 1);\r\n", {}},
        {u"getrow() * 2", RF_EXPR_TARGET_NUMBER, "    result = ((exprCtx.row + 1) * 2);\r\n", {}},
        {u"-(-5)", RF_EXPR_TARGET_NUMBER, "    result = (-(-5));\r\n", {}},
        {u"fact(3)", RF_EXPR_TARGET_NUMBER,
            "    var temp0 = RF_Fact(3);\r\n"
            "    if (temp0 == null)\r\n        result = null;\r\n"
            "    else\r\n        result = temp0;\r\n",
            {u"RF_Fact"}},
        {u"d > 2024-01-01", RF_EXPR_TARGET_BOOLEAN,
            "    var temp0 = exprCtx.rf.rows[exprCtx.row][3];\r\n"
            "    var bool_temp1;\r\n"
            "    if (temp0 == null)\r\n        bool_temp1 = false;\r\n"
            "    else\r\n        bool_temp1 = (RF_DatetimeCompare(temp0,"
            "(new RF_DateClass(124, 0, 1))) > 0);\r\n"
            "    result = bool_temp1;\r\n",
            {u"DatetimeManagement", u"RF_DatetimeCompare", u"DatetimeManagement"}},
        // The comparison function of times and dates goes last.
        {u"t between 10:00:00 and 12:00:00", RF_EXPR_TARGET_BOOLEAN,
            "    var temp0 = exprCtx.rf.rows[exprCtx.row][5];\r\n"
            "    var bool_temp1;\r\n"
            "    if (temp0 == null)\r\n        bool_temp1 = false;\r\n"
            "    else\r\n        bool_temp1 = RF_BetweenByFunc(temp0,(new RF_TimeClass(10, 0, 0, "
            "0)),(new RF_TimeClass(12, 0, 0, 0)), RF_TimeCompare);\r\n"
            "    result = bool_temp1;\r\n",
            {u"DatetimeManagement", u"RF_BetweenByFunc", u"RF_TimeCompare", u"DatetimeManagement",
                u"DatetimeManagement"}},
        // Only the tested value's null makes the test null.
        {u"n in (1, n[1] + 1)", RF_EXPR_TARGET_BOOLEAN,
            "    var temp0 = exprCtx.rf.rows[exprCtx.row][1];\r\n"
            "    var temp1 = (exprCtx.rf.rows[exprCtx.row+1] || [])[1];\r\n"
            "    var temp2;\r\n"
            "    if (temp1 == null)\r\n        temp2 = null;\r\n"
            "    else\r\n        temp2 = (temp1 + 1);\r\n"
            "    if (temp0 == null)\r\n        result = null;\r\n"
            "    else\r\n        result = RF_In(temp0,1,temp2);\r\n",
            {u"RF_In"}},
        {u"isnull(n) or isnull('x')", RF_EXPR_TARGET_BOOLEAN,
            "    var temp0 = exprCtx.rf.rows[exprCtx.row][1];\r\n"
            "    result = ((temp0 == null) || false);\r\n",
            {}},
        {u"twice + 1", RF_EXPR_TARGET_NUMBER,
            "    var temp0 = exprCtx.rf.gobs.twice.compute(exprCtx);\r\n"
            "    if (temp0 == null)\r\n        result = null;\r\n"
            "    else\r\n        result = (temp0 + 1);\r\n",
            {}},
        {u"s like 'L%'", RF_EXPR_TARGET_BOOLEAN,
            "    var temp0 = exprCtx.rf.rows[exprCtx.row][2];\r\n"
            "    var bool_temp1;\r\n"
            "    if (temp0 == null)\r\n        bool_temp1 = false;\r\n"
            "    else\r\n        bool_temp1 = RF_ConvertLike(\"L%\").test(temp0);\r\n"
            "    result = bool_temp1;\r\n",
            {u"RF_ConvertLike"}},
    };
    for (const FormCase& c : cases) {
        RFValueCell* cell = compile(c.expression);
        ASSERT_NE(cell, nullptr);
        RFExprTranslator translator(report, true);
        std::vector<std::u16string> sections;
        // The sections pointer is filled as the text is written, and a translation that fails
        // reads "<failed>" here, which shows up as an ordinary text difference.
        const std::string text = answer(translator.translate(c.target, cell, u"result", &sections));
        // Works for these cases because none of their sources holds a sequence that the comment
        // writer has to break up.
        const std::string comment = "    /* " + utf16ToUtf8(c.expression) + " */\r\n";
        EXPECT_EQ(text, comment + c.statements) << utf16ToUtf8(c.expression);
        EXPECT_EQ(sections, c.sections) << utf16ToUtf8(c.expression);
    }
}

// An attribute may hold a plain value instead of an expression. The translator then has only the
// cell to work from and must still write an assignment of the right type.
TEST_F(TranslateTest, AConstantAttributeGivesItsValue)
{
    // The kind decides how the text is read when it is compiled: "0" is the value false as a
    // boolean, and a "b" with quotes is a text and not an expression.
    struct Case {
        const char16_t* text;
        int16_t kind;
        int32_t target;
        const char* statement;
    };
    const Case cases[] = {
        {u"yes", RF_KIND_BOOLEAN, RF_EXPR_TARGET_BOOLEAN, "    result = true;\r\n"},
        {u"0", RF_KIND_BOOLEAN, RF_EXPR_TARGET_BOOLEAN, "    result = false;\r\n"},
        {u"-12", RF_KIND_NUMBER, RF_EXPR_TARGET_INTEGER, "    result = Math.trunc((-12));\r\n"},
        {u"a \"b\"", RF_KIND_STRING, RF_EXPR_TARGET_STRING, "    result = \"a \\\"b\\\"\";\r\n"},
    };
    for (const Case& c : cases) {
        RFValueCell* cell = compile(c.text, c.kind);
        ASSERT_NE(cell, nullptr);
        // Makes sure the case really takes the path without a tree; if the compiler made an
        // expression of the text, the statement could match for another reason.
        ASSERT_EQ(cell->expression, nullptr) << utf16ToUtf8(c.text);
        RFExprTranslator translator(report, true);
        // The list of sections is optional; null means that the caller does not want it.
        const std::string text = answer(translator.translate(c.target, cell, u"result", nullptr));
        // Drops the comment line and its line break, since only the assignment is of interest. For
        // "<failed>" there is no line break, npos + 2 wraps round to 1, and the remaining
        // "failed>" equals none of the statements.
        EXPECT_EQ(text.substr(text.find("\r\n") + 2), c.statement) << utf16ToUtf8(c.text);
    }
}

// The source of an expression is copied into a script inside an HTML page, so it can break out in
// two ways: by ending the JavaScript comment and by ending the script element.
TEST_F(TranslateTest, TheSourceCommentNeitherEndsEarlyNorEndsTheScript)
{
    // One literal holds the end of a comment, a closing script tag and the start of an HTML
    // comment.
    RFValueCell* cell = compile(u"'x*/y</script><!--'");
    ASSERT_NE(cell, nullptr);
    RFExprTranslator translator(report, true);
    const std::string text =
        answer(translator.translate(RF_EXPR_TARGET_STRING, cell, u"result", nullptr));
    const std::string comment = text.substr(0, text.find("\r\n"));
    // In the comment a blank goes between the star and the slash and after each opening angle
    // bracket. Changing the text is harmless there, as nothing evaluates it.
    EXPECT_EQ(comment, "    /* 'x* /y< /script>< !--' */");
    // Looks at the whole translation, literal included, because an HTML parser ends the script at
    // a closing tag even within a JavaScript string.
    EXPECT_EQ(text.find("</"), std::string::npos) << text;
    // The literal must keep its value, so the brackets become \x3C and \x3E, which JavaScript
    // reads back as the same characters. The star and slash can stay, as they end no comment
    // inside a string.
    EXPECT_NE(text.find("result = \"x*/y\\x3C/script\\x3E\\x3C!--\";"), std::string::npos) << text;

    std::u16string out;
    // Hands over the tree below the cell instead of the cell. The writer answers such a node with
    // a fixed comment, so the output is still valid JavaScript.
    translator.writeSourceComment(out, cell->expression);
    EXPECT_EQ(utf16ToUtf8(out), "    /* BAD EXPR SOURCE, SHOULD BE A STATEMENT!!! */\r\n");
}

// A null result tells the caller that the expression has no client form. One part that cannot be
// translated makes the whole fail, even when it sits in a branch of a conditional that might not
// be taken.
TEST_F(TranslateTest, WhatTheClientCannotComputeAnswersNoText)
{
    struct Case {
        const char16_t* expression;
        int32_t target;
        bool javaScript40;
    };
    // The cases marked false fail for want of JavaScript 4.0: like and match need regular
    // expressions, and char and asc are refused as well, although the browser test translates both
    // with the flag set. The others fail even with it, because they need rows, values or state
    // that the client does not have.
    const Case cases[] = {
        {u"describe('reportflow.units') + s", RF_EXPR_TARGET_STRING, true},
        {u"s like 'a%'", RF_EXPR_TARGET_BOOLEAN, false},
        {u"match(s, '^a')", RF_EXPR_TARGET_BOOLEAN, false},
        {u"char(65)", RF_EXPR_TARGET_STRING, false},
        {u"asc(s)", RF_EXPR_TARGET_NUMBER, false},
        // A preceding row is not on the client.
        {u"n[-1] + 1", RF_EXPR_TARGET_NUMBER, true},
        // Nor does it hold the values as retrieved.
        {u"n.original * 2", RF_EXPR_TARGET_INTEGER, true},
        {u"sum(n for all)", RF_EXPR_TARGET_NUMBER, true},
        {u"first(s for all) + 'x'", RF_EXPR_TARGET_STRING, true},
        {u"currentrow()", RF_EXPR_TARGET_NUMBER, true},
        {u"if(n > 1, sum(n for all), 0)", RF_EXPR_TARGET_NUMBER, true},
    };
    for (const Case& c : cases) {
        RFValueCell* cell = compile(c.expression);
        ASSERT_NE(cell, nullptr);
        RFExprTranslator translator(report, c.javaScript40);
        EXPECT_EQ(answer(translator.translate(c.target, cell, u"result", nullptr)), "<failed>")
            << utf16ToUtf8(c.expression);
    }
}

// The counterpart of the replace with / +$/ used when regular expressions are available: the same
// comparison has to be reached by a function of the run time.
TEST_F(TranslateTest, WithoutJavaScript40AColumnEqualsAConstantThroughTheRightTrim)
{
    // The constant stands on the left here, yet the trim must still be applied to the column.
    RFValueCell* cell = compile(u"'ab  ' = s");
    ASSERT_NE(cell, nullptr);
    RFExprTranslator translator(report, false);
    std::vector<std::u16string> sections;
    const std::string text =
        answer(translator.translate(RF_EXPR_TARGET_BOOLEAN, cell, u"result", &sections));
    // The constant lost its blanks when it was translated, so 'ab  ' appears as "ab" and just the
    // column is trimmed at run time.
    EXPECT_NE(text.find("bool_temp1 = (RF_RightTrim(temp0) == \"ab\");"), std::string::npos)
        << text;
    // The call is of use only if the page includes the function, so its section has to be
    // requested.
    EXPECT_EQ(sections, std::vector<std::u16string>{u"RF_RightTrim"});
}

// A translator may be used again, even after a failure: neither the failed state nor the numbering
// carries over into the next call.
TEST_F(TranslateTest, EachTranslationStartsAfresh)
{
    // This one fails because it reads a preceding row. It is translated first so that anything it
    // leaves behind would spoil the second translation.
    RFValueCell* bad = compile(u"n[-1]");
    RFValueCell* good = compile(u"n + 1");
    ASSERT_TRUE(bad && good);
    RFExprTranslator translator(report, true);
    EXPECT_EQ(translator.translate(RF_EXPR_TARGET_NUMBER, bad, u"result", nullptr), nullptr);
    const std::string text =
        answer(translator.translate(RF_EXPR_TARGET_NUMBER, good, u"result", nullptr));
    // The counter starts again too.
    EXPECT_NE(text.find("var temp0 = "), std::string::npos) << text;
    EXPECT_NE(text.find(kIf), std::string::npos) << text;
}

// JavaScript's var belongs to the function and not to the block, so a name declared again in an
// inner branch would be the same variable and could overwrite a value still needed outside.
TEST_F(TranslateTest, NestedConditionalsNeverRepeatATemporary)
{
    // Both branches hold another conditional, and between them they need column reads, a following
    // row, a text comparison and a call that may answer null, each a source of temporaries.
    RFValueCell* cell = compile(u"if(n > 1, if(s = 'a', n, n[1]), if(isnull(s), 0, fact(n)))");
    ASSERT_NE(cell, nullptr);
    RFExprTranslator translator(report, true);
    const std::string text =
        answer(translator.translate(RF_EXPR_TARGET_NUMBER, cell, u"result", nullptr));
    ASSERT_NE(text, "<failed>");
    // The suffix may hold upper-case hexadecimal digits. Matching decimal digits alone would cut a
    // name such as temp1A to temp1 and report a repeat that is not there.
    const std::regex declaration("var ([a-z_]+[0-9A-F]+)");
    std::set<std::string> names;
    int declarations = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), declaration);
         it != std::sregex_iterator(); ++it) {
        names.insert((*it)[1]);
        ++declarations;
    }
    // Keeps the next check from passing on nothing: if the pattern matched no declaration, both
    // counts would be 0 and equal.
    EXPECT_GE(declarations, 8) << text;
    // The set merges equal names, so it is smaller than the count as soon as one is declared
    // twice.
    EXPECT_EQ(names.size(), static_cast<size_t>(declarations)) << text;
    // The outer condition takes the first number, and its comparison gets a later one under
    // another prefix from the same counter.
    EXPECT_TRUE(names.count("cond_temp0") && names.count("bool_temp2")) << text;
}

// Translation has to follow the tree downwards, so a very deep one must be refused with a null
// result before the stack runs out.
TEST_F(TranslateTest, ATreeTooDeepForTheClientFailsWithoutOverflowing)
{
    struct Case {
        int terms;
        bool translates;
    };
    // The limit lies somewhere between the two sizes; the test fixes that ordinary long sums still
    // work and extreme ones fail in order.
    for (const Case c : {Case{200, true}, Case{3000, false}}) {
        std::u16string text = u"n";
        // The first term is already there, so three terms give "n + 1 + 1". Addition groups from
        // the left, which puts each further term one level above the rest and makes the depth grow
        // with the count.
        for (int i = 1; i < c.terms; ++i)
            text += u" + 1";
        RFValueCell* cell = compile(text);
        // Compiling has to succeed for both sizes, so that a null below is the translator's
        // refusal and not the compiler's.
        ASSERT_NE(cell, nullptr);
        RFExprTranslator translator(report, true);
        EXPECT_EQ(translator.translate(RF_EXPR_TARGET_NUMBER, cell, u"result", nullptr) != nullptr,
            c.translates)
            << c.terms;
    }
}

}  // namespace

// The translated functions run in headless Chromium over the client rows of
// the report's data, with the client template's run time and the sections
// the translations ask for, and every answer matches the engine's own
// evaluation of the same expression for the same row (the engine is the
// oracle): one page runs the cases of a test, so the browser starts once
// per test.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <unistd.h>

#include "engine/api/item_operations.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/eval_support.h"
#include "engine/expr/expr_eval.h"
#include "tests/support/run_program.h"
#include "tests/web/js_translate_fixture.h"
#include "web/html/client_template.h"
#include "web/html/html_template_args.h"
#include "web/html/web_gen_args.h"

namespace {

using js_translate::TranslateTest;

// The client rows of the fixture's data, as the page's client object holds
// them: slot 0 the row's key and item status (row i has status i: none,
// modified, new, new and modified), then the columns.
constexpr char kClientRows[] = R"JS(
var values = [
    [4, "Lamp shade", new RF_DateClass(124, 2, 5), new RF_DatetimeClass(124, 2, 5, 10, 20, 30, 0),
        new RF_TimeClass(10, 20, 30, 0), 12.5],
    [-2.5, "  ab\"c", new RF_DateClass(123, 11, 31),
        new RF_DatetimeClass(123, 11, 31, 23, 59, 59, 0), new RF_TimeClass(23, 59, 59, 0), -1.25],
    [null, null, null, null, null, null],
    [0, "", new RF_DateClass(100, 1, 29), new RF_DatetimeClass(100, 1, 29, 0, 0, 0, 0),
        new RF_TimeClass(0, 0, 0, 0), 0]
];
var rf = {rows: [], rowCount: values.length, gobs: {}};
for (var i = 0; i < values.length; ++i)
    rf.rows.push([{rowId: "r" + i, itemStatus: i, colModified: []}].concat(values[i]));
rf.gobs.twice = {compute: function(ctx) {
    var n = ctx.rf.rows[ctx.row][1];
    return n == null ? null : n * 2;
}};
function part(v) { return v === undefined || v === null ? "-" : v; }
function show(v) {
    if (v === null || v === undefined)
        return "null";
    if (typeof v === "number")
        return "n:" + v;
    if (typeof v === "boolean")
        return "b:" + (v ? 1 : 0);
    if (typeof v === "object")
        return "t:" + [v.year, v.mon, v.day, v.hour, v.min, v.sec].map(part).join(",");
    return "s:" + encodeURIComponent(v);
}
)JS";

// Every case over every row: "case row answer" lines.
constexpr char kRunner[] = R"JS(
var lines = [];
for (var f = 0; f < functions.length; ++f) {
    for (var r = 0; r < rf.rows.length; ++r) {
        var answer;
        try {
            answer = show(functions[f]({rf: rf, row: r, currentText: ""}));
        } catch (e) {
            answer = "error:" + encodeURIComponent(e.message);
        }
        lines.push(f + " " + r + " " + answer);
    }
}
document.getElementById("out").textContent = lines.join("\n");
)JS";

// The page passes texts through encodeURIComponent, which writes the UTF-8 bytes of a character as
// %XX escapes. Undoing them byte by byte therefore gives UTF-8 that compares directly with what
// utf16ToUtf8 makes of the engine's text: "Lamp%20shade" becomes "Lamp shade", and a two-byte
// character arrives as two escapes.
std::string percentDecoded(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A percent sign starts an escape when two more characters follow it: in "%41" i is 0 and
        // 0 + 2 < 3 holds. With fewer left, the sign is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            // Moves to the second digit; the loop's own increment then steps past it.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The engine's answer in the page's notation.
std::string engineAnswer(RFReportRecord* report, const RFValueCell* cell, int32_t target, int row)
{
    // A compiled expression hangs below its cell; a plain constant has no tree there, and the cell
    // itself is the node to evaluate.
    const RFExprNode* node = cell->expression ? cell->expression : cell;
    // The row counts from 0, like the index the page's runner puts into exprCtx.row, so the two
    // answers belong to the same row.
    RFEvalContext context = rfReportEvalContext(report, row);
    char number[64];
    switch (target) {
    case RF_EXPR_TARGET_BOOLEAN: {
        // The result has three states: negative for null, 0 for false and any other value for
        // true. Null stays apart here and is matched with false later, in sameAnswer.
        const int16_t value = rfExprEvalBool(node, &context);
        return value < 0 ? "null" : value ? "b:1" : "b:0";
    }
    case RF_EXPR_TARGET_DATETIME: {
        ShDateTime v;
        rfExprEvalDateTime(&v, node, &context);
        // A date without a time and a time without a date are both legal answers, so the halves
        // are tested apart and the whole is null when both are missing. A bare date prints as
        // "t:124,2,5,-,-,-", the form the page's show() gives an object whose hour, min and sec
        // are undefined.
        const bool noDate = v.year == DT_NO_DATE;
        const bool noTime = v.hour == DT_NO_TIME;
        if (noDate && noTime)
            return "null";
        std::string answer = "t:";
        // The fields are printed as the engine holds them, with no conversion. The match thus
        // relies on both sides counting alike: years from 1900 and months from 0, so that
        // 2024-03-05 is 124,2,5 in the client rows.
        answer += noDate ? "-,-,-,"
                         : std::to_string(v.year) + "," + std::to_string(v.month) + "," +
                std::to_string(v.day) + ",";
        answer += noTime ? "-,-,-"
                         : std::to_string(v.hour) + "," + std::to_string(v.minute) + "," +
                std::to_string(v.second);
        return answer;
    }
    case RF_EXPR_TARGET_STRING: {
        // A null pointer stands for a null text; an empty text is a string object and answers
        // "s:", so the two stay distinct in the comparison.
        RFExprString* text = rfExprEvalString(node, &context);
        if (!text)
            return "null";
        // The characters are copied before the string goes back to the context's memory, as they
        // must not be read after the release.
        const std::string answer = "s:" + utf16ToUtf8(text->text);
        rfExprReleaseString(context.memory, text);
        return answer;
    }
    default: {
        long double value = 0;
        // Decimal results, such as those of the amount column, have an evaluator and a null test
        // of their own. They are brought to a double afterwards because the page computes with
        // JavaScript numbers.
        if (rfExprResultType(node) == RFT_DECIMAL) {
            ShDecimal decimal;
            rfExprEvalDecimal(&decimal, node, &context);
            if (rfEvalIsNullDecimal(decimal))
                return "null";
            double d = 0;
            shDecToDouble(&d, &decimal);
            value = d;
        } else {
            value = rfExprEvalNumber(node, &context);
            if (rfIsNullNumber(value))
                return "null";
        }
        // The translator wraps a number for the integer target in Math.trunc, so the engine's
        // value is cut toward zero as well: n * 3 in the row with -2.5 is -7.5 and becomes -7,
        // where rounding down would give -8.
        if (target == RF_EXPR_TARGET_INTEGER)
            value = std::trunc(value);
        // Seventeen significant digits are enough to carry a double through text and back
        // unchanged, so printing adds no error of its own to the comparison.
        std::snprintf(number, sizeof(number), "n:%.17Lg", value);
        return number;
    }
    }
}

// Whether the page's answer is the engine's: numbers within rounding, a
// null boolean as false.
bool sameAnswer(const std::string& engine, const std::string& page)
{
    // The tolerance is relative for large numbers and absolute for small ones: 1e-9 for values up
    // to 1, about 0.02 for a date number such as 20240305. A NaN on either side makes the
    // comparison false, so it cannot pass as a match.
    if (engine.rfind("n:", 0) == 0 && page.rfind("n:", 0) == 0) {
        const double a = std::strtod(engine.c_str() + 2, nullptr);
        const double b = std::strtod(page.c_str() + 2, nullptr);
        return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a));
    }
    // Texts must agree exactly, blanks included. Decoding happens only for this prefix, since the
    // other answers hold no escapes to compare.
    if (page.rfind("s:", 0) == 0)
        return engine == "s:" + percentDecoded(page.substr(2));
    // A test on a null operand is null to the engine, while the translated comparison sets its
    // temporary to false. For 1 / n > 1 with n = 0 the engine may answer "null" and the page
    // "b:0", and both orders of the pair are accepted.
    if (engine == "null" || engine == "b:0")
        return page == "b:0" || page == "null";
    // What is left needs equal text: a true boolean, or the six fields of a date and time. An
    // "error:" answer from a function that threw also fails, because the engine's notation has no
    // such prefix.
    return engine == page;
}

// One expression and the kind of value wanted from it. The same target steers the translation and
// the engine's evaluation, so both sides convert their result alike.
struct Probe {
    const char16_t* expression;
    int32_t target;
};

// Adds a browser page to the report of the base fixture. A test hands its probes to runAndCompare,
// which translates them, builds the page and checks it against the report set up here; the probes
// of one call share a single browser run.
class TranslateInBrowser : public TranslateTest {
protected:
    void SetUp() override
    {
        // Comes first because it loads the report whose rows are changed next.
        TranslateTest::SetUp();
        // Gives the engine's rows the statuses the client rows carry as itemStatus. Rows count
        // from 1 here and column 0 addresses the row itself, so row 1 gets status 0 and row 4 gets
        // status 3. Without this, isrowmodified() and isrownew() would be asked about different
        // data on the two sides.
        for (int32_t row = 1; row <= js_translate::kRows; ++row)
            ASSERT_EQ(rfCtlSetItemStatus(report, row, 0, row - 1, RF_BUFFER_PRIMARY), 0);
        // The process id and the test's name keep test processes that run side by side from
        // sharing a page or a browser profile.
        dir_ = std::filesystem::temp_directory_path() /
            ("js_translate_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a directory left by an interrupted run is emptied
        // before use.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        // The test framework calls this after a failed assertion too, so the page and the
        // browser's profile go away in that case as well; the page's DOM is in the failure message
        // where it is needed.
        std::filesystem::remove_all(dir_);
        TranslateTest::TearDown();
    }

    // Translates every probe, runs them in one page and compares each
    // answer with the engine's.
    void runAndCompare(const std::vector<Probe>& probes, bool javaScript40 = true)
    {
        std::string functions = "var functions = [];\n";
        std::vector<RFValueCell*> cells;
        // The client rows build dates and times whether or not a probe does, so the classes for
        // them have to be in the page even if no translation asks. The translations append their
        // own sections to this list, repeats included.
        std::vector<std::u16string> sections = {u"CommonClass", u"DatetimeManagement"};
        for (size_t i = 0; i < probes.size(); ++i) {
            RFValueCell* cell = compile(probes[i].expression);
            ASSERT_NE(cell, nullptr);
            cells.push_back(cell);
            // Each probe gets its own translator, and the body is turned into UTF-8 while that
            // translator still exists.
            RFExprTranslator translator(report, javaScript40);
            const char16_t* body =
                translator.translate(probes[i].target, cell, u"result", &sections);
            ASSERT_NE(body, nullptr) << utf16ToUtf8(probes[i].expression);
            // The statements read exprCtx and assign to the name handed to translate, so the
            // wrapper has to supply both under exactly these names. Functions are pushed in probe
            // order, which makes the case number printed by the runner an index into probes.
            functions += "functions.push(function(exprCtx) {\r\n    var result;\r\n" +
                utf16ToUtf8(body) + "    return result;\r\n});\n";
        }
        // Every section once, in the order first asked for.
        RFWebGenArgs gen(report);
        RFHTMLTemplateArgs args(&gen);
        std::string runtime;
        std::set<std::u16string> included;
        for (const std::u16string& section : sections) {
            if (!included.insert(section).second)
                continue;
            // Starts as an empty buffer, so that a section which expands to nothing shows as a
            // null pointer in the assertion below. The text is copied out by its length and the
            // buffer freed before the next section.
            ShStrBuf out{};
            rfExpandClientSection(section.c_str(), &out, &args);
            ASSERT_NE(out.buffer, nullptr) << utf16ToUtf8(section);
            runtime += utf16ToUtf8(std::u16string_view(out.buffer, out.length)) + "\n";
            shStrBufFree(&out);
        }
        const std::filesystem::path page = dir_ / "page.html";
        // The order matters: the run time defines the classes the client rows construct, and the
        // runner needs the rows and the functions. The pre element stands before the script so
        // that the script can find it. The stream is a temporary, so the file is written and
        // closed before the browser starts.
        std::ofstream(page) << "<!DOCTYPE html><html><head><title>t</title></head><body>"
                               "<pre id=\"out\">not run</pre><script>"
                            << runtime << kClientRows << functions << kRunner
                            << "</script></body></html>\n";
        std::string dom;
        // The page runs its script on loading and --dump-dom then prints the resulting document,
        // which is how the answers get back. The profile lies in the test's directory, apart from
        // any other Chromium session.
        ASSERT_EQ(runProgram({"chromium", "--headless", "--no-sandbox", "--disable-gpu",
                                 "--user-data-dir=" + (dir_ / "profile").string(), "--dump-dom",
                                 "file://" + page.string()},
                      &dom),
            0);
        // The first match is the element itself, because it precedes the script. If it is missing,
        // the second search starts at npos and finds nothing either, and the assertion prints the
        // whole document.
        const size_t start = dom.find("<pre id=\"out\">");
        const size_t end = dom.find("</pre>", start);
        ASSERT_TRUE(start != std::string::npos && end != std::string::npos) << dom;
        // The 14 is the length of the opening tag. The answers need no HTML unescaping, as
        // encodeURIComponent leaves no angle bracket or ampersand in them.
        std::istringstream lines(dom.substr(start + 14, end - start - 14));
        std::map<std::pair<size_t, int>, std::string> answers;
        size_t f = 0;
        int r = 0;
        std::string answer;
        // Splitting at white space works because blanks inside a text are encoded and an empty
        // text still reads as "s:".
        while (lines >> f >> r >> answer)
            answers[{f, r}] = answer;
        // If the script did not run, the element still says "not run", nothing parses as a number
        // and the count is 0. The check also guarantees that the lookups below find an entry for
        // each pair; four probes need 16 answers.
        ASSERT_EQ(answers.size(), probes.size() * js_translate::kRows) << dom;
        for (size_t i = 0; i < probes.size(); ++i) {
            for (int row = 0; row < js_translate::kRows; ++row) {
                const std::string engine = engineAnswer(report, cells[i], probes[i].target, row);
                const std::string client = answers[{i, row}];
                // A mismatch does not stop the loop, so one run reports all the cases that differ.
                EXPECT_TRUE(sameAnswer(engine, client))
                    << utf16ToUtf8(probes[i].expression) << " row " << row << ": engine " << engine
                    << ", page " << client;
            }
        }
    }

    // Holds page.html and the browser's profile; made in SetUp and removed in TearDown.
    std::filesystem::path dir_;
};

TEST_F(TranslateInBrowser, NumbersTextsAndTestsAnswerAsTheEngineDoes)
{
    // No expected values are listed, since the engine supplies them. With n = 4, -n ^ 2 is 16 or
    // -16 depending on what binds first, and n / (n - 4) divides by zero. The rows also matter for
    // s[1] and n[1]: the last row has no following row, and the second is followed by nulls. Two
    // separate evaluations of rand can agree only where its argument leaves a single value, hence
    // rand(1).
    runAndCompare({
        {u"n + 1", RF_EXPR_TARGET_NUMBER},
        {u"n * 2 - n / 4", RF_EXPR_TARGET_NUMBER},
        // A quotient by zero is null, also inside a test.
        {u"n / (n - 4) + 1", RF_EXPR_TARGET_NUMBER},
        {u"1 / n", RF_EXPR_TARGET_NUMBER},
        {u"1 / n > 1", RF_EXPR_TARGET_BOOLEAN},
        {u"sqrt(n) + log(n) + mod(1, n)", RF_EXPR_TARGET_NUMBER},
        {u"n ^ 0.5 + exp(n * 1000)", RF_EXPR_TARGET_NUMBER},
        {u"rand(1)", RF_EXPR_TARGET_NUMBER},
        {u"-n ^ 2", RF_EXPR_TARGET_NUMBER},
        {u"abs(n) + ceiling(n) + int(n)", RF_EXPR_TARGET_NUMBER},
        {u"mod(n, 3)", RF_EXPR_TARGET_NUMBER},
        {u"sqrt(abs(n)) + exp(1) + log(2) + cos(0) + pi(1)", RF_EXPR_TARGET_NUMBER},
        {u"n * 3", RF_EXPR_TARGET_INTEGER},
        {u"amount * 2", RF_EXPR_TARGET_NUMBER},
        {u"len(s)", RF_EXPR_TARGET_NUMBER},
        {u"pos(s, 'a')", RF_EXPR_TARGET_NUMBER},
        {u"pos(s, 'a', 5)", RF_EXPR_TARGET_NUMBER},
        {u"pos(s, 'zz')", RF_EXPR_TARGET_NUMBER},
        {u"lastpos(s, 'a')", RF_EXPR_TARGET_NUMBER},
        {u"lastpos(s, 'a', 4)", RF_EXPR_TARGET_NUMBER},
        {u"pos(s, '') + lastpos(s, '')", RF_EXPR_TARGET_NUMBER},
        {u"pos(s, 'a', -3) + pos(s, 'a', 100)", RF_EXPR_TARGET_NUMBER},
        {u"number(s)", RF_EXPR_TARGET_NUMBER},
        {u"pos(s, s[1]) + lastpos(s, s[1])", RF_EXPR_TARGET_NUMBER},
        {u"asc(s)", RF_EXPR_TARGET_NUMBER},
        {u"char(66) + left(s, -1) + right(s, 100)", RF_EXPR_TARGET_STRING},
        {u"string(n / 8)", RF_EXPR_TARGET_STRING},
        {u"string(n / 10 + 0.2)", RF_EXPR_TARGET_STRING},
        {u"year(d) * 10000 + month(d) * 100 + day(d)", RF_EXPR_TARGET_NUMBER},
        {u"hour(dt) * 3600 + minute(t) * 60 + second(t)", RF_EXPR_TARGET_NUMBER},
        {u"getrow() * 10", RF_EXPR_TARGET_NUMBER},
        {u"n[1] + n", RF_EXPR_TARGET_NUMBER},
        {u"twice + 1", RF_EXPR_TARGET_NUMBER},
        {u"if(n > 0, n, 0)", RF_EXPR_TARGET_NUMBER},
        {u"if(isnull(s), 1, if(len(s) = 0, 2, 3))", RF_EXPR_TARGET_NUMBER},
        {u"if(n > 0, n, n[1])", RF_EXPR_TARGET_NUMBER},
        {u"s + 'x'", RF_EXPR_TARGET_STRING},
        {u"upper(s) + lower(s)", RF_EXPR_TARGET_STRING},
        {u"left(s, 3)", RF_EXPR_TARGET_STRING},
        {u"string(n)", RF_EXPR_TARGET_STRING},
        {u"s + string(n)", RF_EXPR_TARGET_STRING},
        {u"if(n > 0, s, 'neg')", RF_EXPR_TARGET_STRING},
        {u"'a\"b\\c~nd</script>' + s", RF_EXPR_TARGET_STRING},
        {u"s[1]", RF_EXPR_TARGET_STRING},
        {u"n > 0", RF_EXPR_TARGET_BOOLEAN},
        // Numbers within the report's tolerance are equal.
        {u"n / 10 + 0.2 = 0.6", RF_EXPR_TARGET_BOOLEAN},
        {u"n / 10 + 0.2 <> 0.6 or n / 10 + 0.2 > 0.6", RF_EXPR_TARGET_BOOLEAN},
        {u"n / 10 + 0.2 <= 0.6 and n / 10 + 0.2 >= 0.6", RF_EXPR_TARGET_BOOLEAN},
        {u"n < 0 or n <= -2.5", RF_EXPR_TARGET_BOOLEAN},
        {u"upper(s) = 'LAMP SHADE'", RF_EXPR_TARGET_BOOLEAN},
        {u"n > 0 and s <> ''", RF_EXPR_TARGET_BOOLEAN},
        {u"not (n >= 4)", RF_EXPR_TARGET_BOOLEAN},
        {u"isnull(n)", RF_EXPR_TARGET_BOOLEAN},
        {u"isnull(s) or n < 0", RF_EXPR_TARGET_BOOLEAN},
        {u"s < s[1]", RF_EXPR_TARGET_BOOLEAN},
        // Texts compare by the locale without the white space at their
        // ends; a column equals a constant up to blanks at the end.
        {u"s <> s[1] + ' '", RF_EXPR_TARGET_BOOLEAN},
        {u"s < 'b'", RF_EXPR_TARGET_BOOLEAN},
        {u"lower(s) >= 'LAMP'", RF_EXPR_TARGET_BOOLEAN},
        {u"s = 'Lamp shade  '", RF_EXPR_TARGET_BOOLEAN},
        {u"'Lamp shade' = s", RF_EXPR_TARGET_BOOLEAN},
        {u"s = 'ab\"c'", RF_EXPR_TARGET_BOOLEAN},
        {u"getrow() = 2", RF_EXPR_TARGET_BOOLEAN},
        {u"isrowmodified()", RF_EXPR_TARGET_BOOLEAN},
        {u"isrownew() and not isrowmodified()", RF_EXPR_TARGET_BOOLEAN},
    });
}

TEST_F(TranslateInBrowser, SupportFunctionsAndDatesAnswerAsTheEngineDoes)
{
    // The rows put values on the edges: n between 0 and 4 meets both bounds, and relativedate(d,
    // 1) crosses a year's end from 2023-12-31 and a leap day from 2000-02-29. In 'L!%%' the first
    // percent sign is a literal one and the second the wildcard, so "Lamp shade" must not match.
    runAndCompare({
        {u"fact(abs(int(n)))", RF_EXPR_TARGET_NUMBER},
        {u"logten(100) + sign(n)", RF_EXPR_TARGET_NUMBER},
        {u"truncate(n / 3, 2) + round(n / 3, 2)", RF_EXPR_TARGET_NUMBER},
        {u"number('12.5') + integer('7') + n", RF_EXPR_TARGET_NUMBER},
        // A whole number's text in the type's range; out of range or no
        // number 0, a number that is no whole one null.
        {u"integer(' 7 ')", RF_EXPR_TARGET_NUMBER},
        {u"integer('7.9')", RF_EXPR_TARGET_NUMBER},
        {u"integer('abc')", RF_EXPR_TARGET_NUMBER},
        {u"integer('40000')", RF_EXPR_TARGET_NUMBER},
        {u"long('40000') + long('-2147483648')", RF_EXPR_TARGET_NUMBER},
        {u"daynumber(d) + daysafter(d, 2024-03-10)", RF_EXPR_TARGET_NUMBER},
        {u"secondsafter(t, 23:59:59)", RF_EXPR_TARGET_NUMBER},
        {u"year(relativedate(d, 30)) * 100 + month(relativedate(d, 30))", RF_EXPR_TARGET_NUMBER},
        {u"mid(s, 2, 3) + '|' + mid(s, 3) + '|' + right(s, 2)", RF_EXPR_TARGET_STRING},
        {u"replace(s, 2, 2, 'XY')", RF_EXPR_TARGET_STRING},
        {u"mid(s, 0, 2) + '|' + mid(s, -1, 2)", RF_EXPR_TARGET_STRING},
        {u"fill('ab', 5) + space(2) + s", RF_EXPR_TARGET_STRING},
        {u"lefttrim(s) + '|' + righttrim(s) + '|' + trim(s)", RF_EXPR_TARGET_STRING},
        {u"wordcap('the lamp shade')", RF_EXPR_TARGET_STRING},
        {u"dayname(d)", RF_EXPR_TARGET_STRING},
        {u"n in (4, 0)", RF_EXPR_TARGET_BOOLEAN},
        {u"s in ('Lamp shade', '')", RF_EXPR_TARGET_BOOLEAN},
        {u"n between 0 and 4", RF_EXPR_TARGET_BOOLEAN},
        // Dates and times compare through the client's compare functions.
        {u"d in (2024-03-10, 2024-01-02)", RF_EXPR_TARGET_BOOLEAN},
        {u"d between 2024-01-01 and 2024-06-30", RF_EXPR_TARGET_BOOLEAN},
        {u"t in (10:00:00, 23:59:59)", RF_EXPR_TARGET_BOOLEAN},
        {u"t between 09:00:00 and 12:00:00", RF_EXPR_TARGET_BOOLEAN},
        // Display formats go through the client's format functions.
        {u"string(n, '#,##0.00')", RF_EXPR_TARGET_STRING},
        {u"string(s, '(@@@)')", RF_EXPR_TARGET_STRING},
        {u"s like 'L%'", RF_EXPR_TARGET_BOOLEAN},
        {u"s like '%a_'", RF_EXPR_TARGET_BOOLEAN},
        {u"match(s, '^L')", RF_EXPR_TARGET_BOOLEAN},
        {u"isnumber('12') and not isnumber(s)", RF_EXPR_TARGET_BOOLEAN},
        {u"isdate('2024-01-02') and istime('10:00:00')", RF_EXPR_TARGET_BOOLEAN},
        {u"d > 2024-01-01", RF_EXPR_TARGET_BOOLEAN},
        {u"dt >= 2023-12-31 23:59:59", RF_EXPR_TARGET_BOOLEAN},
        {u"t < 12:00:00", RF_EXPR_TARGET_BOOLEAN},
        {u"d", RF_EXPR_TARGET_DATETIME},
        {u"relativedate(d, 1)", RF_EXPR_TARGET_DATETIME},
        {u"date(2024, 2, 29)", RF_EXPR_TARGET_DATETIME},
        {u"datetime(d, t)", RF_EXPR_TARGET_DATETIME},
        {u"datetime(relativedate(d, 1))", RF_EXPR_TARGET_DATETIME},
        {u"if(n > 0, d, 2000-01-01)", RF_EXPR_TARGET_DATETIME},
        {u"date(dt)", RF_EXPR_TARGET_DATETIME},
        {u"time(dt)", RF_EXPR_TARGET_DATETIME},
        {u"relativetime(10:00:00, 90)", RF_EXPR_TARGET_DATETIME},
        // A time past the day's end is none.
        {u"relativetime(t, 86400)", RF_EXPR_TARGET_DATETIME},
        {u"relativetime(t, -86400)", RF_EXPR_TARGET_DATETIME},
        {u"date('2024-05-06')", RF_EXPR_TARGET_DATETIME},
        {u"if(isnull(n), 'none', 'n=' + string(n))", RF_EXPR_TARGET_STRING},
        {u"string(amount) + '|' + string(abs(amount) * -1)", RF_EXPR_TARGET_STRING},
        {u"upper(left(s, 1)) + mid(s, 2)", RF_EXPR_TARGET_STRING},
        {u"getrow() + rowcount()", RF_EXPR_TARGET_NUMBER},
        {u"not isnull(d) and year(d) > 2000 and len(trim(s)) > 3", RF_EXPR_TARGET_BOOLEAN},
        {u"if(d > 2024-01-01, dt, datetime(2000-01-01, 12:00:00))", RF_EXPR_TARGET_DATETIME},
        {u"datetime('2024-05-06 10:11:12')", RF_EXPR_TARGET_DATETIME},
        {u"time('10:11:12')", RF_EXPR_TARGET_DATETIME},
        {u"s like 'L!%%' escape '!'", RF_EXPR_TARGET_BOOLEAN},
    });
}

// Without JavaScript 4.0 (no regular expressions) a string column's
// equality with a constant goes through the client's right trim.
TEST_F(TranslateInBrowser, WithoutJavaScript40TextsStillCompareAsTheEngineDoes)
{
    // The flag changes what the translator writes, not the browser that runs it. The second and
    // third probes differ in the blanks before ab"c: trimming on the right must leave those in
    // place, or the row that holds them would wrongly equal the shorter constant.
    runAndCompare(
        {
            {u"s = 'Lamp shade  '", RF_EXPR_TARGET_BOOLEAN},
            {u"'  ab\"c' = s", RF_EXPR_TARGET_BOOLEAN},
            {u"s = 'ab\"c'", RF_EXPR_TARGET_BOOLEAN},
            {u"s <> s[1] and s > 'B'", RF_EXPR_TARGET_BOOLEAN},
        },
        false);
}

}  // namespace

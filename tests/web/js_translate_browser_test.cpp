// The translated functions run in headless Chromium over the client rows of
// the report's data, and every answer matches the engine's own evaluation
// of the same expression for the same row (the engine is the oracle): one
// page runs every case, so the browser starts once.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include "engine/expr/eval_support.h"
#include "engine/expr/expr_eval.h"
#include "tests/support/run_program.h"
#include "tests/web/js_translate_fixture.h"

namespace {

using js_translate::TranslateTest;

// The client rows of the fixture's data, as the page's client object holds
// them: slot 0 the row's status and retrieved values, then the columns.
constexpr char kClientRows[] = R"JS(
function dateOf(y, m, d) { return {year: y - 1900, mon: m - 1, day: d}; }
function datetimeOf(y, m, d, h, mi, s) {
    return {year: y - 1900, mon: m - 1, day: d, hour: h, min: mi, sec: s};
}
function timeOf(h, mi, s) { return {hour: h, min: mi, sec: s}; }
var values = [
    [4, "Lamp shade", dateOf(2024, 3, 5), datetimeOf(2024, 3, 5, 10, 20, 30),
        timeOf(10, 20, 30), 12.5],
    [-2.5, "  ab\"c", dateOf(2023, 12, 31), datetimeOf(2023, 12, 31, 23, 59, 59),
        timeOf(23, 59, 59), -1.25],
    [null, null, null, null, null, null],
    [0, "", dateOf(2000, 2, 29), datetimeOf(2000, 2, 29, 0, 0, 0), timeOf(0, 0, 0), 0]
];
var rf = {rows: [], rowCount: values.length, gobs: {}};
for (var i = 0; i < values.length; ++i)
    rf.rows.push([{itemStatus: 0, original: [null].concat(values[i])}].concat(values[i]));
rf.gobs.twice = {compute: function(ctx) {
    var n = ctx.rf.rows[ctx.row][1];
    return n == null ? null : n * 2;
}};
function show(v) {
    if (v === null || v === undefined)
        return "null";
    if (typeof v === "number")
        return "n:" + v;
    if (typeof v === "boolean")
        return "b:" + (v ? 1 : 0);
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

std::string percentDecoded(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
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
    const RFExprNode* node = cell->expression ? cell->expression : cell;
    RFEvalContext context = rfReportEvalContext(report, row);
    char number[64];
    switch (target) {
    case RF_EXPR_TARGET_BOOLEAN: {
        const int16_t value = rfExprEvalBool(node, &context);
        return value < 0 ? "null" : value ? "b:1" : "b:0";
    }
    case RF_EXPR_TARGET_STRING: {
        RFExprString* text = rfExprEvalString(node, &context);
        if (!text)
            return "null";
        const std::string answer = "s:" + utf16ToUtf8(text->text);
        rfExprReleaseString(context.memory, text);
        return answer;
    }
    default: {
        long double value = 0;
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
        if (target == RF_EXPR_TARGET_INTEGER)
            value = std::trunc(value);
        std::snprintf(number, sizeof(number), "n:%.17Lg", value);
        return number;
    }
    }
}

// Whether the page's answer is the engine's: numbers within rounding, a
// null boolean as false.
bool sameAnswer(const std::string& engine, const std::string& page)
{
    if (engine.rfind("n:", 0) == 0 && page.rfind("n:", 0) == 0) {
        const double a = std::strtod(engine.c_str() + 2, nullptr);
        const double b = std::strtod(page.c_str() + 2, nullptr);
        return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a));
    }
    if (page.rfind("s:", 0) == 0)
        return engine == "s:" + percentDecoded(page.substr(2));
    if (engine == "null" || engine == "b:0")
        return page == "b:0" || page == "null";
    return engine == page;
}

struct Probe {
    const char16_t* expression;
    int32_t target;
};

class TranslateInBrowser : public TranslateTest {
protected:
    void SetUp() override
    {
        TranslateTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() /
            ("js_translate_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir_);
        TranslateTest::TearDown();
    }

    // Translates every probe, runs them in one page and compares each
    // answer with the engine's.
    void runAndCompare(const std::vector<Probe>& probes)
    {
        std::string functions = "var functions = [];\n";
        std::vector<RFValueCell*> cells;
        for (size_t i = 0; i < probes.size(); ++i) {
            RFValueCell* cell = compile(probes[i].expression);
            ASSERT_NE(cell, nullptr);
            cells.push_back(cell);
            RFExprTranslator translator(report, true);
            const char16_t* body = translator.translate(probes[i].target, cell, u"result", nullptr);
            ASSERT_NE(body, nullptr) << utf16ToUtf8(probes[i].expression);
            functions += "functions.push(function(exprCtx) {\r\n    var result;\r\n" +
                utf16ToUtf8(body) + "    return result;\r\n});\n";
        }
        const std::filesystem::path page = dir_ / "page.html";
        std::ofstream(page) << "<!DOCTYPE html><html><head><title>t</title></head><body>"
                               "<pre id=\"out\">not run</pre><script>"
                            << kClientRows << functions << kRunner << "</script></body></html>\n";
        std::string dom;
        ASSERT_EQ(runProgram({"chromium", "--headless", "--no-sandbox", "--disable-gpu",
                                 "--user-data-dir=" + (dir_ / "profile").string(), "--dump-dom",
                                 "file://" + page.string()},
                      &dom),
            0);
        const size_t start = dom.find("<pre id=\"out\">");
        const size_t end = dom.find("</pre>", start);
        ASSERT_TRUE(start != std::string::npos && end != std::string::npos) << dom;
        std::istringstream lines(dom.substr(start + 14, end - start - 14));
        std::map<std::pair<size_t, int>, std::string> answers;
        size_t f = 0;
        int r = 0;
        std::string answer;
        while (lines >> f >> r >> answer)
            answers[{f, r}] = answer;
        ASSERT_EQ(answers.size(), probes.size() * js_translate::kRows) << dom;
        for (size_t i = 0; i < probes.size(); ++i) {
            for (int row = 0; row < js_translate::kRows; ++row) {
                const std::string engine = engineAnswer(report, cells[i], probes[i].target, row);
                const std::string client = answers[{i, row}];
                EXPECT_TRUE(sameAnswer(engine, client))
                    << utf16ToUtf8(probes[i].expression) << " row " << row << ": engine " << engine
                    << ", page " << client;
            }
        }
    }

    std::filesystem::path dir_;
};

TEST_F(TranslateInBrowser, NumbersTextsAndTestsAnswerAsTheEngineDoes)
{
    runAndCompare({
        {u"n + 1", RF_EXPR_TARGET_NUMBER},
        {u"n * 2 - n / 4", RF_EXPR_TARGET_NUMBER},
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
        {u"upper(s) = 'LAMP SHADE'", RF_EXPR_TARGET_BOOLEAN},
        {u"n > 0 and s <> ''", RF_EXPR_TARGET_BOOLEAN},
        {u"not (n >= 4)", RF_EXPR_TARGET_BOOLEAN},
        {u"isnull(n)", RF_EXPR_TARGET_BOOLEAN},
        {u"isnull(s) or n < 0", RF_EXPR_TARGET_BOOLEAN},
        {u"s < s[1]", RF_EXPR_TARGET_BOOLEAN},
        {u"getrow() = 2", RF_EXPR_TARGET_BOOLEAN},
    });
}

}  // namespace

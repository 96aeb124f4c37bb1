// Expressions compiled from their text and evaluated: the compiler's trees
// and the evaluators agree on every kind they share.

#include <cstdio>

#include "engine/base/report_record.h"
#include "engine/expr/expr_eval.h"
#include "tests/engine/expr/expr_fixture.h"

namespace {

// Cuts each 16-bit unit down to one char, which keeps ASCII text intact.
std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Takes an expression from source text to a printed value: it compiles the text, asks the tree for
// its result type, calls the evaluator for that type and formats the answer. Because every outcome
// becomes a string, one table can hold numbers, booleans, strings, dates, decimals and nulls, and
// a compile error shows up as a plain mismatch.
class EvalCompiled : public ExprFixture {
protected:
    RFReportRecord report{};
    RFEvalContext eval{};

    void SetUp() override
    {
        // The base set-up runs before context is copied, since the report takes the pointer as it
        // is at that moment.
        ExprFixture::SetUp();
        report.context = context;
        eval.report = &report;
    }

    // The value of the expression as text: "null" for no value,
    // "error: ..." when it does not compile.
    std::string value(const std::u16string& source)
    {
        RFValueCell* cell = compile(source, RFK_CELL_ANY);
        if (!cell)
            return "error: " + narrow(errorText());
        // A cell without an expression is itself the node to evaluate.
        const RFExprNode* node = cell->expression ? cell->expression : cell;
        std::string out;
        char buffer[64];
        switch (rfExprResultType(node)) {
        case RFT_NUMBER: {
            long double v = rfExprEvalNumber(node, &eval);
            // Null is a special number value, so it has to be tested before formatting.
            if (rfIsNullNumber(v)) {
                out = "null";
            } else {
                // Fifteen significant digits hide binary noise, and %g drops trailing zeros: 170!,
                // about 7.257415615307999e306, prints as 7.257415615308e+306.
                std::snprintf(buffer, sizeof buffer, "%.15g", static_cast<double>(v));
                out = buffer;
            }
            break;
        }
        case RFT_BOOLEAN:
            out = rfExprEvalBool(node, &eval) ? "true" : "false";
            break;
        case RFT_STRING: {
            RFExprString* s = rfExprEvalString(node, &eval);
            // The quotes keep an empty string, '', apart from null. The text is copied here
            // because the string is released next.
            out = s ? "'" + narrow(s->text) + "'" : "null";
            rfExprReleaseString(context, s);
            break;
        }
        case RFT_DATE:
        case RFT_TIME: {
            ShDateTime v;
            rfExprEvalDateTime(&v, node, &eval);
            // Null means that both halves are missing; a lone date or a lone time prints its own
            // half.
            if (v.year == DT_NO_DATE && v.hour == DT_NO_TIME) {
                out = "null";
                break;
            }
            if (v.year != DT_NO_DATE) {
                // The year is held as an offset from 1900 and the month from zero, so February
                // 2024 is 124 and 1.
                std::snprintf(
                    buffer, sizeof buffer, "%04d-%02d-%02d", v.year + 1900, v.month + 1, v.day);
                out = buffer;
            }
            if (v.hour != DT_NO_TIME) {
                // The separating blank is added only when a date was written before.
                std::snprintf(buffer, sizeof buffer, "%s%02d:%02d:%02d", out.empty() ? "" : " ",
                    v.hour, v.minute, v.second);
                out += buffer;
            }
            break;
        }
        case RFT_DECIMAL: {
            ShDecimal v;
            rfExprEvalDecimal(&v, node, &eval);
            WCHAR text[SHDEC_TEXT_SIZE];
            // The D suffix tells a decimal from a number with the same digits.
            out = (v.flags & SHDEC_NULL) ? "null" : narrow(shDecToAscii(text, &v)) + "D";
            break;
        }
        default:
            out = "type " + std::to_string(rfExprResultType(node));
        }
        // The cell goes last, since node points at it or at its expression.
        release(cell);
        return out;
    }
};

TEST_F(EvalCompiled, ExamplesFromText)
{
    struct Case {
        const char16_t* source;
        const char* expected;
    };
    // In source text a doubled tilde stands for one, so 'a~~%b' reaches LIKE as a~%b. Positions
    // count from 1: replace at 2 for 3 characters removes "bcd", and pos from 4 finds the second
    // "c" at 6. Adding 30 seconds to 23:59:30 would reach midnight, which gives null and does not
    // wrap.
    const Case cases[] = {
        {u"round(2.5, 0)", "3"},
        {u"round(-2.5, 0)", "-3"},
        {u"round(1.005, 2)", "1.01"},
        {u"truncate(-1.99, 1)", "-1.9"},
        {u"int(-0.5)", "-1"},
        {u"(-8)^(1/3)", "-2"},
        {u"(-8)^0.5", "null"},
        {u"fact(0)", "1"},
        {u"fact(170)", "7.257415615308e+306"},
        {u"long('12.5')", "null"},
        {u"long('abc')", "0"},
        {u"rgb(256, 0, 0)", "0"},
        {u"1/0", "null"},
        {u"mod(1, 0)", "null"},
        {u"if(1 > 0, 1, 2) + len('abc')", "4"},
        {u"' abc ' = 'abc'", "true"},
        {u"'a' between 'A' and 'Z'", "false"},
        {u"'a%b' like 'a~~%b' escape '~~'", "true"},
        {u"'abc' like '%_c'", "true"},
        {u"0.1 + 0.2 = 0.3", "true"},
        {u"0.1 + 0.2 <> 0.3", "false"},
        {u"2 in (1, 2, 3)", "true"},
        {u"not (2 in (1, 3))", "true"},
        {u"replace('abcdef', 2, 3, 'X')", "'aXef'"},
        {u"pos('abcabc', 'c', 4)", "6"},
        {u"lastpos('abcabc', 'bc')", "5"},
        {u"fill('ab', 5)", "'ababa'"},
        {u"wordcap('hELLO wORLD')", "'Hello World'"},
        {u"mid('abcdef', 0, 2)", "'ab'"},
        {u"space(0)", "''"},
        {u"'ab' + string(5)", "'ab5'"},
        {u"upper('abc') + lower('DEF')", "'ABCdef'"},
        {u"date(2024, 2, 30)", "null"},
        {u"date(2024, 2, 29)", "2024-02-29"},
        {u"relativetime(time('23:59:30'), 29)", "23:59:59"},
        {u"relativetime(time('23:59:30'), 30)", "null"},
        {u"daysafter(date('2024-03-01'), date('2024-02-28'))", "-2"},
        {u"secondsafter(time('10:00:00.900'), time('10:00:01.100'))", "1"},
        {u"year(relativedate(date('2023-12-31'), 1))", "2024"},
        {u"string(date('2024-05-01'), 'yyyy-mm-dd')", "'2024-05-01'"},
        {u"dec('1.10') + dec('2.205')", "3.305D"},
        {u"dec('1') / dec('0')", "null"},
        {u"case(3 when 1, 2 then 'low' when 3 to 5 then 'mid' else 'high')", "'mid'"},
        {u"case(11 when 1 then 1 when is > 10 then 2 else 3)", "2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value(c.source), c.expected) << narrow(c.source);
}

}  // namespace

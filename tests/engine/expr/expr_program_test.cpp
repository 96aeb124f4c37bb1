// Expressions compiled into steps answer what the evaluators answer, row by
// row, with nulls, texts, dates, times and decimals among the items.

#include <cstdio>
#include <functional>
#include <optional>

#include "engine/expr/expr_program.h"
#include "tests/engine/expr/expr_table_fixture.h"

namespace {

class ExprProgramTest : public ExprTableFixture {
protected:
    RFEvalContext eval{};

    void SetUp() override
    {
        ExprTableFixture::SetUp();
        eval = RFEvalContext{&report, &table, 0, context, nullptr, nullptr};

        // Row 1 full, row 2 with a zero divisor and an empty text, row 3
        // without items, row 4 with negative and fractional numbers.
        number(0, 1, 12);
        number(0, 2, 3);
        text(0, 3, u"abc");
        number(0, 4, 0);
        date(0, 5, 2024, 5, 1, -1);
        date(0, 6, 1900, 1, 1, 10 * 3600 + 30 * 60);
        date(0, 7, 2024, 5, 1, 8 * 3600 + 5);
        decimal(0, 8, u"12.50");
        text(0, 9, u"hello world");
        long32(0, 10, 7);
        number(1, 1, 4);
        number(1, 2, 0);
        text(1, 3, u"");
        date(1, 5, 1999, 12, 31, -1);
        text(1, 9, u"x");
        primary->SetItemAt(2, 1, nullptr);
        number(3, 1, -8);
        number(3, 2, 0.5);
        text(3, 3, u"Mixed Case Text");
        text(3, 9, u"  padded  ");
        long32(3, 10, -3);
    }
    void number(int row, int column, double v) { primary->SetItemAt(row, column, copy(&v, 8)); }
    void long32(int row, int column, int32_t v) { primary->SetItemAt(row, column, copy(&v, 4)); }
    void text(int row, int column, const std::u16string& v)
    {
        primary->SetItemAt(row, column, copy(v.c_str(), (v.size() + 1) * 2));
    }
    // A date (seconds < 0: without time), or a time (year 1900).
    void date(int row, int column, int y, int mo, int d, int seconds)
    {
        ShDateTime v{};
        dtSet(&v, y, mo, d, seconds < 0 ? 0 : seconds / 3600, seconds < 0 ? 0 : seconds / 60 % 60,
            seconds < 0 ? 0 : seconds % 60, 0);
        if (seconds < 0)
            v.hour = DT_NO_TIME;
        if (column == 6)
            v.year = DT_NO_DATE;
        primary->SetItemAt(row, column, copy(&v, sizeof v));
    }
    void decimal(int row, int column, const std::u16string& v)
    {
        ShDecimal d;
        shAsciiToDec(&d, v.c_str());
        primary->SetItemAt(row, column, copy(&d, sizeof d));
    }

    // The value of the node at the context's row as text, by the evaluators
    // or by the program.
    std::string show(const RFExprNode* node, RFExprProgram* program)
    {
        char buffer[64];
        switch (rfExprResultType(node)) {
        case RFT_NUMBER: {
            long double v = program ? program->Number(&eval) : rfExprEvalNumber(node, &eval);
            if (rfIsNullNumber(v))
                return "null";
            std::snprintf(buffer, sizeof buffer, "%.17Lg", v);
            return buffer;
        }
        case RFT_BOOLEAN:
            return std::to_string(program ? program->Bool(&eval) : rfExprEvalBool(node, &eval));
        case RFT_STRING: {
            RFExprString* s = program ? program->String(&eval) : rfExprEvalString(node, &eval);
            std::string out = s ? "'" + narrow(s->text) + "'" : "null";
            rfExprReleaseString(context, s);
            return out;
        }
        default: {
            ShDateTime v;
            if (program)
                v = program->DateTime(&eval);
            else
                rfExprEvalDateTime(&v, node, &eval);
            std::snprintf(buffer, sizeof buffer, "%d-%d-%d %d:%d:%d", v.year, v.month, v.day,
                v.hour, v.minute, v.second);
            return buffer;
        }
        }
    }

    const RFExprNode* compiled(const std::u16string& source)
    {
        RFValueCell* cell = compile(source, RFK_CELL_ANY);
        EXPECT_TRUE(cell) << narrow(source) << ": " << narrow(errorText());
        return cell ? (cell->expression ? cell->expression : cell) : nullptr;
    }
};

TEST_F(ExprProgramTest, EveryRowAnswersAsTheEvaluators)
{
    // Each expression, and whether the program covers it with steps.
    const struct {
        const char16_t* source;
        bool steps;
    } cases[] = {
        {u"if(X > 10, X * 1.5, X / 2) + len(s)", true},
        {u"string(d, 'yyyy-mm-dd') + ' ' + upper(s)", true}, {u"X / Y", true}, {u"X ^ Y + n", true},
        {u"-X + 2 * 3 - (4 / 0)", true}, {u"(X + Y) * (X - Y) - 1", true},
        {u"2 * 3 + 1", true},  // folded into one constant: no step runs
        {u"len(Name) + len('abc') + len(s)", true},
        {u"X + abs(Y)", true},          // the evaluators' step skipped after a null
        {u"abs(Y) + X * 2", true},      // ... first in the chain
        {u"X + mod(X, 3) * 2", false},  // a deeper evaluators' step: the whole chain
        {u"if(isnull(X), 1, 2) + year(d)", true},
        {u"if(X > 1 and Y < 5 or not (X = 4), X, Y)", true},
        {u"if(X > 1, abs(X), Y * 2 + X - 1 + X * X)", true},  // with jumps
        {u"if(X > 1, if(Y > 1, X, Y), -X) * 2", true}, {u"X > 10 and len(Name) > 0", true},
        {u"not (X >= 4) or Y <> 3", true}, {u"X > 3 and isnull(Y)", true},
        {u"upper(Name) + lower(s) + wordcap(s) + ''", true}, {u"if(X > 5, Name, s)", true},
        {u"string(dt, 'dd/mm/yyyy hh:mm:ss')", true}, {u"string(t, 'hh:mm')", true},
        {u"string(d) + '|' + string(dt)", true}, {u"'a' + 'b'", true},
        {u"Name + ' ' + left(s, 3)", false},  // an evaluators' step after the first operand
        {u"left(s, 3) + Name", true}, {u"Name + string(X)", false},
        {u"string(amount) + Name", true}, {u"d", true}, {u"dt", true}, {u"t", true},
        {u"amount * 2", true},  // the decimal column read as a number
    };
    for (const auto& c : cases) {
        const RFExprNode* node = compiled(c.source);
        if (!node)
            continue;
        eval.row = 0;
        RFExprProgram program(node, &eval);
        EXPECT_EQ(program.Compiled(), c.steps) << narrow(c.source);
        for (int row = -1; row <= 4; ++row) {
            eval.row = row;
            EXPECT_EQ(show(node, &program), show(node, nullptr))
                << narrow(c.source) << " at row " << row;
        }
        if (rfExprResultType(node) != RFT_NUMBER)
            continue;
        // A run over many rows at once (several blocks, rows outside the
        // buffer on both sides) answers the evaluators' values as doubles.
        constexpr int kFirst = -40, kCount = 90;
        double values[kCount];
        program.Numbers(&eval, kFirst, kCount, values);
        for (int i = 0; i < kCount; ++i) {
            eval.row = kFirst + i;
            EXPECT_EQ(values[i], static_cast<double>(rfExprEvalNumber(node, &eval)))
                << narrow(c.source) << " at row " << eval.row;
        }
    }
}

TEST_F(ExprProgramTest, OtherContextsAreTheEvaluators)
{
    const RFExprNode* node = compiled(u"X * 2 + len(Name)");
    ASSERT_TRUE(node);
    RFExprProgram program(node, &eval);
    ASSERT_TRUE(program.Compiled());
    EXPECT_EQ(program.Number(&eval), 27);

    // Another table, and a context without a report (texts have no memory).
    RFTableRecord other = table;
    RFEvalContext elsewhere = eval;
    elsewhere.table = &other;
    other.primary = nullptr;
    EXPECT_TRUE(rfIsNullNumber(program.Number(&elsewhere)));
    elsewhere = eval;
    elsewhere.report = nullptr;
    EXPECT_EQ(program.Number(&elsewhere), rfExprEvalNumber(node, &elsewhere));
}

}  // namespace

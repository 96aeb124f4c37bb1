// The cell entry points and the value texts over a small table: defaults
// for values an expression does not give, the caching protocol, units, the
// evaluation row and the kinds of date expressions.

#include <utility>
#include <vector>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/value_text.h"
#include "runtime/memory/mem_context.h"
#include "tests/engine/expr/expr_table_fixture.h"

namespace {

// Column 1 (x) holds 1, 2, 3 in rows 0 to 2 and nothing in row 3; column 2
// (y) holds 0 in row 3 only; column 6 (t) holds 10:20:30.500000 in row 0.
class CellEval : public ExprTableFixture {
protected:
    void SetUp() override
    {
        ExprTableFixture::SetUp();
        // Unit conversion depends on the resolution, so it is fixed here; the expected pixel
        // values hold for 96.
        report.logPixelsX = report.logPixelsY = 96;
        for (int row = 0; row < 3; ++row)
            primary->SetItemAt(row, 1, item(double(row + 1)));
        primary->SetItemAt(3, 2, item(0.0));
        // dtSet needs a full date. The year is then overwritten with DT_NO_DATE, which leaves a
        // value with a time only.
        ShDateTime time{};
        dtSet(&time, 1900, 1, 1, 10, 20, 30, 500000);
        time.year = DT_NO_DATE;
        primary->SetItemAt(0, 6, item(time));
    }
    // Compiles a text into a cell and sets its unit. For RFK_CELL_ANY and RFK_CELL_REAL the whole
    // text is an expression; for other kinds it is a default, optionally followed by a tab and an
    // expression. A failed compile is reported with the error text and returns null, because
    // ASSERT cannot be used in a function that returns a value. The caller releases the cell.
    RFValueCell* cell(const std::u16string& text, int16_t kind, int16_t unit = RF_UNIT_NONE)
    {
        RFValueCell* c = compile(text, kind, kind == RFK_CELL_ANY || kind == RFK_CELL_REAL ? 0 : 1);
        EXPECT_NE(c, nullptr) << narrow(text) << ": " << narrow(errorText());
        if (c)
            c->unit = unit;
        return c;
    }
    // The evaluated text belongs to the caller and goes back to context once copied. "<null>"
    // keeps a null result apart from an empty text.
    std::u16string text(const RFExprNode* node)
    {
        char16_t* t = rfExprEvalText(&report, node);
        std::u16string out = t ? t : u"<null>";
        memFree(context, t);
        return out;
    }
};

TEST_F(CellEval, LongCellsFallBackToTheDefaultAndConvertUnits)
{
    // A null result, or one too large for a long, falls back to the default in front of the tab.
    // Fractions are cut towards zero: in row 0, x + 0.9 is 1.9 and gives 1, and -x - 0.9 gives -1.
    // Units apply to results and defaults alike, so the overflowing last case reads 384 as 96.
    // Cells with an expression stay marked even when the default was used; constants do not.
    struct Case {
        const char16_t* text;
        int16_t unit;
        int32_t row;
        int32_t value;
        int16_t marked;  // the evaluate-again flag after the read
    } cases[] = {
        {u"10", RF_UNIT_NONE, 0, 10, 0},
        {u"10\tx * 2", RF_UNIT_NONE, 2, 6, 1},
        {u"10\tx * 2", RF_UNIT_NONE, 3, 10, 1},  // x is null in row 3
        {u"10\tx + 0.9", RF_UNIT_NONE, 0, 1, 1},
        {u"10\t-x - 0.9", RF_UNIT_NONE, 0, -1, 1},
        {u"3072", RF_UNIT_X, 0, 672, 0},
        {u"384", RF_UNIT_Y, 0, 96, 0},
        {u"384\tif(x > 5, 1, 0)", RF_UNIT_Y, 0, 0, 1},
        {u"384\tx * 0 + 1.7976931348623157e308", RF_UNIT_Y, 0, 96, 1},
    };
    for (const Case& c : cases) {
        RFValueCell* v = cell(c.text, RFK_CELL_LONG, c.unit);
        ASSERT_NE(v, nullptr);
        // The row is shared state of the report and has to be set before the cell is read.
        report.evaluationRow = c.row;
        EXPECT_EQ(rfCellEvalLong(&report, v), c.value) << narrow(c.text);
        // The cell keeps the converted value, the same number that the call returned.
        EXPECT_EQ(v->longValue, c.value) << narrow(c.text);
        EXPECT_EQ(v->evaluateAgain, c.marked) << narrow(c.text);
        release(v);
    }
    RFValueCell* across = cell(u"3072", RFK_CELL_LONG, RF_UNIT_X);
    // Zoom enters the conversion when the cell is read: 672 at 150 percent is 1008.
    report.zoom = 150;
    EXPECT_EQ(rfCellConstLong(&report, across), 1008);
    EXPECT_EQ(rfCellConstLong(&report, nullptr), 0);
    EXPECT_EQ(rfCellEvalLong(&report, nullptr), 0);
    release(across);
}

TEST_F(CellEval, OtherKindsCacheTheirValueOrDefault)
{
    report.evaluationRow = 3;  // x is null here
    RFValueCell* real = cell(u"x * 2", RFK_CELL_REAL);
    EXPECT_EQ(rfCellEvalDouble(&report, real), 0.0);  // a bare expression has no default
    report.evaluationRow = 1;
    EXPECT_EQ(rfCellEvalDouble(&report, real), 4.0);
    EXPECT_EQ(real->evaluateAgain, 1);

    RFValueCell* text =
        cell(u"none\tif(x > 1, 'big', string(x * 0 + 1.7976931348623157e308))", RFK_CELL_STRING);
    // Row 1 has x = 2 and takes the first branch. In row 0 the other branch asks for the text of
    // the largest double, which gives no usable result, so the default "none" comes back.
    EXPECT_EQ(std::u16string(rfCellEvalString(&report, text)), u"big");
    report.evaluationRow = 0;
    EXPECT_EQ(std::u16string(rfCellEvalString(&report, text)), u"none");
    RFValueCell* constant = cell(u"fixed", RFK_CELL_STRING);
    EXPECT_EQ(std::u16string(rfCellEvalString(&report, constant)), u"fixed");
    EXPECT_EQ(constant->evaluateAgain, 0);

    RFValueCell* flag = cell(u"TRUE", RFK_CELL_BOOLEAN);
    RFValueCell* test = cell(u"yes\tx > 1", RFK_CELL_BOOLEAN);
    EXPECT_EQ(rfCellEvalBool(&report, flag), 1);
    EXPECT_EQ(rfCellEvalBool(&report, test), 0);
    report.evaluationRow = 2;
    EXPECT_EQ(rfCellEvalBool(&report, test), 1);
    // Unlike the long and real cells, a boolean cell with an expression is not left marked, yet
    // the read just above followed the change of row.
    EXPECT_EQ(test->evaluateAgain, 0);

    RFValueCell* when =
        cell(u"2020-01-02 03:04:05\tdatetime(string(x * 0 + 1.7976931348623157e308))",
            RFK_CELL_DATETIME);
    ShDateTime value;
    rfCellEvalDateTime(&value, &report, when);
    // Years are counted from 1900, so 120 is 2020. The value is the default, because the
    // expression gives no datetime.
    EXPECT_EQ(value.year, 120);
    EXPECT_EQ(value.hour, 3);
    // A null cell still fills the result, with neither a date nor a time.
    rfCellEvalDateTime(&value, &report, nullptr);
    EXPECT_EQ(value.year, DT_NO_DATE);
    EXPECT_EQ(value.hour, DT_NO_TIME);

    for (RFValueCell* v : {real, text, constant, flag, test, when})
        release(v);
}

TEST_F(CellEval, LocaleFormatsStayMarked)
{
    // Names that stand for a locale's format stay marked, so they are looked up again at each
    // read, and their case does not matter. [general] and a written-out mask are settled after one
    // read.
    struct Case {
        const char16_t* text;
        int16_t marked;
    } cases[] = {{u"[SHORTDATE]", 1}, {u"[currency]", 1}, {u"[LongDate]", 1}, {u"[general]", 0},
        {u"#,##0.00", 0}};
    for (const Case& c : cases) {
        RFValueCell* format = cell(c.text, RFK_CELL_FORMAT);
        // The value type must be set before the format is evaluated: 3 for the texts that name a
        // date, 2 for the others. find is case-sensitive, hence the three spellings.
        format->valueType = std::u16string(c.text).find(u"date") != std::u16string::npos ||
                std::u16string(c.text).find(u"Date") != std::u16string::npos ||
                std::u16string(c.text).find(u"DATE") != std::u16string::npos
            ? 3
            : 2;
        EXPECT_NE(rfCellEvalFormat(&report, format), nullptr) << narrow(c.text);
        EXPECT_EQ(format->evaluateAgain, c.marked) << narrow(c.text);
        release(format);
    }
}

TEST_F(CellEval, PointerCodesByName)
{
    // Names ending in "!" are matched without regard to case. A file name gives 99 and an empty
    // text 0.
    struct Case {
        const char16_t* text;
        int32_t code;
    } cases[] = {{u"arrow!", 1}, {u"HyperLink!", 14}, {u"SIZE!", 13}, {u"SIZEWE!", 7},
        {u"uparrow!", 8}, {u"pointers\\hand.cur", 99}, {u"", 0}};
    for (const Case& c : cases) {
        RFValueCell* pointer = cell(c.text, RFK_CELL_POINTER);
        EXPECT_EQ(rfCellPointerCode(&report, pointer), c.code) << narrow(c.text);
        release(pointer);
    }
}

TEST_F(CellEval, PointersGoThroughTheCursorList)
{
    RFValueCell* arrow = cell(u"arrow!", RFK_CELL_POINTER);
    RFValueCell* again = cell(u"x!\tif(x > 0, 'ARROW!', 'x')", RFK_CELL_POINTER);
    RFValueCell* cross = cell(u"Cross!", RFK_CELL_POINTER);
    RFValueCell* missing = cell(u"no such file.cur", RFK_CELL_POINTER);
    RFValueCell* none = cell(u"", RFK_CELL_POINTER);

    HCURSOR first = rfCellEvalPointer(&report, arrow);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(rfCellEvalPointer(&report, arrow), first);  // a constant keeps its entry
    EXPECT_EQ(rfCellEvalPointer(&report, again), first);  // another name of the same cursor
    EXPECT_NE(rfCellEvalPointer(&report, cross), nullptr);
    // Without a window there is no class cursor to fall back to.
    EXPECT_EQ(rfCellEvalPointer(&report, missing), nullptr);
    EXPECT_EQ(rfCellEvalPointer(&report, none), nullptr);
    // Marking the constant by hand forces another lookup. It finds the same cursor and raises the
    // use count of "arrow!" to 2, whereas the earlier repeated read did not touch the list.
    arrow->evaluateAgain = 1;
    EXPECT_EQ(rfCellEvalPointer(&report, arrow), first);

    // Entries stand in order of first use and are told apart by exact spelling, so "arrow!" and
    // "ARROW!" are separate even though they share one cursor. The missing file and the empty name
    // leave no entry.
    std::vector<std::pair<std::u16string, int32_t>> listed;
    for (RFCursorEntry* e = report.cursors; e; e = e->next)
        listed.emplace_back(e->name, e->uses);
    const std::vector<std::pair<std::u16string, int32_t>> expected = {
        {u"arrow!", 2}, {u"ARROW!", 1}, {u"Cross!", 1}};
    EXPECT_EQ(listed, expected);
    for (RFValueCell* v : {arrow, again, cross, missing, none})
        release(v);
}

TEST_F(CellEval, ValueTextsByKind)
{
    report.evaluationRow = 0;
    RFValueCell* time = cell(u"t", RFK_CELL_ANY);
    const std::u16string t = text(time);
    // The fraction .500000 is shown as ":5", with its trailing zeros dropped.
    EXPECT_EQ(t.substr(t.size() - 2), u":5") << narrow(t);
    EXPECT_NE(t.find(u"20"), std::u16string::npos) << narrow(t);

    report.evaluationRow = 7;  // beyond the rows: the last row, the only one with y
    RFValueCell* last = cell(u"y + 0.5", RFK_CELL_ANY);
    EXPECT_EQ(text(last), u"0.5");
    report.evaluationRow = 1;
    RFValueCell* number = cell(u"x + 0.5", RFK_CELL_ANY);
    EXPECT_EQ(text(number), u"2.5");

    RFValueCell* flag = cell(u"x > 1", RFK_CELL_ANY);
    // string(x) writes 2.0 as "2", without decimals.
    RFValueCell* words = cell(u"'a' + string(x)", RFK_CELL_ANY);
    RFValueCell* amount = cell(u"x * 1.25d", RFK_CELL_ANY);
    EXPECT_EQ(text(flag), u"true");
    EXPECT_EQ(text(words), u"a2");
    EXPECT_EQ(text(amount), u"2.5");
    // The inner expression node is passed in place of the cell that holds it, and the answer is an
    // empty text, not null.
    EXPECT_EQ(text(static_cast<RFValueCell*>(number)->expression), u"");  // not a cell
    for (RFValueCell* v : {time, last, number, flag, words, amount})
        release(v);
}

TEST_F(CellEval, DateExpressionsCompileToTheDateKind)
{
    // An expression is a date only if each of its results is one: mixing d and dt in the branches
    // of if or case makes it a datetime. relativedate, max and first take the kind of their
    // argument, while date() and datetime() set it. today() counts as a datetime.
    struct Case {
        const char16_t* text;
        int16_t kind;
    } cases[] = {
        {u"d", RFK_CELL_DATE},
        {u"dt", RFK_CELL_DATETIME},
        {u"2020-01-02", RFK_CELL_DATE},
        {u"2020-01-02 10:00:00", RFK_CELL_DATETIME},
        {u"date('2020-01-02')", RFK_CELL_DATE},
        {u"date(dt)", RFK_CELL_DATE},
        {u"datetime(d)", RFK_CELL_DATETIME},
        {u"relativedate(d, 3)", RFK_CELL_DATE},
        {u"relativedate(dt, 3)", RFK_CELL_DATETIME},
        {u"if(x > 1, d, date(dt))", RFK_CELL_DATE},
        {u"if(x > 1, d, dt)", RFK_CELL_DATETIME},
        {u"case(x when 1 then d else d)", RFK_CELL_DATE},
        {u"case(x when 1 then d else dt)", RFK_CELL_DATETIME},
        {u"max(d for all)", RFK_CELL_DATE},
        {u"first(dt for group 1)", RFK_CELL_DATETIME},
        {u"today()", RFK_CELL_DATETIME},
    };
    for (const Case& c : cases) {
        RFValueCell* v = cell(c.text, RFK_CELL_ANY);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->kind, c.kind) << narrow(c.text);
        // The column type is the same for both kinds, so only the cell's kind tells a date from a
        // datetime.
        EXPECT_EQ(symbols->resultColumnType, RF_COLTYPE_DATETIME) << narrow(c.text);
        release(v);
    }
    // An attribute that asks for a datetime keeps that kind.
    RFValueCell* asked = cell(u"2020-01-02 00:00:00\td", RFK_CELL_DATETIME);
    EXPECT_EQ(asked->kind, RFK_CELL_DATETIME);
    release(asked);
}

}  // namespace

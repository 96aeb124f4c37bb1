/*
 * Checks the life of a value cell: compiling an attribute text into one, creating it with its
 * kind's defaults, moving contents into it, sharing, copying and freeing it. Most tests get a cell
 * from the fixture's compile and hand it back with release. The fixture's symbols carry state both
 * ways: the source text goes in through them, and the result's column type and width come out, so
 * those must be checked before the next compile. The last tests cover the column lookup in the
 * same symbols and the message texts that failed compiles draw on.
 */
#include "engine/base/value_cell.h"
#include "engine/expr/expr_messages.h"
#include "tests/engine/expr/expr_fixture.h"

namespace {

using CellTest = ExprFixture;

// Attribute texts in default form without a tab are constants of the kind.
TEST_F(CellTest, ConstantsInDefaultFormTakeTheirKindAndDefault)
{
    // The kind asked for and the kind expected are listed apart, though a constant keeps its kind
    // in each row here. Only the boolean and the picture expect evaluateAgain to be 0.
    struct Case {
        int16_t kind;
        std::u16string text;
        int16_t cellKind;
        int16_t evaluateAgain;
    };
    const Case cases[] = {
        {RFK_CELL_LONG, u"10", RFK_CELL_LONG, 1},
        {RFK_CELL_REAL, u"2.5", RFK_CELL_REAL, 1},
        {RFK_CELL_BOOLEAN, u"TRUE", RFK_CELL_BOOLEAN, 0},
        {RFK_CELL_STRING, u"a b", RFK_CELL_STRING, 1},
        {RFK_CELL_FORMAT, u"[General]", RFK_CELL_FORMAT, 1},
        {RFK_CELL_POINTER, u"HYPERLINK!", RFK_CELL_POINTER, 1},
        {RFK_CELL_TIME, u"10:20:30", RFK_CELL_TIME, 1},
        {RFK_CELL_DATETIME, u"2004-01-31", RFK_CELL_DATETIME, 1},
        {RFK_CELL_PICTURE, u"logo.bmp", RFK_CELL_PICTURE, 0},
        {RFK_CELL_DECIMAL, u"5", RFK_CELL_DECIMAL, 1},
    };
    for (const Case& c : cases) {
        // Narrowing each char16_t to char is enough for a trace because the texts in this table
        // are ASCII.
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        RFValueCell* cell = compile(c.text, c.kind, 1);
        ASSERT_NE(cell, nullptr) << std::string(errorText().begin(), errorText().end());
        EXPECT_EQ(cell->kind, c.cellKind);
        // A constant has no tree: its value sits in the cell's default fields, so code that walks
        // expression must accept null.
        EXPECT_EQ(cell->expression, nullptr);
        EXPECT_EQ(cell->evaluateAgain, c.evaluateAgain);
        EXPECT_EQ(std::u16string(cell->source), c.text);
        // Constants report width 0, unlike cells from rfExprNewCell, which report 8 or 10.
        EXPECT_EQ(symbols->resultWidth, 0);
        release(cell);
    }
}

TEST_F(CellTest, DefaultValuesAreReadByKind)
{
    // One pointer is reused for each compile, so every cell is released before the next
    // assignment; otherwise the earlier one would leak.
    RFValueCell* cell = compile(u"10", RFK_CELL_LONG, 1);
    EXPECT_EQ(cell->longDefault, 10);
    EXPECT_EQ(symbols->resultColumnType, RF_COLTYPE_NUMBER);
    release(cell);

    cell = compile(u"-2.5", RFK_CELL_REAL, 1);
    EXPECT_EQ(cell->realDefault, -2.5);
    release(cell);

    cell = compile(u"abc", RFK_CELL_STRING, 1);
    EXPECT_EQ(std::u16string(cell->textDefault), u"abc");
    release(cell);

    cell = compile(u"10:20:30", RFK_CELL_TIME, 1);
    EXPECT_EQ(cell->dateDefault.hour, 10);
    EXPECT_EQ(cell->dateDefault.minute, 20);
    EXPECT_EQ(cell->dateDefault.second, 30);
    EXPECT_EQ(symbols->resultColumnType, RF_COLTYPE_TIME);
    release(cell);

    cell = compile(u"2004-01-31", RFK_CELL_DATETIME, 1);
    // Years count from 1900 and months from 0, while days count from 1: 2004-01-31 is stored as
    // 104, 0 and 31.
    EXPECT_EQ(cell->dateDefault.year, 104);
    EXPECT_EQ(cell->dateDefault.month, 0);
    EXPECT_EQ(cell->dateDefault.day, 31);
    release(cell);

    // A decimal cell's default is not read: it is the null decimal.
    cell = compile(u"5", RFK_CELL_DECIMAL, 1);
    // Only the null bit is tested, so other flags may be set beside it.
    EXPECT_TRUE(cell->decimalDefault.flags & SHDEC_NULL);
    EXPECT_EQ(symbols->resultColumnType, RF_COLTYPE_DECIMAL);
    release(cell);
}

TEST_F(CellTest, BooleanDefaultIsTrueOnlyForYesTrueAndOne)
{
    // Letter case does not matter, and a text that is not one of the true words is no error: "2"
    // still compiles and gives 0.
    const std::pair<std::u16string, int16_t> cases[] = {
        {u"TRUE", 1},
        {u"true", 1},
        {u"Yes", 1},
        {u"1", 1},
        {u"no", 0},
        {u"false", 0},
        {u"2", 0},
        {u"", 0},
    };
    for (const auto& [text, expected] : cases) {
        RFValueCell* cell = compile(text, RFK_CELL_BOOLEAN, 1);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->boolDefault, expected);
        // The current value is set together with the default, so a boolean constant can be read
        // without evaluating it, in line with its evaluateAgain of 0.
        EXPECT_EQ(cell->boolValue, expected);
        release(cell);
    }
}

TEST_F(CellTest, BadConstantsFailWithTheKindsMessage)
{
    const struct {
        int16_t kind;
        std::u16string text;
        std::u16string message;
    } cases[] = {
        {RFK_CELL_LONG, u"12ab", u"Expecting NUMBER expression."},
        {RFK_CELL_REAL, u"x1", u"Expecting NUMBER expression."},
        // The any type has no type of its own without an expression.
        {RFK_CELL_ANY, u"1", u"Expecting BITMAP expression."},
    };
    for (const auto& c : cases) {
        // A failed compile returns null and leaves its reason in the error buffer, so there is no
        // cell to release here.
        EXPECT_EQ(compile(c.text, c.kind, 1), nullptr);
        EXPECT_EQ(errorText(), c.message);
    }
}

TEST_F(CellTest, NullTextGivesNullWithAnEmptyMessage)
{
    // The buffer starts with a character in it, so the empty message below proves that the compile
    // cleared it.
    error[0] = u'x';
    symbols->sourceText = nullptr;
    EXPECT_EQ(rfExprCompile(symbols, RFK_CELL_LONG, 1, error), nullptr);
    EXPECT_EQ(errorText(), u"");
}

TEST_F(CellTest, NewCellsHoldTheirKindsDefaults)
{
    // The expected kind differs from the requested one only for the any type, which becomes a
    // placeholder until a compile supplies a real kind. A new time cell reports a number column,
    // whereas a compiled time constant reports a time column.
    const struct {
        int16_t kind;
        int16_t stored;
        int16_t evaluateAgain;
        uint8_t columnType;
        int16_t width;
    } cases[] = {
        {RFK_CELL_BOOLEAN, RFK_CELL_BOOLEAN, 1, RF_COLTYPE_STRING, 10},
        {RFK_CELL_LONG, RFK_CELL_LONG, 1, RF_COLTYPE_NUMBER, 8},
        {RFK_CELL_STRING, RFK_CELL_STRING, 1, RF_COLTYPE_STRING, 10},
        {RFK_CELL_POINTER, RFK_CELL_POINTER, 1, RF_COLTYPE_STRING, 10},
        {RFK_CELL_ANY, RFK_CELL_PLACEHOLDER, 0, RF_COLTYPE_NUMBER, 8},
        {RFK_CELL_DECIMAL, RFK_CELL_DECIMAL, 1, RF_COLTYPE_DECIMAL, 8},
        {RFK_CELL_TIME, RFK_CELL_TIME, 1, RF_COLTYPE_NUMBER, 8},
        {RFK_EXPR_LIST, RFK_EXPR_LIST, 0, RF_COLTYPE_STRING, 10},
    };
    // The text has a default part and an expression part around the tab. A new cell only records
    // it as its source: nothing is compiled, so expression stays null.
    const std::u16string text = u"0\tx + 1";
    symbols->sourceText = text.c_str();
    for (const auto& c : cases) {
        RFValueCell* cell = rfExprNewCell(symbols, c.kind);
        EXPECT_EQ(cell->kind, c.stored);
        EXPECT_EQ(cell->evaluateAgain, c.evaluateAgain);
        EXPECT_EQ(symbols->resultColumnType, c.columnType);
        EXPECT_EQ(symbols->resultWidth, c.width);
        EXPECT_EQ(std::u16string(cell->source), text);
        EXPECT_EQ(cell->expression, nullptr);
        release(cell);
    }
    // The flag starts as 1 although the text's default part is "0", which shows that the default
    // comes from the kind and not from the text.
    RFValueCell* flag = rfExprNewCell(symbols, RFK_CELL_BOOLEAN);
    EXPECT_EQ(flag->boolDefault, 1);
    EXPECT_EQ(flag->boolValue, 1);
    release(flag);
    // The symbols hold a bare pointer into the local string, so it is cleared before that string
    // is destroyed.
    symbols->sourceText = nullptr;
}

// A cell made empty takes the contents of a later compile in place: a cell
// made among its expression's nodes, a constant and a list; it keeps its
// owners and is freed once by each.
TEST_F(CellTest, MovedContentsStayWithTheCellTheDefinitionHolds)
{
    // The third field is the kind after the move, which may differ from the one the empty cell was
    // made with: an any cell given x + 1 ends as a real cell.
    const struct {
        int16_t kind;
        const char16_t* text;
        int16_t moved;
    } cases[] = {
        {RFK_CELL_ANY, u"x + 1", RFK_CELL_REAL},
        {RFK_CELL_LONG, u"12", RFK_CELL_LONG},
        {RFK_EXPR_LIST, u"x, 'a', x > 1", RFK_EXPR_LIST},
    };
    for (const auto& c : cases) {
        symbols->sourceText = c.text;
        RFValueCell* empty = rfExprNewCell(symbols, c.kind);
        // One extra owner is recorded before the move. The move must leave this count alone, or
        // the two releases at the end of the loop would not match it.
        empty->shared = 1;
        RFValueCell* fresh = compile(c.text, c.kind, c.kind == RFK_CELL_LONG);
        ASSERT_NE(fresh, nullptr) << c.moved;
        // From here on only the first cell is used. The compiled one is neither read nor released
        // again, as the move has taken it over.
        rfExprMoveCell(context, empty, fresh);
        EXPECT_EQ(empty->kind, c.moved);
        EXPECT_EQ(std::u16string(empty->source), c.text);
        EXPECT_EQ(empty->shared, 1);
        if (c.kind == RFK_EXPR_LIST) {
            // The count is asserted first because the next check indexes the array; 'a' is the
            // second of the three elements.
            ASSERT_EQ(empty->count, 3);
            EXPECT_EQ(empty->elements[1]->kind, RFK_CELL_STRING);
        } else if (c.kind == RFK_CELL_LONG) {
            EXPECT_EQ(empty->longDefault, 12);
        } else {
            EXPECT_EQ(rfExprResultType(empty->expression), RFT_NUMBER);
        }
        // The first release takes shared from 1 to 0, and the second one frees the cell with the
        // moved contents.
        release(empty);
        release(empty);
    }
}

// Interned cells are shared by count: each owner's free drops one owner and
// the last one frees the cell.
TEST_F(CellTest, SharedCellIsFreedByItsLastOwner)
{
    RFValueCell* cell = compile(u"abc", RFK_CELL_STRING, 1);
    ASSERT_NE(cell, nullptr);
    // The field counts owners beyond the first, so 1 means two owners and 0 means a single one.
    cell->shared = 1;
    release(cell);
    // Reading the cell after a release is valid only because another owner was left.
    EXPECT_EQ(cell->shared, 0);
    EXPECT_EQ(std::u16string(cell->textDefault), u"abc");
    release(cell);
}

TEST_F(CellTest, CopyDuplicatesTheTexts)
{
    RFValueCell* cell = compile(u"120", RFK_CELL_LONG, 1);
    cell->unit = RF_UNIT_X;
    // A count other than 0 is set so that the copy's 0 below shows that owners are not copied.
    cell->shared = 2;
    auto* copy = static_cast<RFValueCell*>(rfExprCopy(context, nullptr, cell));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->source, cell->source);
    EXPECT_EQ(std::u16string(copy->source), u"120");
    EXPECT_EQ(copy->longDefault, 120);
    EXPECT_EQ(copy->unit, RF_UNIT_X);
    EXPECT_EQ(copy->shared, 0);
    // Equality ignores the owner count: the copy has 0 and the original 2.
    EXPECT_TRUE(rfExprEqual(copy, cell));
    release(copy);
    // With the count still at 2 the release would only lower it to 1 and the cell would leak.
    cell->shared = 0;
    release(cell);

    RFValueCell* text = compile(u"abc", RFK_CELL_STRING, 1);
    auto* textCopy = static_cast<RFValueCell*>(rfExprCopy(context, nullptr, text));
    EXPECT_NE(textCopy->textDefault, text->textDefault);
    EXPECT_EQ(std::u16string(textCopy->textDefault), u"abc");
    // The original goes first, so a text shared by both cells would be freed twice when the copy
    // follows.
    release(text);
    release(textCopy);
    EXPECT_EQ(rfExprCopy(context, nullptr, nullptr), nullptr);
}

// A compiled cell owns the blocks its compile made its nodes in: a copy
// owns nodes of its own and outlives the cell, and a string constant's value
// handed out by the evaluators outlives the tree.
TEST_F(CellTest, CompiledTreesDieWithTheirCell)
{
    std::u16string text = u"'abc' + name";
    for (int i = 0; i < 300; ++i)  // several blocks of nodes
        text += u" + string(x * " + std::u16string(1, char16_t(u'0' + i % 10)) + u")";
    RFValueCell* cell = compile(text, RFK_CELL_ANY);
    ASSERT_NE(cell, nullptr) << std::string(errorText().begin(), errorText().end());
    ASSERT_NE(cell->nodes, nullptr);
    EXPECT_NE(cell->nodes->next, nullptr);
    auto* copy = static_cast<RFValueCell*>(rfExprCopy(context, nullptr, cell));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->nodes, nullptr);
    EXPECT_EQ(copy->inBlock, 0);

    const RFExprNode* leftmost = cell->expression;
    // Each step takes the left operand until the node is no concatenation, which ends at the first
    // operand of the text, 'abc'.
    while (leftmost->kind == RFK_CONCAT)
        leftmost = static_cast<const RFExprBinary*>(leftmost)->left;
    ASSERT_EQ(leftmost->kind, RFK_CONST_STRING);
    RFExprString* value = static_cast<const RFExprStringConst*>(leftmost)->text;
    // Without this extra reference the string would go with the tree, and the later check would
    // read freed memory. rfExprReleaseString gives the reference back.
    ++value->refs;  // as an evaluator hands it out
    release(cell);

    // Comparing after the original is gone walks the copy's own nodes against a freshly compiled
    // tree.
    RFValueCell* again = compile(text, RFK_CELL_ANY);
    EXPECT_TRUE(rfExprEqual(copy, again));
    EXPECT_EQ(std::u16string(value->text), u"abc");
    rfExprReleaseString(context, value);
    release(copy);
    release(again);

    // A failed compile leaves the symbols' lexer ready for the next text.
    EXPECT_EQ(compile(u"x + (1", RFK_CELL_ANY), nullptr);
    RFValueCell* next = compile(u"x + 1", RFK_CELL_ANY);
    ASSERT_NE(next, nullptr);
    release(next);
}

// The lookup compares names exactly, so a caller with a name in mixed case must lower it first:
// "name" finds column 3 while "Name" finds nothing.
TEST_F(CellTest, SymbolsNameColumnsInLowerCase)
{
    RFExprColumnEntry* entry = rfExprFindColumn(symbols, u"name");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->number, 3);
    EXPECT_EQ(entry->type, RF_COLTYPE_STRING);
    EXPECT_EQ(entry->length, 21);
    EXPECT_EQ(std::u16string(entry->name), u"name");
    EXPECT_EQ(rfExprFindColumn(symbols, u"Name"), nullptr);
    EXPECT_EQ(rfExprFindColumn(symbols, u"nothing"), nullptr);
    EXPECT_EQ(symbols->columnBound, 11);
}

TEST(ExprMessages, TextsComeFromTheStringTable)
{
    MemContext* context = memContextCreate(0);
    // Turns a null text into a visible marker so that it can be compared, and frees each text in
    // the context that allocated it.
    auto text = [&](int32_t number) {
        char16_t* t = rfMessageText(context, nullptr, number);
        std::u16string s = t ? t : u"<null>";
        if (t)
            memFree(context, t);
        return s;
    };
    EXPECT_EQ(text(RFMSG_NOT_VALID), u"Expression is not valid.");
    EXPECT_EQ(text(RFMSG_NESTED_AGGREGATE),
        u"Aggregate functions cannot be nested with an aggregate function.");
    EXPECT_EQ(text(RFMSG_TYPES_MUST_MATCH), u"Expression types must match.");
    // An unknown number still yields a sentence with the number in it; null is not the sign of an
    // unknown message.
    EXPECT_EQ(text(14999), u"Message 14999 not in resource file.");
    EXPECT_EQ(text(RFMSG_OUT_OF_MEMORY), u"<null>");
    memContextDestroy(context);
}

}  // namespace

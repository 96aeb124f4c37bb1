// The render cell's initial state and fresh ids, the length formatter in
// pixel and inch units, and the record array's growth by its step.

#include <string>

#include <gtest/gtest.h>

#include "engine/expr/units.h"
#include "runtime/memory/mem_context.h"
#include "web/render/format_length.h"
#include "web/render/record_array.h"
#include "web/render/render_cell.h"

namespace {

// Pins down three small pieces of the web renderer with literal expected values; the tests share
// no state. The cell test dirties a cell and initialises it again, so it shows that init() clears
// old values and not just that a new cell starts clean. The formatter test is a table of cases,
// and the array test repeats one sequence of at() and find() calls for two memory contexts.
TEST(RenderCell, InitSetsTheInitialStateWithAFreshId)
{
    RFRenderCell a;
    a.init();
    const std::u16string font =
        u"a font far longer than sixty-four characters, \"Some Family\", sans-serif, serif";
    a.font = font;
    a.styleClass = std::u16string(300, u'c');
    a.x = 40;
    RFRenderCell b;
    b.init();
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.font, font);  // growable: nothing cut
    a.init();
    EXPECT_TRUE(a.font.empty());
    EXPECT_TRUE(a.styleClass.empty());
    EXPECT_EQ(a.x, RF_CELL_NONE);
    EXPECT_EQ(a.textColor, 0);
    EXPECT_EQ(a.borderKeyword, RF_CELL_BORDER_NONE);
    EXPECT_EQ(a.borderColor, -1);
    EXPECT_EQ(a.codePage, 1252);
    EXPECT_EQ(a.tabIndex, -1);
    EXPECT_EQ(a.absolute, 1);
    EXPECT_EQ(a.enabled, 1);
    EXPECT_EQ(a.overflow, RF_CELL_OVERFLOW_NONE);
    EXPECT_EQ(a.wordBreak, RF_CELL_BREAK_NONE);
    EXPECT_EQ(a.verticalAlign, RF_CELL_VALIGN_NONE);
}

TEST(RenderCell, FormatLengthWritesPixelsOrThousandthsOfAnInch)
{
    struct Case {
        int32_t length;
        int16_t units;
        const char16_t* text;
    };
    // Pixels give whole numbers, and the other units here share the inch format, so 5 in
    // RF_UNITS_THOUSANDTHS_CM is also 0.005in. A negative length under one inch loses its zero: -5
    // gives -.005in.
    const Case cases[] = {
        {12, RF_UNITS_PIXELS, u"12px"},
        {-3, RF_UNITS_PIXELS, u"-3px"},
        {0, RF_UNITS_THOUSANDTHS_INCH, u"0.000in"},
        {1000, RF_UNITS_THOUSANDTHS_INCH, u"1.000in"},
        {1250, RF_UNITS_REPORT, u"1.250in"},
        {5, RF_UNITS_THOUSANDTHS_CM, u"0.005in"},
        {-5, RF_UNITS_THOUSANDTHS_INCH, u"-.005in"},
        {-1250, RF_UNITS_THOUSANDTHS_INCH, u"-1.250in"},
        {2147483647, RF_UNITS_THOUSANDTHS_INCH, u"2147483.647in"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rfFormatLength(c.length, c.units), c.text) << c.length;
}

struct Edge {
    int32_t left, right;
};

TEST(RenderCell, RecordArrayGrowsByItsStepAndZeroFills)
{
    MemContext* memory = memContextCreate(0);
    for (MemContext* context : {static_cast<MemContext*>(nullptr), memory}) {
        RFRecordArray<Edge> edges(context);
        EXPECT_EQ(edges.count(), 0);
        EXPECT_EQ(edges.capacity(), 0);
        Edge* e = edges.at(20);
        ASSERT_NE(e, nullptr);
        // Index 20 needs 21 records and the capacity becomes 30; index 30 below needs 31 and gives
        // 45, each time the next multiple of 15.
        EXPECT_EQ(edges.capacity(), 30);
        EXPECT_EQ(edges.count(), 21);
        for (int32_t i = 0; i <= 20; ++i) {
            EXPECT_EQ(edges.find(i)->left, 0);
            EXPECT_EQ(edges.find(i)->right, 0);
        }
        e->left = 7;
        EXPECT_EQ(edges.at(3), edges.find(3));  // below the count: unchanged
        EXPECT_EQ(edges.count(), 21);
        EXPECT_EQ(edges.at(30)->left, 0);
        EXPECT_EQ(edges.capacity(), 45);
        EXPECT_EQ(edges.at(20)->left, 7);  // kept across the growth
        EXPECT_EQ(edges.at(-1), nullptr);
        // After at(30) the count is 31, so index 31 has no record although the capacity is 45.
        EXPECT_EQ(edges.find(31), nullptr);
    }
    memContextDestroy(memory);
}

}  // namespace

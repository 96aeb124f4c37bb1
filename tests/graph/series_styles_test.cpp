// Series and data-point styles: a point takes its series' symbol, line style
// and colours until it is given its own; overlays only over bar, column and
// area graphs; slice offsets within 0 to 500.

#include "graph/graph.h"
#include "graph/graph_module.h"
#include "graph/series.h"
#include "platform/gdi/gdi_owners.h"
#include "tests/graph/graph_fixture.h"

namespace {

// Sets and reads the look of series and points through functions that take a graph and 1-based
// numbers, then checks the objects behind them. Each test starts with one series holding one
// point, both built directly and put into the graph's arrays. A point without a style of its own
// answers with its series' style, and a series without colours of its own with the graph's. The
// colour tests therefore also look at the level above, which a change further down must leave
// alone.
class SeriesStyles : public OneGraph {
protected:
    void SetUp() override
    {
        OneGraph::SetUp();
        series_ = bgrNew<BGRSeries>(graph_, graph_, u"North");
        // Slot 0 appends, so this is series 1, and the point below becomes its point 1.
        bgrPtrArrayInsert(&graph_->series, series_, 0);
        point_ = bgrNew<BGRDataPoint>(series_, series_);
        bgrPtrArrayInsert(&series_->points, point_, 0);
    }
    void TearDown() override { OneGraph::TearDown(); }
    // Kept for direct access to the fields; the graph's arrays hold the same objects, and the
    // tests do not delete them.
    BGRSeries* series_ = nullptr;
    BGRDataPoint* point_ = nullptr;
};

TEST_F(SeriesStyles, PointsTakeTheirSeriesStyle)
{
    series_->symbolCode = 6;
    series_->lineStyle = 0x0102u;
    int32_t code = 0;
    uint32_t style = 0;
    // The point's own field holds only a mark that means "as the series"; the getter below turns
    // it into the series' code.
    EXPECT_EQ(point_->symbolCode, kBgrSeriesSymbol);
    EXPECT_EQ(bgrGetPointSymbol(graph_, 1, 1, &code), 0);
    EXPECT_EQ(code, 6);
    EXPECT_EQ(bgrGetPointLineStyle(graph_, 1, 1, &style), 0);
    EXPECT_EQ(style, 0x0102u);
    EXPECT_EQ(bgrSetPointLineStyle(graph_, 1, 1, 3), 0);
    EXPECT_EQ(bgrGetPointLineStyle(graph_, 1, 1, &style), 0);
    EXPECT_EQ(style, 3u);

    struct Bad {
        int32_t s, p;
        int32_t symbol;  // bgrGetPointSymbol's answer
        int32_t code;
    };
    // A missing point in a good series still answers 0, with the code 99. A missing series answers
    // -2 and leaves the caller's variable alone. The setters make no such difference and answer -1
    // for both.
    for (const Bad& b : {Bad{1, 2, 0, 99}, Bad{2, 1, -2, -7}, Bad{0, 1, -2, -7}}) {
        SCOPED_TRACE(b.s * 10 + b.p);
        // A value no getter gives here, so an untouched variable can be told from a written one.
        code = -7;
        EXPECT_EQ(bgrGetPointSymbol(graph_, b.s, b.p, &code), b.symbol);
        EXPECT_EQ(code, b.code);
        EXPECT_EQ(bgrSetPointSymbol(graph_, b.s, b.p, 3), -1);
        EXPECT_EQ(bgrSetPointLineStyle(graph_, b.s, b.p, 3), -1);
    }
    EXPECT_EQ(bgrGetPointSymbol(graph_, 1, 1, nullptr), -1);
    EXPECT_EQ(bgrGetSeriesSymbol(graph_, 1, nullptr), -1);
    EXPECT_EQ(bgrGetSeriesSymbol(graph_, 3, &code), -2);
}

TEST_F(SeriesStyles, NamedBitmapsOnlyThroughTheirSetter)
{
    // The code alone would say that a bitmap is named without naming one, so the plain setter
    // refuses it.
    EXPECT_EQ(bgrSetPointSymbol(graph_, 1, 1, kBgrNamedSymbol), -1);
    EXPECT_EQ(bgrSetPointSymbol(graph_, 1, 1, 0), 0);
    int32_t code = -1;
    bgrGetPointSymbol(graph_, 1, 1, &code);
    EXPECT_EQ(code, 0);
    // A null name takes the symbol away and counts as success.
    EXPECT_EQ(bgrSetPointSymbolBitmap(graph_, 1, 1, nullptr), 0);
    EXPECT_EQ(point_->symbolCode, kBgrNoSymbol);
    EXPECT_EQ(bgrSetPointSymbolBitmap(graph_, 1, 1, u"NOSUCHBITMAP"), -1);
    EXPECT_EQ(point_->symbolCode, kBgrNoSymbol);
    EXPECT_EQ(bgrSetPointSymbolBitmap(graph_, 1, 1, u"BGRSOLPL"), 0);
    bgrGetPointSymbol(graph_, 1, 1, &code);
    EXPECT_EQ(code, kBgrNamedSymbol);
    EXPECT_EQ(std::u16string(bgrGetPointSymbolName(graph_, 1, 1)), u"BGRSOLPL");
    // A bitmap that cannot be had leaves the old one.
    EXPECT_EQ(bgrSetPointSymbolBitmap(graph_, 1, 1, u"NOSUCHBITMAP"), -1);
    EXPECT_EQ(std::u16string(bgrGetPointSymbolName(graph_, 1, 1)), u"BGRSOLPL");
}

TEST_F(SeriesStyles, SymbolBitmapsAreSharedAndDrawnInTheirColour)
{
    auto* second = bgrNew<BGRSeries>(graph_, graph_, u"South");
    bgrPtrArrayInsert(&graph_->series, second, 0);
    struct Case {
        int32_t code;
        int32_t result;
        const char16_t* name;
    };
    // The cases run on one series in turn. Code 14 answers -2 and the name from the case before is
    // gone too, unlike a bitmap name that cannot be found. Code 0 is accepted but has no bitmap
    // name.
    for (const Case& c : {Case{6, 0, u"BGRHOLCR"}, Case{8, 0, u"BGRSOLBX"}, Case{14, -2, nullptr},
             Case{0, 0, nullptr}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(bgrSetSeriesSymbol(graph_, 1, c.code), c.result);
        const WCHAR* name = bgrGetSeriesSymbolName(graph_, 1);
        EXPECT_EQ(name ? std::u16string(name) : u"", c.name ? c.name : u"");
    }
    EXPECT_EQ(bgrSetSeriesSymbol(graph_, 1, 8), 0);
    EXPECT_EQ(bgrSetSeriesSymbol(graph_, 2, 8), 0);
    ASSERT_NE(series_->symbol->bitmap, nullptr);
    EXPECT_EQ(series_->symbol->bitmap, second->symbol->bitmap);
    // Two series with the same symbol hold one bitmap between them, counted once for each.
    EXPECT_EQ(series_->symbol->bitmap->references, 2);

    vx::gdi::ScreenDc screen(GetDC(nullptr));
    vx::gdi::MemoryDc dc(CreateCompatibleDC(screen));
    vx::gdi::GdiObject<HBITMAP> target(CreateCompatibleBitmap(screen, 40, 40));
    // Declared after the device and the bitmap, so it is destroyed before them: GDI does not
    // delete a bitmap that is still selected into a device.
    vx::gdi::Selection held(dc, target.get());
    const RECT all = {0, 0, 40, 40};
    vx::gdi::GdiObject<HBRUSH> white(CreateSolidBrush(0xFFFFFF));
    FillRect(dc, &all, white);
    // The pixel at 13, 13 lies inside the symbol only because the 16 by 16 box is centred on 20,
    // 20 and so begins at 12. Colours are in COLORREF order, which makes 0x0000FF red.
    ASSERT_EQ(bgrDrawSymbol(series_->symbol->bitmap, dc, dc, 20, 20, 16, 16, 0x0000FF), 0);
    EXPECT_EQ(GetPixel(dc, 20, 20), 0x0000FFu);  // the solid box in its colour
    EXPECT_EQ(GetPixel(dc, 2, 2), 0xFFFFFFu);    // outside the symbol
    EXPECT_EQ(GetPixel(dc, 13, 13), 0xFFFFFFu);  // the symbol's own background
}

TEST_F(SeriesStyles, ColoursOfTheirOwnAreCopiesMadeOnFirstChange)
{
    // The graph gets a colour unlike those set below, so a change that leaked up from the series
    // would show.
    bgrDispSetFirstColor(graph_->disp, 0x00FF00);
    EXPECT_EQ(bgrSetSeriesFillColor(graph_, 1, 0x0000FF), 0);
    // Setting the colour it already has answers 1, not 0.
    EXPECT_EQ(bgrSetSeriesFillColor(graph_, 1, 0x0000FF), 1);
    EXPECT_EQ(bgrSetSeriesFillColor(graph_, 2, 0x0000FF), -1);
    uint32_t colour = 0;
    EXPECT_EQ(bgrGetSeriesFillColor(graph_, 1, &colour), 0);
    EXPECT_EQ(colour, 0x0000FFu);
    EXPECT_EQ(bgrGraphForeColor(graph_), 0x00FF00u);
    // The point shows its series' colour until it gets its own.
    EXPECT_EQ(bgrGetPointFillColor(graph_, 1, 1, &colour), 0);
    EXPECT_EQ(colour, 0x0000FFu);
    EXPECT_EQ(bgrSetPointFillColor(graph_, 1, 1, 0xFF0000), 0);
    // The mark says that the point now has a copy of the attributes made for it, which is why the
    // series' colour below is still the old one.
    EXPECT_TRUE(point_->ownMade);
    EXPECT_EQ(bgrGetPointFillColor(graph_, 1, 1, &colour), 0);
    EXPECT_EQ(colour, 0xFF0000u);
    EXPECT_EQ(bgrGetSeriesFillColor(graph_, 1, &colour), 0);
    EXPECT_EQ(colour, 0x0000FFu);
    EXPECT_EQ(bgrSetPointFillColor(graph_, 1, 2, 0xFF0000), -1);
}

TEST_F(SeriesStyles, OverlaysAndSliceOffsets)
{
    struct Case {
        int32_t baseKind;
        int32_t result;
        int32_t overlay;
    };
    // Kinds 0 and 6 take an overlay; the pie kind and 13 answer 1. The refused cases also end with
    // overlay 0, although the case before them had set it to 1.
    for (const Case& c : {Case{0, 0, 1}, Case{6, 0, 1}, Case{kBgrPieKind, 1, 0}, Case{13, 1, 0}}) {
        SCOPED_TRACE(c.baseKind);
        graph_->baseKind = c.baseKind;
        // Put back for each case, so the check below shows whether the setter touched it: an
        // accepted overlay turns the line style to 0, a refused one leaves it.
        series_->lineStyle = kBgrPenNone;
        EXPECT_EQ(bgrSetSeriesOverlay(graph_, 1, 1), c.result);
        int32_t overlay = -1;
        EXPECT_EQ(bgrGetSeriesOverlay(graph_, 1, &overlay), 0);
        EXPECT_EQ(overlay, c.overlay);
        uint32_t style = 0;
        bgrGetSeriesLineStyle(graph_, 1, &style);
        EXPECT_EQ(style, c.overlay ? 0u : static_cast<uint32_t>(kBgrPenNone));
    }
    EXPECT_EQ(bgrSetSeriesOverlay(graph_, 4, 1), -1);
    struct Offset {
        int32_t offset;
        int32_t result;
        int32_t stored;
    };
    // Both ends of the range are accepted. The refused 501 and -1 keep the 500 stored by the first
    // case, so the order of the cases matters.
    for (const Offset& o :
        {Offset{500, 0, 500}, Offset{501, -1, 500}, Offset{-1, -1, 500}, Offset{0, 0, 0}}) {
        SCOPED_TRACE(o.offset);
        graph_->rebuild = 0;
        EXPECT_EQ(bgrSetPointSliceOffset(graph_, 1, 1, o.offset), o.result);
        // The graph is marked for rebuilding even when the offset is refused.
        EXPECT_EQ(graph_->rebuild, 1);
        int32_t stored = -1;
        EXPECT_EQ(bgrGetPointSliceOffset(graph_, 1, 1, &stored), 0);
        EXPECT_EQ(stored, o.stored);
    }
}

}  // namespace

namespace {

// Joins the series names in slot order, each followed by a space, so one comparison covers both
// order and count.
std::u16string names(const BGRGraph* graph)
{
    std::u16string out;
    for (int32_t i = 1; i <= bgrSeriesCount(graph); ++i)
        out += std::u16string(bgrSeriesAt(graph, i)->name.text) + u" ";
    return out;
}

TEST_F(SeriesStyles, SeriesSortByNameOnlyForRealData)
{
    // With North from SetUp the graph has four series, in an order that is neither ascending nor
    // descending.
    for (const char16_t* name : {u"East", u"West", u"Central"})
        bgrPtrArrayInsert(&graph_->series, bgrNew<BGRSeries>(graph_, graph_, name), 0);
    struct Case {
        int32_t sample;
        int32_t order;
        std::u16string after;
    };
    // Order 0 leaves the series as they are, 1 sorts up and 2 sorts down. Each row starts from the
    // order the row before left. The last repeats its predecessor to show that sorting a sorted
    // graph changes nothing.
    const Case cases[] = {
        {0, 0, u"North East West Central "},
        {1, 1, u"North East West Central "},  // sample data keeps its order
        {0, 2, u"West North East Central "},
        {0, 1, u"Central East North West "},
        {0, 1, u"Central East North West "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        graph_->sample = c.sample;
        EXPECT_EQ(bgrSetSeriesSort(graph_, c.order), 0);
        // The wanted order is stored even while sample data keeps the series from being sorted.
        EXPECT_EQ(graph_->seriesSort, c.order);
        EXPECT_EQ(names(graph_), c.after);
    }
}

TEST_F(SeriesStyles, GivenAttributesReplaceThoseMadeHere)
{
    ASSERT_EQ(bgrSetSeriesFillColor(graph_, 1, 0x0000FF), 0);
    ASSERT_TRUE(series_->ownMade);
    // A local attribute object, made with the graph's own place and drawing context.
    BGRDisp given(graph_->place(), graph_->drawContext);
    bgrDispSetFirstColor(&given, 0x00FF00);
    EXPECT_EQ(bgrSetSeriesDisp(graph_, 1, &given), 0);
    // The series now uses attributes it was given, so its earlier copy no longer counts as its
    // own.
    EXPECT_FALSE(series_->ownMade);
    uint32_t colour = 0;
    bgrGetSeriesFillColor(graph_, 1, &colour);
    EXPECT_EQ(colour, 0x00FF00u);
    // A colour set now goes to a copy; the given attributes stay as they were.
    EXPECT_EQ(bgrSetSeriesFillColor(graph_, 1, 0xFF0000), 0);
    EXPECT_EQ(bgrDispFirstColor(&given), 0x00FF00u);
    EXPECT_EQ(bgrSetPointDisp(graph_, 1, 1, &given), 0);
    bgrGetPointFillColor(graph_, 1, 1, &colour);
    EXPECT_EQ(colour, 0x00FF00u);
    EXPECT_EQ(bgrSetPointDisp(graph_, 1, 2, &given), -1);
    EXPECT_EQ(bgrSetSeriesDisp(graph_, 9, &given), -1);
    // Takes the given attributes away from the point before they go out of scope. The series needs
    // no such step, since its last colour change moved it to a copy.
    bgrSetPointDisp(graph_, 1, 1, nullptr);
    // The test made these attributes, so it releases their three colours itself.
    bgrColorRelease(&given.first);
    bgrColorRelease(&given.second);
    bgrColorRelease(&given.third);
}

}  // namespace

// Building and painting a graph made through the function interface alone:
// the bitmap cache and what invalidates it, direct drawing, the clipboard
// copy, and what the build queues for the axes and the legend.

#include <cmath>
#include <cstdlib>
#include <vector>

#include "graph/axis.h"
#include "graph/axis_bounds.h"
#include "graph/category_table.h"
#include "graph/graph_build.h"
#include "graph/graph_interface.h"
#include "graph/graph_layout.h"
#include "graph/hidden_report.h"
#include "graph/legend.h"
#include "graph/plot_elements.h"
#include "graph/series.h"
#include "graph/title_elements.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/clipboard.h"
#include "platform/window/cursor.h"
#include "tests/graph/graph_fixture.h"

namespace {

// The tests build a graph from nothing through the public functions, paint it into a memory bitmap
// and then look at three things: the pixels, the cache fields of the graph, and the elements
// queued in its draw context. The fixture owns the window, the graph and the page to paint on;
// data() supplies two series over three categories. A paint rebuilds when the graph is marked for
// it or the size differs, and otherwise copies the cached bitmap. Elements and boxes therefore
// describe the last build, and a test has to paint before it reads them.
constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 300;

HWND hostWindow()
{
    // The static initialiser registers the class once per process, however many tests ask for a
    // window. If registration fails, each call returns null. The caller destroys the window it
    // gets.
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"GraphBuildTestHost";
        return RegisterClassW(&wc) != 0;
    }();
    return registered ? CreateWindowExW(0, u"GraphBuildTestHost", u"", 0, 0, 0, kWidth, kHeight,
                            nullptr, nullptr, nullptr, nullptr)
                      : nullptr;
}

class Build : public GraphFixture {
protected:
    void SetUp() override
    {
        GraphFixture::SetUp();
        rfRegisterDefinitionClasses();
        bgrInit(nullptr);
        window_ = hostWindow();
        graph_ = bgrCreateForGob(nullptr, context_, window_, kWidth, kHeight);
        ASSERT_NE(graph_, nullptr);
        screen_.reset(GetDC(nullptr));
        memory_.reset(CreateCompatibleDC(screen_.get()));
        // Twice the graph's size in both directions, so that a graph painted larger or at an
        // offset still falls on the page.
        page_.reset(CreateCompatibleBitmap(screen_.get(), kWidth * 2, kHeight * 2));
        previous_ = SelectObject(memory_.get(), page_.get());
    }
    void TearDown() override
    {
        // A bitmap cannot be deleted while it is selected into a DC, so the page is taken out
        // before its owner releases it.
        SelectObject(memory_.get(), previous_);
        bgrDestroy(graph_);
        if (window_)
            DestroyWindow(window_);
        GraphFixture::TearDown();
    }

    // Two series over three categories.
    void data()
    {
        bgrAddSeries(graph_, u"East", 0);
        bgrAddSeries(graph_, u"West", 0);
        const double east[] = {20, 45, 80};
        const double west[] = {35, 10, 60};
        const char16_t* quarters[] = {u"Q1", u"Q2", u"Q3"};
        for (int32_t i = 0; i < 3; ++i) {
            // Position 0 leaves the place to the category. The second series names the same three
            // quarters, so the graph ends with three categories and not six.
            bgrSetDataPoint(graph_, 1, 0, east[i], quarters[i]);
            bgrSetDataPoint(graph_, 2, 0, west[i], quarters[i]);
        }
    }
    int32_t paint(int32_t width = kWidth, int32_t height = kHeight)
    {
        return bgrPaint(graph_, memory_.get(), 0, 0, width, height);
    }
    bool hasElements() const { return graph_->drawContext->elements != nullptr; }

    // The elements of the last build in the order they were queued.
    template <class T>
    std::vector<T*> elements(int32_t code = -1) const
    {
        std::vector<T*> out;
        // The list runs from the newest element to the oldest, and inserting at the front of the
        // vector turns that round.
        for (BGRListNode* n = graph_->drawContext->elements; n; n = n->next) {
            // The cast keeps elements of the wanted type; a negative code then accepts any code.
            auto* e = dynamic_cast<T*>(static_cast<BGRElement*>(n));
            if (e && (code < 0 || e->code == code))
                out.insert(out.begin(), e);
        }
        return out;
    }
    int32_t lines(int32_t code, int32_t length) const
    {
        int32_t n = 0;
        for (BGRLineElement* l : elements<BGRLineElement>(code)) {
            // For a horizontal or vertical line this sum is its length. Tics, grid lines and
            // origin lines of one axis share a code, so the length tells them apart; two kinds of
            // equal length would be counted together.
            const int32_t d = std::abs(l->to.x - l->from.x) + std::abs(l->to.y - l->from.y);
            n += d == length ? 1 : 0;
        }
        return n;
    }
    // The point must lie on the page: GetPixel returns CLR_INVALID outside it, which the mask
    // would turn into white.
    COLORREF pixel(int32_t x, int32_t y) const { return GetPixel(memory_.get(), x, y) & 0xFFFFFF; }

    HWND window_ = nullptr;
    BGRGraph* graph_ = nullptr;
    vx::gdi::ScreenDc screen_;
    vx::gdi::MemoryDc memory_;
    vx::gdi::GdiObject<HBITMAP> page_;
    HGDIOBJ previous_ = nullptr;
};

TEST_F(Build, PaintingTwiceBuildsOnce)
{
    data();
    EXPECT_EQ(paint(), 0);
    ASSERT_NE(graph_->bitmap.get(), nullptr);
    // A cleared rebuild mark means that the bitmap is current, and the next paint of the same size
    // may copy it.
    EXPECT_EQ(graph_->rebuild, 0);
    EXPECT_EQ(graph_->drawnOnce, 1);
    // What the build queued goes; a paint that only copies brings none back.
    bgrClearDrawContext(graph_->drawContext);
    HBITMAP cached = graph_->bitmap.get();
    EXPECT_EQ(paint(), 0);
    EXPECT_FALSE(hasElements());
    EXPECT_EQ(graph_->bitmap.get(), cached);
    // A change builds again.
    bgrSetAxisMajorGridLine(graph_, kBgrValuesAxis, 0);
    EXPECT_EQ(paint(), 0);
    EXPECT_TRUE(hasElements());
    // So does a new title of as many lines as the old one.
    bgrClearDrawContext(graph_->drawContext);
    bgrSetTitle(graph_, u"Another title");
    EXPECT_EQ(paint(), 0);
    EXPECT_TRUE(hasElements());
}

TEST_F(Build, ANewSizeRebuildsAtThatSize)
{
    data();
    paint();
    bgrClearDrawContext(graph_->drawContext);
    // The size alone causes this build, with no call to bgrMarkDirty. The elements were cleared
    // just before, so finding some proves that the graph was built and not stretched from the old
    // bitmap.
    EXPECT_EQ(paint(500, 320), 0);
    EXPECT_TRUE(hasElements());
    EXPECT_EQ(graph_->width, 500);
    EXPECT_EQ(graph_->height, 320);
    BITMAP info{};
    ASSERT_GT(GetObjectW(graph_->bitmap.get(), sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 500);
    EXPECT_EQ(info.bmHeight, 320);
}

TEST_F(Build, DirectDrawingLeavesTheCacheAlone)
{
    data();
    // A new graph starts out marked for rebuilding. Direct drawing builds elements but leaves the
    // mark, since it makes no bitmap that a later paint could copy.
    ASSERT_EQ(graph_->rebuild, 1);
    EXPECT_EQ(bgrDraw(graph_, memory_.get(), memory_.get(), 10, 20, kWidth, kHeight), 0);
    EXPECT_TRUE(hasElements());
    EXPECT_EQ(graph_->rebuild, 1);
    EXPECT_EQ(graph_->bitmap.get(), nullptr);
    // Drawn at the offset: the frame's corner lies at (10, 20).
    EXPECT_EQ(pixel(10, 20), 0x000000u);
    EXPECT_EQ(pixel(12, 22), 0xFFFFFFu);
    POINT origin{};
    // The offset must not remain in the caller's DC, so its viewport origin has to be back at (0,
    // 0).
    GetViewportOrgEx(memory_.get(), &origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    paint();
    EXPECT_NE(graph_->bitmap.get(), nullptr);
    EXPECT_EQ(graph_->rebuild, 0);
}

TEST_F(Build, TheAxesAreDrawnInTheGraphColourOnItsBackground)
{
    data();
    bgrSetAxisMajorGridLine(graph_, kBgrValuesAxis, 0);
    paint();
    // The boxes are filled in by the layout during the paint, so their values are read after it.
    const BGRBoxTable& b = graph_->boxes;
    const int32_t x0 = b.x[kBgrBoxPlot];
    const int32_t bottom = b.y[kBgrBoxPlot] + b.h[kBgrBoxPlot];
    // Three pixels away from the corner, each probe meets one axis line and not the point where
    // the two join.
    EXPECT_EQ(pixel(x0 + 3, bottom), 0x000000u);  // the category axis line
    EXPECT_EQ(pixel(x0, bottom - 3), 0x000000u);  // the values axis line
    EXPECT_EQ(pixel(0, 0), 0x000000u);            // the frame
    EXPECT_EQ(pixel(3, kHeight / 2), 0xFFFFFFu);  // the background
    // The top grid line runs across the plot area at the maximum.
    EXPECT_EQ(pixel(x0 + b.w[kBgrBoxPlot] / 2, b.y[kBgrBoxPlot]), 0x000000u);
}

TEST_F(Build, AGraphWithoutRoomStillPaintsBackgroundTitleAndLegend)
{
    data();
    bgrSetTitle(graph_, u"T");
    // Eight by eight pixels leave no plot area. The paint still succeeds and just leaves out the
    // axis elements.
    EXPECT_EQ(paint(8, 8), 0);
    EXPECT_EQ(elements<BGRBackgroundElement>().size(), 1u);
    EXPECT_NE(bgrFindElementByCode(graph_, kBgrCodeTitle), nullptr);
    EXPECT_TRUE(elements<BGRLineElement>(kBgrCodeValuesAxis).empty());
    EXPECT_TRUE(elements<BGRLineElement>(kBgrCodeCategoryAxis).empty());
}

TEST_F(Build, TheHourglassGoesAgainEvenWithoutABitmap)
{
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    // A known cursor is set first, so that GetCursor shows whether the paint put back what it
    // found.
    SetCursor(arrow);
    data();
    paint();
    EXPECT_EQ(GetCursor(), arrow);
    // A graph of no size has no bitmap and draws directly.
    EXPECT_EQ(paint(0, 0), 0);
    EXPECT_EQ(graph_->bitmap.get(), nullptr);
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(bgrDrawToBitmap(graph_, memory_.get()), -1);
    // The mark stays set after drawing without a bitmap, so the next paint with a real size builds
    // the graph.
    EXPECT_EQ(graph_->rebuild, 1);
}

TEST_F(Build, TheClipboardGetsACopyOfTheDrawing)
{
    ASSERT_NE(window_, nullptr);
    data();
    EXPECT_EQ(bgrCopyToClipboard(graph_), 0);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    HBITMAP cached = graph_->bitmap.get();
    ASSERT_NE(cached, nullptr);
    // The cached drawing is free to be selected again: the copy let it go.
    vx::gdi::MemoryDc other(CreateCompatibleDC(screen_.get()));
    // A bitmap can be selected into one DC at a time; SelectObject would return null if the
    // copying had left it selected.
    HGDIOBJ old = SelectObject(other.get(), cached);
    EXPECT_NE(old, nullptr);
    SelectObject(other.get(), old);

    // A clipboard another window holds open refuses; the drawing stays.
    HWND holder = hostWindow();
    // The clipboard is now open for another window, so the graph's own attempt to open it fails
    // with -2. The first copy stays on it.
    ASSERT_TRUE(OpenClipboard(holder));
    EXPECT_EQ(bgrCopyToClipboard(graph_), -2);
    EXPECT_EQ(graph_->bitmap.get(), cached);
    EXPECT_EQ(graph_->rebuild, 0);
    // Emptying the clipboard deletes the copy as the drawing object it is.
    HANDLE copy = GetClipboardData(CF_BITMAP);
    ASSERT_NE(copy, nullptr);
    BITMAP info{};
    EXPECT_GT(GetObjectW(static_cast<HGDIOBJ>(copy), sizeof info, &info), 0);
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(GetObjectW(static_cast<HGDIOBJ>(copy), sizeof info, &info), 0);
    // Reading and emptying the clipboard both need it open, so it is closed after the last check.
    CloseClipboard();
    DestroyWindow(holder);
}

TEST_F(Build, PartsAnswerHitTestsAndInvertTheirOutlines)
{
    data();
    bgrSetTitle(graph_, u"Sales");
    paint();
    const BGRBoxTable& b = graph_->boxes;
    int32_t part = 0;
    // The title's box comes from the paint above. The point lies just inside its left edge, at
    // half its height.
    ASSERT_EQ(bgrHitTestPart(graph_,
                  POINT{b.x[kBgrBoxTitle] + 2, b.y[kBgrBoxTitle] + b.h[kBgrBoxTitle] / 2}, &part),
        0);
    EXPECT_EQ(part, kBgrCodeTitle);
    int32_t series = -1;
    int32_t point = -1;
    ASSERT_EQ(bgrHitTest(graph_,
                  POINT{b.x[kBgrBoxVertLabels] + 1, b.y[kBgrBoxPlot] + b.h[kBgrBoxPlot] / 2}, &part,
                  &series, &point),
        0);
    EXPECT_EQ(part, kBgrCodeValuesAxis);
    // The axis belongs to no series, which is reported as 0. Starting from -1 shows that the call
    // wrote the value.
    EXPECT_EQ(series, 0);
    for (int32_t code : {4, 8, 11})
        EXPECT_EQ(bgrInvertArea(graph_, window_, 0, 0, code), 0) << code;
    EXPECT_EQ(bgrInvertArea(graph_, window_, 0, 0, 12), 0);
    // Code 3 is refused with -1, unlike the four part codes tried before it.
    EXPECT_EQ(bgrInvertArea(graph_, window_, 0, 0, 3), -1);
}

TEST_F(Build, APrimaryLineOfNoneTakesTicsGridLinesAndLabelsAlong)
{
    data();
    bgrSetAxisMajorGridLine(graph_, kBgrValuesAxis, 0);
    paint();
    // The lines and labels are checked for first, so that their absence after the change means
    // something.
    EXPECT_FALSE(elements<BGRLineElement>(kBgrCodeValuesAxis).empty());
    EXPECT_FALSE(elements<BGRLabelElement>(kBgrCodeValuesAxis).empty());
    bgrSetAxisPrimaryLine(graph_, kBgrValuesAxis, 5);
    paint();
    EXPECT_TRUE(elements<BGRLineElement>(kBgrCodeValuesAxis).empty());
    EXPECT_TRUE(elements<BGRLabelElement>(kBgrCodeValuesAxis).empty());
    // The setting works on one axis: the category axis keeps its labels.
    EXPECT_FALSE(elements<BGRLabelElement>(kBgrCodeCategoryAxis).empty());
}

TEST_F(Build, EveryNthLabelIsShownWhileTheTicsStay)
{
    data();
    paint();
    // The length of a major tic, by which lines() picks the tics out of the axis's other lines.
    const int32_t tic = graph_->axes[kBgrValuesAxis]->majorTic;
    const size_t labels = elements<BGRLabelElement>(kBgrCodeValuesAxis).size();
    const int32_t tics = lines(kBgrCodeValuesAxis, tic);
    ASSERT_GE(labels, 4u);
    EXPECT_EQ(static_cast<size_t>(tics), labels);
    bgrSetAxisDisplayEveryNLabels(graph_, kBgrValuesAxis, 3);
    bgrMarkDirty(graph_);
    paint();
    // This is a third of the labels rounded up, as counting starts with the first: 7 labels would
    // leave (7 + 2) / 3 = 3, namely the first, fourth and seventh.
    EXPECT_EQ(elements<BGRLabelElement>(kBgrCodeValuesAxis).size(), (labels + 2) / 3);
    EXPECT_EQ(lines(kBgrCodeValuesAxis, tic), tics);
    // On the category axis the tics follow the labels.
    bgrSetAxisDisplayEveryNLabels(graph_, kBgrCategoryAxis, 2);
    bgrMarkDirty(graph_);
    paint();
    // Of the three categories the first and the third keep their labels, and just these two keep a
    // tic.
    EXPECT_EQ(elements<BGRLabelElement>(kBgrCodeCategoryAxis).size(), 2u);
    EXPECT_EQ(lines(kBgrCodeCategoryAxis, graph_->axes[kBgrCategoryAxis]->majorTic), 2);
}

TEST_F(Build, AnOriginLineCrossesAnAxisThatHoldsZero)
{
    data();
    // Automatic scaling is turned off so that the axis keeps the ranges set in the loop.
    bgrSetAxisAutoScale(graph_, kBgrValuesAxis, 0);
    const int32_t plotWidth = [&] {
        paint();
        return graph_->boxes.w[kBgrBoxPlot];
    }();
    struct Case {
        double low, high;
        int32_t across;
    };
    for (const Case& c : {Case{-50, 50, 1}, Case{10, 50, 0}}) {
        bgrSetAxisRange(graph_, kBgrValuesAxis, c.low, c.high);
        paint();
        // The line is measured against the plot width of this very paint, as other labels can
        // change the layout. Grid lines are left off in this test; they run across the plot too
        // and would be counted along.
        EXPECT_EQ(lines(kBgrCodeValuesAxis, graph_->boxes.w[kBgrBoxPlot]), c.across)
            << c.low << ".." << c.high;
    }
    EXPECT_GT(plotWidth, 0);
}

TEST_F(Build, BarGraphsStandTheCategoriesUpright)
{
    data();
    bgrSetGraphType(graph_, 1);
    bgrSetAxisMinorDivisions(graph_, kBgrValuesAxis, 2);
    bgrSetAxisMinorTic(graph_, kBgrValuesAxis, 2);
    paint();
    const BGRBoxTable& b = graph_->boxes;
    const int32_t x0 = b.x[kBgrBoxPlot];
    const int32_t bottom = b.y[kBgrBoxPlot] + b.h[kBgrBoxPlot];
    const auto categories = elements<BGRLabelElement>(kBgrCodeCategoryAxis);
    ASSERT_EQ(categories.size(), 3u);
    // A bar graph swaps the axes: the category labels end left of the plot, and the value labels
    // begin below it.
    for (BGRLabelElement* l : categories)
        EXPECT_LE(l->frame.right, x0);
    const auto values = elements<BGRLabelElement>(kBgrCodeValuesAxis);
    ASSERT_FALSE(values.empty());
    for (BGRLabelElement* l : values)
        EXPECT_GE(l->frame.top, bottom);
    // The minor tics go with the values, along the bottom.
    const int32_t minor = graph_->axes[kBgrValuesAxis]->minorTic;
    // Two minor divisions put one minor tic between neighbouring major ones, so there is one fewer
    // than there are labels: 5 labels would give 4.
    EXPECT_EQ(lines(kBgrCodeValuesAxis, minor), static_cast<int32_t>(values.size()) - 1);
}

TEST_F(Build, ALogarithmicAxisGetsEightMinorTicsPerDecade)
{
    data();
    bgrSetAxisScaleType(graph_, kBgrValuesAxis, 1);
    bgrSetAxisAutoScale(graph_, kBgrValuesAxis, 0);
    bgrSetAxisRange(graph_, kBgrValuesAxis, 1, 1000);
    bgrSetAxisMajorDivisions(graph_, kBgrValuesAxis, 3);
    bgrSetAxisMinorDivisions(graph_, kBgrValuesAxis, 1);
    bgrSetAxisMinorTic(graph_, kBgrValuesAxis, 1);
    paint();
    // From 1 to 1000 there are three decades, labelled at 1, 10, 100 and 1000.
    EXPECT_EQ(elements<BGRLabelElement>(kBgrCodeValuesAxis).size(), 4u);
    // Three decades with eight tics each make 24, although one minor division was asked for.
    EXPECT_EQ(lines(kBgrCodeValuesAxis, graph_->axes[kBgrValuesAxis]->minorTic), 24);
}

TEST_F(Build, TheLegendNamesEverySeriesOrSlice)
{
    struct Case {
        const char* what;
        int32_t type;
        int32_t series;
        int32_t placement;
        int32_t result;
        size_t labels;
    };
    const Case cases[] = {
        {"two series", 6, 2, 4, 0, 2},
        {"one series has no legend", 6, 1, 4, 3, 0},
        {"no legend", 6, 2, 0, 1, 0},
        {"a pie names its categories", 12, 1, 1, 0, 3},
    };
    for (const Case& c : cases) {
        // The graph is reused for every case, so the series of the round before must go before
        // data() adds its two again.
        bgrClearData(graph_, 0);
        bgrSetGraphType(graph_, c.type);
        data();
        // data() always adds two series, so a case with one drops the second.
        if (c.series == 1)
            bgrDeleteSeries(graph_, 2);
        bgrSetLegend(graph_, c.placement);
        paint();
        // Called directly for its return code, which the paint does not pass on: 0 for a legend
        // built, 1 for no placement, 3 for a single series that needs none.
        EXPECT_EQ(bgrBuildLegend(graph_), c.result) << c.what;
        // The direct call queues entries beside those of the paint. Building afresh leaves one
        // set, so that the counts below are those of a single build.
        bgrMarkDirty(graph_);
        paint();
        size_t labels = 0;
        for (BGRLabelElement* l : elements<BGRLabelElement>())
            labels += l->subclass == kBgrCodeLegend ? 1 : 0;
        EXPECT_EQ(labels, c.labels) << c.what;
        // The frame around the legend has the legend's code and appears once when there are
        // entries, otherwise not at all.
        EXPECT_EQ(elements<BGRBoxElement>(kBgrCodeLegend).size(), c.labels ? 1u : 0u) << c.what;
    }
}

TEST_F(Build, AnOverlaySeriesComesFirstInTheLegend)
{
    data();
    bgrAddSeries(graph_, u"Trend", 0);
    bgrSetDataPoint(graph_, 3, 0, 50, u"Q1");
    // Made an overlay after it was added, series 3 moves ahead of 1 and 2 in the legend but keeps
    // its number.
    bgrSetSeriesOverlay(graph_, 3, 1);
    paint();
    std::vector<BGRLabelElement*> labels;
    for (BGRLabelElement* l : elements<BGRLabelElement>())
        if (l->subclass == kBgrCodeLegend)
            labels.push_back(l);
    ASSERT_EQ(labels.size(), 3u);
    // A legend entry answers a hit test with its series.
    int32_t part = 0;
    int32_t series = 0;
    int32_t point = 0;
    // The middle of the second entry, which belongs to series 1, the first one that is no overlay.
    const RECT& f = labels[1]->frame;
    ASSERT_EQ(bgrHitTestGraph(graph_, POINT{(f.left + f.right) / 2, (f.top + f.bottom) / 2}, &part,
                  &series, &point),
        0);
    EXPECT_EQ(part, 1);
    EXPECT_EQ(series, labels[1]->seriesNumber);
    EXPECT_EQ(labels[0]->seriesNumber, 3);
    EXPECT_EQ(labels[1]->seriesNumber, 1);
    EXPECT_EQ(labels[2]->seriesNumber, 2);
    // The others show boxes of their colour, the overlay no box.
    int32_t boxes = 0;
    for (BGRBoxElement* box : elements<BGRBoxElement>(1))
        boxes += box->seriesNumber == 3 ? 100 : 1;
    EXPECT_EQ(boxes, 2);
}

TEST_F(Build, AnUprightLegendStepsItsEntriesDownItsBox)
{
    data();
    bgrAddSeries(graph_, u"North", 0);
    bgrAddSeries(graph_, u"South", 0);
    bgrSetLegend(graph_, 1);
    // No paint runs here. The report and the graph values, which the legend build relies on, are
    // prepared by hand so that the legend's box can be set to fixed numbers.
    ASSERT_EQ(bgrBuildTextReport(graph_, 0), 0);
    bgrWriteGraphValues(graph_);
    bgrSetBox(&graph_->boxes, kBgrBoxLegend, 10, 20, 150, 100);
    // Emptied so that the labels collected below come from the legend alone.
    bgrClearDrawContext(graph_->drawContext);
    ASSERT_EQ(bgrBuildLegend(graph_), 0);
    std::vector<int32_t> baselines;
    for (BGRLabelElement* l : elements<BGRLabelElement>())
        baselines.push_back(l->anchor.y);
    // o = 8, dy = (100 - 12) / 4 = 22: the first baseline 22 below the top.
    EXPECT_EQ(baselines, (std::vector<int32_t>{42, 64, 86, 108}));
}

}  // namespace

// Graph controls fed by the report's rows: the categories, series and
// values the engine graph gets from the control's expressions ("for graph"
// aggregates gathering or sorting the rows), a graph per group, the rows
// shown, titles from expressions, the graph kept until the rows change (an
// item, an import), the graph drawn in the control's rectangle, and the
// codes the control hands to the engine.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/api/handle_functions.h"
#include "engine/api/report_requests.h"
#include "engine/api/row_functions.h"
#include "engine/base/band_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/base/window_messages.h"
#include "engine/controls/graph_cache.h"
#include "engine/controls/graph_gob.h"
#include "engine/import/import_args.h"
#include "engine/model/report_object.h"
#include "engine/paint/graph_rows.h"
#include "export/export_registration.h"
#include "graph/graph.h"
#include "graph/graph_interface.h"
#include "graph/series.h"
#include "graph/text_part.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

using namespace window_fixture;

constexpr int kWidth = 400;
constexpr int kHeight = 400;
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Point {
    std::string category;
    double value;
    bool operator==(const Point&) const = default;
};

struct Series {
    std::string name;
    std::vector<Point> points;
    bool operator==(const Series&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Series& s)
{
    out << "'" << s.name << "':";
    for (const Point& p : s.points)
        out << " " << p.category << "=" << p.value;
    return out;
}

// A report of rows (s, c, x) with a graph control in `band`.
std::u16string graphReport(const std::u16string& graph, const std::u16string& rows,
    const std::u16string& band = u"header", const std::u16string& more = u"")
{
    return u"release 11;\r\n"
           u"reportflow(units=1 processing=0 color=16777215)\r\n"
           u"header(height=" +
        std::u16string(band == u"header" ? u"210" : u"0") +
        u")\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n"
        u"table(column=(type=char(10) name=s dbname=\"s\") "
        u"column=(type=char(10) name=c dbname=\"c\") "
        u"column=(type=number name=x dbname=\"x\"))\r\n" +
        more + u"graph(band=" + band + u" name=gr x=\"10\" y=\"4\" height=\"200\" width=\"360\" " +
        graph + u")\r\n" + u"data(" + rows + u")\r\n";
}

std::vector<Series> seriesOf(BGRGraph* g)
{
    std::vector<Series> result;
    for (int32_t s = 1; g && s <= bgrGetSeriesCount(g); ++s) {
        Series series;
        const WCHAR* name = bgrGetSeriesCount(g) ? bgrGetDataPointText(g, s, 1, 2) : nullptr;
        const BGRSeries* record = bgrGetSeries(g, s);
        series.name = name ? utf16ToUtf8(std::u16string_view(name)) : "";
        for (int32_t p = 1; record && p <= record->points.count; ++p) {
            const WCHAR* category = bgrGetDataPointText(g, s, p, 0);
            series.points.push_back({category ? utf16ToUtf8(std::u16string_view(category)) : "",
                bgrGetDataPointValue(g, s, p, 1)});
        }
        result.push_back(series);
    }
    return result;
}

class GraphRows : public ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        rfRegisterExport();
    }
    HWND show(const std::u16string& source, int height = kHeight)
    {
        HWND w = open(source, 0, kWidth, height);
        if (w) {
            InvalidateRect(w, nullptr, TRUE);
            UpdateWindow(w);
            pump();
        }
        return w;
    }
    // The graph the control holds, through the window's message.
    static BGRGraph* graphOf(HWND w, const WCHAR* name = u"gr")
    {
        return reinterpret_cast<BGRGraph*>(
            SendMessageW(w, RF_MSG_GRAPH_OF_OBJECT, 0, reinterpret_cast<LPARAM>(name)));
    }
    static RFObjectRecord* controlOf(HWND w, const WCHAR* name = u"gr")
    {
        RFReportRecord* r = rfReportRecordOf(w);
        const RFNamedObject* named = r && r->object ? r->object->FindNamed(name) : nullptr;
        return named ? named->record : nullptr;
    }
    static void repaint(HWND w)
    {
        InvalidateRect(w, nullptr, TRUE);
        UpdateWindow(w);
        pump();
    }
};

struct FeedCase {
    const char* name;
    const char16_t* graph;
    const char16_t* rows;
    std::vector<Series> expected;
};

TEST_F(GraphRows, CategoriesSeriesAndValuesComeFromTheRows)
{
    const std::u16string abae = u"\"\", \"A\", 1, \"\", \"B\", 2, \"\", \"A\", 3, \"\", \"E\", 4,";
    const FeedCase cases[] = {
        {"an aggregate gathers equal categories behind the first",
            u"category=\"c\" values=\"sum(x for graph)\" category.sort=\"0\"", abae.c_str(),
            {{"", {{"A", 4}, {"B", 2}, {"E", 4}}}}},
        {"a sorted category orders the rows first",
            u"category=\"c\" values=\"sum(x for graph)\" category.sort=\"1\"",
            u"\"\", \"C\", 1, \"\", \"A\", 2, \"\", \"C\", 3, \"\", \"B\", 4,",
            {{"", {{"A", 2}, {"B", 4}, {"C", 4}}}}},
        // The engine keeps one point per category: the later A row's point
        // takes the place of the first (gathered, it would be their sum).
        {"without an aggregate every row is a point", u"category=\"c\" values=\"x\"", abae.c_str(),
            {{"", {{"A", 3}, {"B", 2}, {"E", 4}}}}},
        {"a series list makes one series per value",
            u"series=\"s\" category=\"c\" values=\"sum(x for graph)\"",
            u"\"east\", \"A\", 1, \"west\", \"A\", 2, \"east\", \"B\", 3, \"east\", \"A\", 5,",
            {{"east", {{"A", 6}, {"B", 3}}}, {"west", {{"A", 2}}}}},
        {"two series and values expressions feed twice with the one category",
            u"series=\"'Units', 'Tens'\" category=\"c\" "
            u"values=\"sum(x for graph), sum(x * 10 for graph)\"",
            u"\"\", \"A\", 1, \"\", \"B\", 2, \"\", \"A\", 3,",
            {{"Units", {{"A", 4}, {"B", 2}}}, {"Tens", {{"A", 40}, {"B", 20}}}}},
        {"without a series list only the first values expression feeds",
            u"category=\"c\" values=\"x, x * 10\"", u"\"\", \"A\", 1, \"\", \"B\", 2,",
            {{"", {{"A", 1}, {"B", 2}}}}},
        {"without values the graph has no points", u"category=\"c\"", abae.c_str(), {}},
    };
    for (const FeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = show(graphReport(c.graph, c.rows));
        ASSERT_NE(w, nullptr);
        BGRGraph* g = graphOf(w);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(seriesOf(g), c.expected);
        DestroyWindow(w);
    }
}

// Dates and numbers keep their types: the axes take them as such.
TEST_F(GraphRows, DateCategoriesAndNumberValuesKeepTheirTypes)
{
    HWND w =
        show(u"release 11;\r\nreportflow(units=1)\r\nheader(height=210)\r\ndetail(height=20)\r\n"
             u"table(column=(type=date name=d dbname=\"d\") column=(type=number name=x "
             u"dbname=\"x\"))\r\n"
             u"graph(band=header name=gr x=\"1\" y=\"1\" width=\"300\" height=\"200\" "
             u"category=\"d\" values=\"x\")\r\n"
             u"data(2024-03-05, 2, 2024-03-01, 1,)\r\n");
    ASSERT_NE(w, nullptr);
    BGRGraph* g = graphOf(w);
    ASSERT_NE(g, nullptr);
    int32_t category = 0;
    int32_t values = 0;
    ASSERT_EQ(bgrGetCategoryDataType(g, &category), 0);
    ASSERT_EQ(bgrGetValuesDataType(g, &values), 0);
    // A date-time axis, which the engine narrows to dates by its first data.
    EXPECT_TRUE(category == 3 || category == 4) << category;
    EXPECT_EQ(values, 2);
    ASSERT_EQ(bgrGetSeriesCount(g), 1);
    EXPECT_EQ(bgrGetDataPointValue(g, 1, 1, 1), 2.0);
    EXPECT_EQ(bgrGetDataPointValue(g, 1, 2, 1), 1.0);
}

TEST_F(GraphRows, TheTitleIsAnExpressionOverTheRows)
{
    HWND w = show(graphReport(
        u"title=\"Total~t'Total ' + string(sum(x for all))\" category=\"c\" values=\"x\"",
        u"\"\", \"A\", 1, \"\", \"B\", 2,"));
    ASSERT_NE(w, nullptr);
    BGRGraph* g = graphOf(w);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(std::u16string(bgrGetTitle(g)), u"Total 3");
}

// A graph in a group's header with range 1 shows the rows of the group of
// the row it is drawn for.
TEST_F(GraphRows, AGraphInAGroupShowsItsGroupsRows)
{
    HWND w = show(graphReport(u"category=\"c\" values=\"sum(x for graph)\" range=1",
        u"\"east\", \"A\", 1, \"east\", \"B\", 2, \"west\", \"A\", 5, \"west\", \"C\", 7, "
        u"\"west\", \"C\", 1,",
        u"header.1", u"group(level=1 header.height=210 trailer.height=0 by=(\"s\"))\r\n"));
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportRecordOf(w);
    RFObjectRecord* control = controlOf(w);
    ASSERT_NE(control, nullptr);
    HDC dc = GetDC(w);
    const std::vector<Series> east = {{"", {{"A", 1}, {"B", 2}}}};
    const std::vector<Series> west = {{"", {{"A", 5}, {"C", 8}}}};
    EXPECT_EQ(seriesOf(rfBuildGraphData(r, control, 0, 300, 200, dc)), east);
    EXPECT_EQ(seriesOf(rfBuildGraphData(r, control, 1, 300, 200, dc)), east);
    EXPECT_EQ(seriesOf(rfBuildGraphData(r, control, 3, 300, 200, dc)), west);
    EXPECT_EQ(seriesOf(rfBuildGraphData(r, control, 2, 300, 200, dc)), west);
    // Each build replaces the graph before: only the last one is held.
    EXPECT_EQ(graphOf(w), rfBuildGraphData(r, control, 4, 300, 200, dc));
    ReleaseDC(w, dc);
}

TEST_F(GraphRows, ARangeBelowZeroShowsTheRowsShown)
{
    std::u16string rows;
    for (int i = 0; i < 30; ++i)
        rows += u"\"\", \"r" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"\", " +
            std::u16string(1, static_cast<char16_t>(u'1' + i % 9)) + u", ";
    HWND w = show(graphReport(u"category=\"c\" values=\"x\" range=-1", rows), 300);
    ASSERT_NE(w, nullptr);
    const RFOutputState* output = rfReportRecordOf(w)->output;
    ASSERT_NE(output, nullptr);
    const int32_t shown = output->lastVisibleRow - output->firstVisibleRow + 1;
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 30);
    const std::vector<Series> series = seriesOf(graphOf(w));
    ASSERT_EQ(series.size(), 1u);
    EXPECT_EQ(static_cast<int32_t>(series[0].points.size()), shown);
}

// The graph of all rows is built once and drawn again from the cache until
// an item changes or rows are imported; then the next paint builds it from
// the new rows.
TEST_F(GraphRows, TheGraphIsKeptUntilTheRowsChange)
{
    HWND w = show(graphReport(
        u"category=\"c\" values=\"sum(x for graph)\"", u"\"\", \"A\", 1, \"\", \"B\", 2,"));
    ASSERT_NE(w, nullptr);
    BGRGraph* first = graphOf(w);
    ASSERT_NE(first, nullptr);
    repaint(w);
    EXPECT_EQ(graphOf(w), first);

    const double changed = 7;
    ASSERT_EQ(rfSetItemNumber(w, 2, 3, &changed), 0);
    EXPECT_EQ(graphOf(w), nullptr);
    repaint(w);
    const std::vector<Series> afterItem = {{"", {{"A", 1}, {"B", 7}}}};
    EXPECT_EQ(seriesOf(graphOf(w)), afterItem);

    RFReportRecord* r = rfReportRecordOf(w);
    const RFImportArgs request{u"\tC\t5\r\n", RF_IMPORT_TEXT | RF_IMPORT_TAB, 1, 0, 1, 0, 1};
    ASSERT_GE(r->object->ImportFile(&request), 1);
    repaint(w);
    const std::vector<Series> afterImport = {{"", {{"A", 1}, {"B", 7}, {"C", 5}}}};
    EXPECT_EQ(seriesOf(graphOf(w)), afterImport);

    // A row inserted through the row operations is seen at the next paint.
    const int32_t row = rfInsertRow(w, 0);
    ASSERT_EQ(row, 4);
    const double value = 6;
    ASSERT_EQ(rfSetItemString(w, row, 2, u"D"), 0);
    ASSERT_EQ(rfSetItemNumber(w, row, 3, &value), 0);
    repaint(w);
    const std::vector<Series> afterInsert = {{"", {{"A", 1}, {"B", 7}, {"C", 5}, {"D", 6}}}};
    EXPECT_EQ(seriesOf(graphOf(w)), afterInsert);

    // A filter changes no item, only which rows there are.
    ASSERT_EQ(rfSetFilter(w, u"c <> 'B'"), 0);
    ASSERT_GE(rfFilter(w), 0);
    repaint(w);
    const std::vector<Series> afterFilter = {{"", {{"A", 1}, {"C", 5}, {"D", 6}}}};
    EXPECT_EQ(seriesOf(graphOf(w)), afterFilter);
}

// A Modify of the graph's settings is drawn at the next paint.
TEST_F(GraphRows, AModifiedGraphIsBuiltAgain)
{
    HWND w = show(graphReport(u"title=\"Before\" category=\"c\" values=\"x\"", u"\"\", \"A\", 1,"));
    ASSERT_NE(w, nullptr);
    ASSERT_NE(graphOf(w), nullptr);
    EXPECT_EQ(std::u16string(bgrGetTitle(graphOf(w))), u"Before");
    const struct {
        const char16_t* statement;
        int32_t (*read)(BGRGraph*);
        int32_t expected;
    } cases[] = {
        {u"gr.graphtype=13", [](BGRGraph* g) { return bgrGetGraphType(g); }, 12},
        {u"gr.legend=0", [](BGRGraph* g) { return bgrGetLegend(g); }, 0},
        {u"gr.title.dispattr.font.height=\"-20\"",
            [](BGRGraph* g) { return static_cast<int32_t>(bgrGetPartFontHeight(g, 1)); }, -27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf16ToUtf8(std::u16string_view(c.statement)));
        WCHAR* error = rfModifyWindow(w, c.statement);
        EXPECT_EQ(error, nullptr) << utf16ToUtf8(std::u16string_view(error ? error : u""));
        rfFreeReportText(w, error);
        EXPECT_EQ(graphOf(w), nullptr);
        // Built again from the new settings, before the engine fits it.
        RFReportRecord* r = rfReportRecordOf(w);
        HDC dc = GetDC(w);
        BGRGraph* g = rfBuildGraphData(r, controlOf(w), 0, 360, 200, dc);
        ReleaseDC(w, dc);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(c.read(g), c.expected);
    }
}

// A report that takes another report's rows shows them in its graph.
TEST_F(GraphRows, AReportSharingRowsGraphsThem)
{
    const std::u16string graph = u"category=\"c\" values=\"sum(x for graph)\"";
    HWND primary = show(graphReport(graph, u"\"\", \"A\", 1, \"\", \"B\", 2,"));
    HWND secondary = show(graphReport(graph, u""));
    ASSERT_NE(primary, nullptr);
    ASSERT_NE(secondary, nullptr);
    ASSERT_NE(graphOf(secondary), nullptr);
    EXPECT_TRUE(seriesOf(graphOf(secondary)).empty());
    ASSERT_EQ(rfShareData(primary, secondary), 0);
    repaint(secondary);
    const std::vector<Series> shared = {{"", {{"A", 1}, {"B", 2}}}};
    EXPECT_EQ(seriesOf(graphOf(secondary)), shared);
}

// Labels show copies of the detail band's graph: each copy builds its own
// graph, and the report goes with all of them (no copy shares its
// original's).
TEST_F(GraphRows, LabelCopiesOfAGraphKeepTheirOwnGraphs)
{
    const std::u16string source =
        u"release 11;\r\n"
        u"reportflow(units=1 processing=2 label.width=120 label.height=100 label.rows=2 "
        u"label.rows.spacing=0 label.columns=2 label.columns.spacing=10 label.topdown=no)\r\n"
        u"header(height=0)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=100)\r\n"
        u"table(column=(type=char(10) name=c dbname=\"c\") "
        u"column=(type=number name=x dbname=\"x\"))\r\n"
        u"graph(band=detail name=gr x=\"2\" y=\"2\" height=\"90\" width=\"110\" "
        u"category=\"c\" values=\"x\" range=-1)\r\n"
        u"data(\"A\", 1, \"B\", 2, \"C\", 3, \"D\", 4,)\r\n";
    HWND w = show(source);
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportRecordOf(w);
    // The original, painted before the labels are laid out again, holds a
    // graph that no copy may take over.
    HDC dc = GetDC(w);
    ASSERT_NE(rfBuildGraphData(r, controlOf(w), 0, 110, 90, dc), nullptr);
    ReleaseDC(w, dc);
    r->object->RemoveLabelCopies();
    r->object->SetUpLabels();
    repaint(w);
    std::vector<BGRGraph*> graphs;
    for (RFObjectRecord* o = r->detail->firstObject; o; o = o->next) {
        const RFGraphCacheEntry* entry =
            o->type == RF_GOB_GRAPH ? rfGraphCacheEntry(rfGobRecordAs<RFGraphRecord>(o)) : nullptr;
        if (entry && entry->graph)
            graphs.push_back(entry->graph);
    }
    std::sort(graphs.begin(), graphs.end());
    EXPECT_GE(graphs.size(), 3u);
    EXPECT_EQ(std::unique(graphs.begin(), graphs.end()), graphs.end());
    DestroyWindow(w);
}

// The graph draws inside the control's rectangle (its axes at least) and
// nothing outside it.
TEST_F(GraphRows, TheGraphIsDrawnInTheControlsRectangle)
{
    HWND w = show(graphReport(u"title=\"Sales\" category=\"c\" values=\"x\" color=\"0\"",
        u"\"\", \"A\", 1, \"\", \"B\", 2,"));
    ASSERT_NE(w, nullptr);
    int inside = 0;
    HDC dc = GetDC(w);
    for (int y = 4; y < 204; ++y)
        for (int x = 10; x < 370; ++x)
            inside += GetPixel(dc, x, y) != kWhite;
    int outside = 0;
    for (int y = 0; y < 210; ++y)
        outside += GetPixel(dc, 385, y) != kWhite;
    ReleaseDC(w, dc);
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(GraphRows, AnUnknownNameHasNoGraph)
{
    HWND w = show(graphReport(u"category=\"c\" values=\"x\"", u"\"\", \"A\", 1,"));
    ASSERT_NE(w, nullptr);
    EXPECT_NE(graphOf(w, u"GR"), nullptr);
    EXPECT_EQ(graphOf(w, u"nothing"), nullptr);
    EXPECT_EQ(SendMessageW(w, RF_MSG_GRAPH_OF_OBJECT, 0, 0), 0);
}

// A size in points becomes a character height for the device, by the
// report's zoom; report units become pixels.
TEST_F(GraphRows, FontHeightsFollowTheDeviceAndTheZoom)
{
    HWND w = show(graphReport(u"category=\"c\" values=\"x\" title.dispattr.font.height=\"-10\" "
                              u"legend.dispattr.font.height=\"24\"",
        u"\"\", \"A\", 1,"));
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportRecordOf(w);
    auto* g = rfGobRecordAs<RFGraphRecord>(controlOf(w));
    HDC dc = GetDC(w);
    ASSERT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    RFValueCell* points = g->titleDisp.cells[3];
    RFValueCell* units = g->legendDisp.cells[3];
    const int16_t zoom = r->zoom;
    r->zoom = 100;
    EXPECT_EQ(rfGraphFontHeight(r, dc, points), -13);
    EXPECT_EQ(rfGraphFontHeight(r, dc, units), 24);
    EXPECT_EQ(rfGraphFontHeight(r, dc, nullptr), 0);
    r->zoom = 200;
    EXPECT_EQ(rfGraphFontHeight(r, dc, points), -26);
    r->zoom = zoom;
    ReleaseDC(w, dc);
}

// The pie labels take the pie block only in a pie whose pie block gives a
// colour; otherwise the legend's block, also when the fonts are sized
// again for printing.
TEST_F(GraphRows, PieLabelsTakeThePieBlockOnlyWithItsColour)
{
    const struct {
        const char* name;
        const char16_t* graph;
        LONG height;
    } cases[] = {
        {"a pie with a coloured pie block", u"graphtype=\"13\" pie.dispattr.textcolor=\"255\"",
            -11},
        {"a pie block without colour", u"graphtype=\"13\"", -27},
        {"no pie", u"graphtype=\"7\" pie.dispattr.textcolor=\"255\"", -27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = show(graphReport(std::u16string(c.graph) +
                u" category=\"c\" values=\"x\" legend.dispattr.font.height=\"-20\" "
                u"pie.dispattr.font.height=\"-8\"",
            u"\"\", \"A\", 1,"));
        ASSERT_NE(w, nullptr);
        // A graph fresh from the rows, before the engine fits it to a size.
        RFReportRecord* r = rfReportRecordOf(w);
        RFObjectRecord* control = controlOf(w);
        rfGraphResetData(r, control, nullptr);
        HDC dc = GetDC(w);
        BGRGraph* g = rfBuildGraphData(r, control, 0, 360, 200, dc);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(bgrGetPartFontHeight(g, 9), c.height);
        // Sized again for printing, from the same block.
        bgrSetPartFontHeight(g, 9, 1);
        r->stateA |= RF_A_PRINTING;
        EXPECT_EQ(rfBuildGraphData(r, control, 0, 360, 200, dc), g);
        r->stateA &= ~RF_A_PRINTING;
        ReleaseDC(w, dc);
        EXPECT_EQ(bgrGetPartFontHeight(g, 9), c.height);
        DestroyWindow(w);
    }
}

TEST(GraphCodes, ReportCodesBecomeTheEnginesCodes)
{
    const struct {
        int32_t (*map)(int32_t);
        std::vector<std::pair<int32_t, int32_t>> pairs;
    } tables[] = {
        {rfGraphEngineType,
            {{1, 0}, {2, 1}, {7, 6}, {13, 12}, {14, 13}, {15, 15}, {16, 16}, {17, 14}, {0, 1},
                {18, 1}, {-3, 1}}},
        {rfGraphLineStyle, {{0, 5}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 0}, {-1, 0}}},
        {rfGraphTicType, {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {0, 2}, {5, 2}}},
    };
    for (const auto& table : tables)
        for (const auto& [code, engine] : table.pairs)
            EXPECT_EQ(table.map(code), engine) << "code " << code;
}

}  // namespace

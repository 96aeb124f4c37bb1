// The painter on real pixels: reports compiled from source, laid out and
// painted into a memory bitmap as a window-less report shows them.

#include <string>

#include "engine/base/row_record.h"
#include "engine/model/report_object.h"
#include "engine/model/tree.h"
#include "platform/display/system_metrics.h"
#include "tests/engine/layout/layout_fixture.h"
#include "tests/support/windowless_paint.h"

namespace {

using layout_fixture::pixelReport;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Colour values of the source: red in the low byte.
std::u16string colour(COLORREF c)
{
    const std::string s = std::to_string(c);
    return std::u16string(s.begin(), s.end());
}

// A filled rectangle control: a marker whose pixels say where a band or row
// was drawn.
std::u16string marker(
    const char16_t* band, int x, int y, int w, int h, COLORREF c, const std::u16string& more = u"")
{
    auto n = [](int v) {
        const std::string s = std::to_string(v);
        return std::u16string(s.begin(), s.end());
    };
    return u"rectangle(band=" + std::u16string(band) + u" x=\"" + n(x) + u"\" y=\"" + n(y) +
        u"\" width=\"" + n(w) + u"\" height=\"" + n(h) + u"\" brush.hatch=\"6\" brush.color=\"" +
        colour(c) + u"\" pen.style=\"5\" pen.width=\"1\" pen.color=\"0\" " + more + u")\r\n";
}

class Painter : public layout_fixture::LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        old = SelectObject(dc, bitmap);
    }
    void TearDown() override
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        LayoutTest::TearDown();
    }
    void paint(RFReportRecord* r, int32_t firstRow = 0)
    {
        ASSERT_TRUE(rfPaintWindowless(r, dc, kWidth, kHeight, firstRow));
    }
    COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
    // The first y of each run of the colour down column x.
    std::vector<int> runsOf(int x, COLORREF c) const
    {
        std::vector<int> starts;
        for (int y = 0; y < kHeight; ++y)
            if (GetPixel(dc, x, y) == c && (y == 0 || GetPixel(dc, x, y - 1) != c))
                starts.push_back(y);
        return starts;
    }

    static constexpr int kWidth = 300, kHeight = 240;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

TEST_F(Painter, BandsStackAndRowsFollowTheLayout)
{
    // Header 40 (blue marker), then rows of 20 (a red marker each), one
    // pixel between the header and the detail area.
    RFReportRecord* r = compile(pixelReport(
        5, marker(u"header", 0, 0, 50, 40, kBlue) + marker(u"detail", 0, 5, 50, 10, kRed)));
    ASSERT_NE(r, nullptr);
    paint(r);
    EXPECT_EQ(at(10, 0), kBlue);
    EXPECT_EQ(at(10, 38), kBlue);  // a shape without pen ends before its bottom edge
    EXPECT_EQ(at(10, 39), kWhite);
    EXPECT_EQ(runsOf(10, kRed), (std::vector<int>{46, 66, 86, 106, 126}));
    // Scrolled to row 3: rows 3 and 4 at the top of the detail area.
    paint(r, 3);
    EXPECT_EQ(runsOf(10, kRed), (std::vector<int>{46, 66}));
}

TEST_F(Painter, GroupHeadersRepeatAboveTheFirstVisibleRow)
{
    RFReportRecord* r = compile(pixelReport(9,
        u"group(level=1 header.height=10 trailer.height=4 by=(\"g\"))\r\n" +
            marker(u"header.1", 0, 0, 50, 10, kGreen) + marker(u"detail", 0, 5, 50, 10, kRed)));
    ASSERT_NE(r, nullptr);
    paint(r);
    // Header, three rows, trailer; header, three rows, ...
    EXPECT_EQ(runsOf(10, kGreen), (std::vector<int>{41, 115, 189}));
    // Scrolled into the middle of the second group: its header is drawn
    // above the first visible row.
    paint(r, 4);
    const std::vector<int> headers = runsOf(10, kGreen);
    ASSERT_FALSE(headers.empty());
    EXPECT_LT(headers[0], runsOf(10, kRed)[0]);
}

TEST_F(Painter, OuterGroupHeadersStayAboveTheHeadersARowOpens)
{
    // An outer group over all rows (green header) and an inner one of three
    // rows each (blue header).  Scrolled to row 3, which opens only the inner
    // group: its header comes first at the top of the detail area, right
    // above the row, and the outer one lies above it, out of view.
    RFReportRecord* r = compile(pixelReport(9,
        u"group(level=1 header.height=10 trailer.height=0 by=(\"g * 0\"))\r\n"
        u"group(level=2 header.height=8 trailer.height=0 by=(\"g\"))\r\n" +
            marker(u"header.1", 0, 0, 50, 10, kGreen) + marker(u"header.2", 0, 0, 50, 8, kBlue) +
            marker(u"detail", 0, 5, 50, 10, kRed)));
    ASSERT_NE(r, nullptr);
    paint(r, 3);
    const std::vector<int> inner = runsOf(10, kBlue), rows = runsOf(10, kRed);
    ASSERT_FALSE(inner.empty());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(inner[0], 41);
    EXPECT_EQ(rows[0], 41 + 8 + 5);
    const std::vector<int> outer = runsOf(10, kGreen);
    EXPECT_TRUE(outer.empty() || outer[0] > rows[0]);
}

TEST_F(Painter, InvisibleControlsAndTransparentBandsDrawNothing)
{
    RFReportRecord* r = compile(
        pixelReport(3, marker(u"detail", 0, 0, 50, 10, kRed, u"visible=\"1~tif(n = 1, 0, 1)\"")));
    ASSERT_NE(r, nullptr);
    paint(r);
    EXPECT_EQ(runsOf(10, kRed), (std::vector<int>{41, 81}));  // row 1 is hidden
    // A transparent band colour leaves the report's colour under the rows; a
    // band colour fills its rows.
    r = compile(u"release 11;\r\nreportflow(units=1 color=" + colour(kGreen) +
        u")\r\nheader(height=0)\r\ndetail(height=20 color=\"" + colour(0x20000000) +
        u"\")\r\ntable(column=(type=number name=n dbname=\"n\"))\r\ndata(1, 2,)\r\n");
    ASSERT_NE(r, nullptr);
    paint(r);
    EXPECT_EQ(at(100, 10), kGreen);
    r = compile(u"release 11;\r\nreportflow(units=1 color=" + colour(kGreen) +
        u")\r\nheader(height=0)\r\ndetail(height=20 color=\"" + colour(kBlue) +
        u"\")\r\ntable(column=(type=number name=n dbname=\"n\"))\r\ndata(1, 2,)\r\n");
    ASSERT_NE(r, nullptr);
    paint(r);
    EXPECT_EQ(at(100, 10), kBlue);
    EXPECT_EQ(at(100, 60), kGreen);  // below the rows
}

TEST_F(Painter, SelectedRowsAreHighlighted)
{
    RFReportRecord* r = compile(pixelReport(3));
    ASSERT_NE(r, nullptr);
    paint(r);
    EXPECT_EQ(at(200, 70), kWhite);
    entry(r, 1)->flag |= RF_LAYOUT_SELECTED;
    paint(r);
    EXPECT_EQ(at(200, 70), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(at(200, 50), kWhite);
}

TEST_F(Painter, PageBoundariesOnTheScreenGetGreyLines)
{
    // Pages of 100 pixels: every fourth row starts a page.
    RFReportRecord* r = compile(
        pixelReport(12, u"group(level=1 header.height=10 trailer.height=0 by=(\"g * 0\"))\r\n"));
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(rfPaintWindowless(r, dc, kWidth, 141, 2));
    const COLORREF light = GetSysColor(COLOR_3DLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    bool found = false;
    for (int y = 41; y + 1 < 141; ++y)
        found = found || (at(200, y) == light && at(200, y + 1) == shadow);
    EXPECT_TRUE(found);
    // Not with HideGrayLine set.
    r->stateC |= RF_C_HIDEGRAYLINE;
    ASSERT_TRUE(rfPaintWindowless(r, dc, kWidth, 141, 2));
    for (int y = 41; y < 141; ++y)
        EXPECT_NE(at(200, y), shadow) << y;
}

TEST_F(Painter, TheSummaryFollowsTheLastRow)
{
    RFReportRecord* r = compile(pixelReport(3, marker(u"summary", 0, 0, 50, 24, kGreen)));
    ASSERT_NE(r, nullptr);
    paint(r);
    EXPECT_EQ(runsOf(10, kGreen), (std::vector<int>{41 + 60}));
    paint(r, 2);
    EXPECT_EQ(runsOf(10, kGreen), (std::vector<int>{41 + 20}));
}

TEST_F(Painter, TreeButtonsAndConnectorLines)
{
    RFReportRecord* r = compile(pixelReport(6,
        u"group(level=1 header.height=16 trailer.height=0 by=(\"g\"))\r\n"
        u"tree(type=1 indent=20 showconnectlines=yes showleafnodeconnectLines=yes "
        u"defaultexpandtolevel=2)\r\n"));
    ASSERT_NE(r, nullptr);
    paint(r);
    // Connector lines in grey dots down the indent of the outer level.
    int grey = 0;
    for (int y = 41; y < kHeight; ++y)
        for (int x = 0; x < 80; ++x)
            grey += at(x, y) == RGB(0x7A, 0x7A, 0x7A);
    EXPECT_GT(grey, 10);
    // Collapsing the first group hides its rows: they get no height.
    auto* tree = static_cast<RFTree*>(r->object->Part(RF_CLAUSE_TREE));
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->Collapse(0, 0), 1);
    paint(r);
    EXPECT_EQ(entry(r, 1)->height, 0);
    EXPECT_GT(entry(r, 3)->height, 0);
}

}  // namespace

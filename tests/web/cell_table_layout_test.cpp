// The cell-table layout's worked examples: controls snapped to shared column
// edges on the grid (8 units per inch), a 1-unit control with a column of
// its own, overlapping controls pushed right or down or, when inside
// another, left in place with the later control winning the cells, the rows
// of a band with and without an empty first row, the bands that get no
// rows, the column range that takes part, and pixel reports measured at 96
// pixels per inch.

#include <string>

#include <gtest/gtest.h>

#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "platform/base/utf.h"
#include "tests/web/web_fixture.h"
#include "web/render/cell_table_layout.h"

namespace {

// Gives a region that writes no rows, so the tests can call prepare() and inspect the resulting
// matrix without producing any output.
class Region : public RFSGMLTableRegion {
public:
    using RFSGMLTableRegion::RFSGMLTableRegion;
    int32_t writeRows(int32_t, int32_t, int32_t) override { return 0; }
};

class CellTableLayout : public web_fixture::WebReportTest {
protected:
    // A report in thousandths of an inch (125 make one grid unit) whose
    // detail band holds `controls`.
    RFReportRecord* report(const std::u16string& controls, const char16_t* units = u"2",
        const char16_t* detailHeight = u"500")
    {
        // The table always has three columns a, b and c, which lets a test place column controls
        // with ids 1 to 3. The header has height 0 and no controls. With the default units the
        // detail's 500 is four grid units.
        return ready(std::u16string(u"release 11;\r\nreportflow(units=") + units +
            u")\r\nheader(height=0)\r\ndetail(height=" + detailHeight +
            u")\r\n"
            u"table(column=(type=long name=a dbname=\"a\") column=(type=long name=b dbname=\"b\")"
            u" column=(type=long name=c dbname=\"c\"))\r\n" +
            controls);
    }
    // Makes the source line of one text control in the detail band. The numbers are in the
    // report's own units: a width of 125 is one grid unit with units=2, while units=1 takes
    // pixels, where 12 make one.
    static std::u16string text(const char16_t* name, int x, int y, int w, int h)
    {
        auto n = [](int v) { return std::u16string(utf8ToUtf16(std::to_string(v))); };
        return std::u16string(u"text(band=detail name=") + name + u" x=\"" + n(x) + u"\" y=\"" +
            n(y) + u"\" width=\"" + n(w) + u"\" height=\"" + n(h) + u"\" text=\"t\")\r\n";
    }

    // "name:left-right,top-bottom c first-end r first-end" per control in
    // band order, inactive ones marked "*".
    static std::string intervals(RFSGMLTableRenderer& layout, RFBandRecord* band)
    {
        // Ends are exclusive: a control at x 0 and 500 wide reads "0-4", since 500 / 125 = 4, and
        // "c0-1" means that it takes column 0 alone.
        std::string out;
        for (RFObjectRecord* c = band->firstObject; c; c = c->next) {
            const RFCellInterval* i = layout.intervalOf(c);
            // Controls that take no part in the layout have no interval and are left out of the
            // text.
            if (!i)
                continue;
            out += (out.empty() ? "" : " ") + utf16ToUtf8(c->name) + (i->active ? ":" : "*:") +
                std::to_string(i->left) + "-" + std::to_string(i->right) + "," +
                std::to_string(i->top) + "-" + std::to_string(i->bottom) + " c" +
                std::to_string(i->firstColumn) + "-" + std::to_string(i->endColumn) + " r" +
                std::to_string(i->firstRow) + "-" + std::to_string(i->endRow);
        }
        return out;
    }

    // The matrix row by row ("/" between rows): "." empty, "_" empty in
    // column 0, "<" and "^" covered, else the anchor's control name.
    static std::string matrix(Region& region)
    {
        std::string out;
        for (int32_t r = 0; r < region.rowCount(); ++r) {
            out += r ? "/" : "";
            for (int32_t c = 0; c < region.columnCount(); ++c) {
                // A cell holds either the number of an anchor or one of the marks, so the marks
                // are told apart only when anchor() finds no control. Another value gives "?",
                // which no expected matrix contains, so the comparison fails.
                const int32_t v = region.cell(r, c);
                if (const RFCellInterval* i = region.anchor(v))
                    out += utf16ToUtf8(i->control->name);
                else
                    out += v == RF_CELL_EMPTY        ? "."
                        : v == RF_CELL_EMPTY_FIRST   ? "_"
                        : v == RF_CELL_COVERED_LEFT  ? "<"
                        : v == RF_CELL_COVERED_ABOVE ? "^"
                                                     : "?";
            }
        }
        return out;
    }
};

TEST_F(CellTableLayout, WorkedExamples)
{
    struct Case {
        const char* what;
        std::u16string controls;
        const char* intervals;
        int32_t columns;
        const char* matrix;
    };
    // In the first case b starts at 125 / 125 = 1, one unit past a's left edge, so it shares
    // column 0 while its interval still reads 1-5; the gap between y 1 and 2 becomes the "_" row.
    // In the third, b would span 2-6 and moves to a's right edge, giving 4-8. In the fourth, b
    // would span 3-5 down and moves below a to 4-6; its right edge at 3 splits a into two columns,
    // hence "a<". In the fifth, a's interval covers all nine cells, yet only b appears in the
    // matrix.
    const Case cases[] = {
        {"a start 1 unit past an edge snaps to it",
            text(u"a", 0, 0, 500, 125) + text(u"b", 125, 250, 500, 125),
            "a:0-4,0-1 c0-1 r0-1 b:1-5,2-3 c0-1 r2-3", 1, "a/_/b"},
        {"a control 1 unit wide gets its own column",
            text(u"a", 0, 0, 1000, 125) + text(u"b", 1000, 0, 125, 125) +
                text(u"c", 1125, 0, 1000, 125),
            "a:0-8,0-1 c0-1 r0-1 b:8-9,0-1 c1-2 r0-1 c:9-17,0-1 c2-3 r0-1", 3, "abc"},
        {"same rows, overlapping across: the second moves right",
            text(u"a", 0, 0, 500, 250) + text(u"b", 250, 0, 500, 250),
            "a:0-4,0-2 c0-1 r0-1 b:4-8,0-2 c1-2 r0-1", 2, "ab"},
        {"well below the top of a wider one: moved down",
            text(u"a", 0, 0, 1000, 500) + text(u"b", 125, 375, 250, 250),
            "a:0-8,0-4 c0-2 r0-1 b:1-3,4-6 c0-1 r1-2", 2, "a</b."},
        {"inside another: left in place, the later one wins the cells",
            text(u"a", 0, 0, 1000, 500) + text(u"b", 250, 125, 250, 125),
            "a:0-8,0-4 c0-3 r0-3 b*:2-4,1-2 c1-2 r1-2", 3, "_../_b./_.."},
        {"a band starting at the top has no empty first row", text(u"a", 0, 0, 125, 375),
            "a:0-1,0-3 c0-1 r0-1", 1, "a"},
        {"a band starting lower has an empty first row", text(u"a", 0, 250, 125, 375),
            "a:0-1,2-5 c0-1 r1-2", 1, "_/a"},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = report(c.controls);
        ASSERT_NE(r, nullptr) << c.what;
        // The first two arguments are the column range, with -1 and -1 taking all columns; the two
        // eights are the grid units per inch across and down.
        RFSGMLTableRenderer layout(-1, -1, 8, 8, true);
        layout.attachReport(r);
        layout.collectControls();
        layout.buildColumns();
        EXPECT_EQ(layout.columnCount(), c.columns) << c.what;
        // The region is made once the columns exist, and the intervals are compared after
        // prepare() because their text includes row numbers.
        Region region(layout, r->detail);
        region.prepare();
        EXPECT_EQ(intervals(layout, r->detail), c.intervals) << c.what;
        EXPECT_EQ(matrix(region), c.matrix) << c.what;
        EXPECT_EQ(r->logPixelsX, 96) << c.what;  // the resolutions given back
        EXPECT_EQ(r->logPixelsY2, 96) << c.what;
    }
}

// Column a is 500 / 125 = 4 units wide and b is 250 / 125 = 2, so the widths are 4 * 11 = 44 and 2
// * 11 = 22, together 66. The controls meet at 500, so no column lies between them.
TEST_F(CellTableLayout, WidthsAndTheTableWidthAreElevenPerGridUnit)
{
    RFReportRecord* r = report(text(u"a", 0, 0, 500, 125) + text(u"b", 500, 0, 250, 125));
    ASSERT_NE(r, nullptr);
    RFSGMLTableRenderer layout(-1, -1, 8, 8, true);
    layout.attachReport(r);
    layout.collectControls();
    layout.buildColumns();
    ASSERT_EQ(layout.columnCount(), 2);
    EXPECT_EQ(layout.column(0)->width, 44);
    EXPECT_EQ(layout.column(1)->width, 22);
    EXPECT_EQ(layout.tableWidth(), 66);
}

TEST_F(CellTableLayout, BandsWithoutRows)
{
    // A detail of height 1 is far below one grid unit and gets no rows, just like one of height 0,
    // although it holds a control 125 high.
    for (const char16_t* height : {u"1", u"0"}) {
        RFReportRecord* r = report(text(u"a", 0, 0, 500, 125), u"2", height);
        ASSERT_NE(r, nullptr);
        RFSGMLTableRenderer layout(-1, -1, 8, 8, true);
        layout.attachReport(r);
        layout.collectControls();
        layout.buildColumns();
        Region region(layout, r->detail);
        region.prepare();
        EXPECT_EQ(region.rowCount(), 0);
    }
    // Here the detail has its usual height and gives the layout a column, so the header's lack of
    // rows comes from the header itself.
    RFReportRecord* r = report(text(u"a", 0, 0, 500, 125));
    ASSERT_NE(r, nullptr);
    RFSGMLTableRenderer layout(-1, -1, 8, 8, true);
    layout.attachReport(r);
    layout.collectControls();
    layout.buildColumns();
    Region header(layout, r->header);  // no controls
    header.prepare();
    EXPECT_EQ(header.rowCount(), 0);
}

TEST_F(CellTableLayout, TheColumnRangeChoosesTheColumnsThatTakePart)
{
    std::u16string columns;
    // The columns start at 1000, 2000 and 3000 and are 500 wide, so they overlap neither each
    // other nor the text at 0.
    for (int id = 1; id <= 3; ++id)
        columns += u"column(band=detail id=" + utf8ToUtf16(std::to_string(id)) + u" x=\"" +
            utf8ToUtf16(std::to_string(id * 1000)) +
            u"\" y=\"0\" width=\"500\" height=\"125\")\r\n";
    struct Case {
        int32_t first, last;
        int32_t taking;
    };
    // The range goes by column id and may run past the last one: 2 to 5 takes columns 2 and 3. Ids
    // start at 1, so 0 to 0 takes none.
    const Case cases[] = {{-1, -1, 3}, {2, 5, 2}, {0, 0, 0}, {1, 1, 1}};
    for (const Case& c : cases) {
        RFReportRecord* r = report(columns + text(u"t", 0, 0, 125, 125));
        ASSERT_NE(r, nullptr);
        RFSGMLTableRenderer layout(c.first, c.last, 8, 8, true);
        layout.attachReport(r);
        layout.collectControls();
        // The extra one is the text t, which takes part whatever the range is.
        EXPECT_EQ(layout.intervalCount(), c.taking + 1) << c.first << "," << c.last;
    }
}

TEST_F(CellTableLayout, APixelReportWithoutWindowMeasuresAt96PixelsPerInch)
{
    // At 96 pixels and 8 units per inch a unit is 12 pixels: the left edge is 120 / 12 = 10, the
    // right (120 + 48) / 12 = 14 and the bottom 12 / 12 = 1.
    RFReportRecord* r = report(text(u"a", 120, 0, 48, 12), u"1", u"40");
    ASSERT_NE(r, nullptr);
    RFSGMLTableRenderer layout(-1, -1, 8, 8, true);
    layout.attachReport(r);
    layout.collectControls();
    const RFCellInterval* i = layout.intervalOf(r->detail->firstObject);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->left, 10);
    EXPECT_EQ(i->right, 14);
    EXPECT_EQ(i->top, 0);
    EXPECT_EQ(i->bottom, 1);
}

}  // namespace

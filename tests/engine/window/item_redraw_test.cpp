// What a report window draws again after an item changed: the item's
// control in its row, the column's dependents (in every row when they read
// other rows), the controls that show aggregates, the row indicator's rows,
// and the layout when a row grows with its text.

#include <array>

#include "engine/api/row_functions.h"
#include "engine/base/band_record.h"
#include "engine/base/output_state.h"
#include "engine/data/row_positions.h"
#include "engine/window/item_redraw.h"
#include "platform/window/paint.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

using window_fixture::ReportWindowTest;

// Rows of 20 pixels start at y 41, below the 40-pixel header and its pixel;
// the column's control lies 40 × 16 at x 60, 2 pixels down its row.  A text
// in the detail band and one in the header depend on nothing.
std::u16string itemReport(const std::u16string& more,
    const std::u16string& bands = u"summary(height=0) footer(height=0) "
                                  u"detail(height=20)")
{
    return u"release 11;\r\nreportflow(units=1 processing=0)\r\nheader(height=40) " + bands +
        u"\r\ntable(column=(type=number name=n dbname=\"n\"))\r\n"
        u"column(band=detail id=1 x=\"60\" y=\"2\" width=\"40\" height=\"16\" name=n_col "
        u"tabsequence=10)\r\n"
        u"text(band=detail x=\"200\" y=\"0\" width=\"30\" height=\"20\" text=\"x\" name=t_d)\r\n"
        u"text(band=header x=\"60\" y=\"0\" width=\"40\" height=\"20\" text=\"N\" name=t_h)\r\n" +
        more + u"data(1,2,3,4,5)\r\n";
}

constexpr LONG kRowTop = 41;

// What needs painting, as left, top, right and bottom.
using Box = std::array<LONG, 4>;
Box updateBox(HWND w)
{
    RECT rect{};
    GetUpdateRect(w, &rect, FALSE);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

TEST_F(ReportWindowTest, AChangedItemDrawsAgainWhatShowsIt)
{
    // The second row (top 61) changes; what needs painting afterwards.
    const LONG top = kRowTop + 20;
    struct Case {
        const char* what;
        std::u16string more;
        Box dirty;
    } cases[] = {
        {"the column's control in the row", u"", {60, top + 2, 100, top + 18}},
        {"and a computed field of the row that reads it",
            u"compute(band=detail x=\"120\" y=\"0\" width=\"30\" height=\"20\" "
            u"expression=\"n * 2\" name=c)\r\n",
            {60, top, 150, top + 20}},
        {"and, in every row, one that reads the row before",
            u"compute(band=detail x=\"120\" y=\"0\" width=\"30\" height=\"20\" "
            u"expression=\"n[-1]\" name=c)\r\n",
            {60, kRowTop, 150, kRowTop + 5 * 20}},
        {"and a header total of all rows",
            u"compute(band=header x=\"150\" y=\"10\" width=\"30\" height=\"20\" "
            u"expression=\"sum(n for all)\" name=c)\r\n",
            {60, 10, 180, top + 18}},
    };
    for (const Case& c : cases) {
        HWND w = open(itemReport(c.more));
        ASSERT_NE(w, nullptr) << c.what;
        ValidateRect(w, nullptr);
        const double value = 42.0;
        ASSERT_EQ(rfSetItemNumber(w, 2, 1, &value), 0) << c.what;
        EXPECT_EQ(updateBox(w), c.dirty) << c.what;
        DestroyWindow(w);
    }
}

TEST_F(ReportWindowTest, AChangedItemDrawsTheRowIndicatorsRowsAgain)
{
    HWND w = open(itemReport(u""));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(SendMessageW(w, 1345, 1, 0), 1) << "the focus rectangle shows";
    pump();
    ValidateRect(w, nullptr);
    const double value = 42.0;
    ASSERT_EQ(rfSetItemNumber(w, 3, 1, &value), 0);
    RFReportRecord* r = rfReportOfWindow(w);
    RECT third{};
    RECT fourth{};
    ASSERT_TRUE(rfGetRowRect(r, &third, 2) && rfGetRowRect(r, &fourth, 3));
    EXPECT_EQ(updateBox(w), (Box{third.left, third.top, fourth.right, fourth.bottom}));
}

TEST_F(ReportWindowTest, AGrowingItemLaysTheReportOutAgain)
{
    const std::u16string source = u"release 11;\r\nreportflow(units=1 processing=0)\r\n"
                                  u"header(height=40) summary(height=0) footer(height=0) "
                                  u"detail(height=20 height.autosize=yes)\r\n"
                                  u"table(column=(type=char(200) name=s dbname=\"s\"))\r\n"
                                  u"column(band=detail id=1 x=\"0\" y=\"2\" width=\"40\" "
                                  u"height=\"16\" height.autosize=yes name=s_col)\r\n"
                                  u"data(\"a\",\"b\",\"c\")\r\n";
    HWND w = open(source);
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    RECT before{};
    ASSERT_TRUE(rfGetRowRect(r, &before, 2));
    ASSERT_EQ(rfSetItemString(w, 1, 1, u"one two three four five six seven eight nine ten"), 0);
    RECT after{};
    ASSERT_TRUE(rfGetRowRect(r, &after, 2));
    EXPECT_GT(after.top, before.top) << "the rows below the grown one moved down";
}

}  // namespace

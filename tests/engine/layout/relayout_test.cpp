// The relayouts that follow a window-less set-up, a Modify and a refresh of
// the aggregates, and the rows the view shows as Describe answers them.

#include <string>

#include "engine/base/band_record.h"
#include "engine/data/row_positions.h"
#include "engine/grouping/aggregate_scopes.h"
#include "layout_fixture.h"
#include "runtime/memory/mem_context.h"

namespace {

using layout_fixture::LayoutTest;
using layout_fixture::pixelReport;

std::u16string describe(RFReportRecord* r, const char16_t* request)
{
    WCHAR* answer = Get_Describe(r, request);
    std::u16string text = answer ? answer : u"";
    memFree(r->context, answer);
    return text;
}

TEST_F(LayoutTest, TheSetUpAndAModifyLayTheRowsOut)
{
    RFReportRecord* r = compile(pixelReport(5));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(entry(r, 4)->y, 4 * 20);  // laid out by the set-up
    EXPECT_EQ(rfModify(r->object, u"reportflow.detail.height=30"), nullptr);
    EXPECT_EQ(entry(r, 4)->y, 4 * 30);
}

TEST_F(LayoutTest, AnAggregateRefreshLaysTheReportOutAgain)
{
    RFReportRecord* r = compile(pixelReport(5,
        u"compute(band=summary expression=\"sum(n for all)\" x=\"0\" y=\"0\" height=\"10\" "
        u"width=\"10\" name=s)\r\n"));
    ASSERT_NE(r, nullptr);
    r->detail->height = 25;
    rfAggrRefreshAndRelayout(r);
    EXPECT_EQ(entry(r, 4)->y, 4 * 25);
}

TEST_F(LayoutTest, DescribeAnswersTheRowsTheViewShows)
{
    RFReportRecord* r = compile(pixelReport(30));
    ASSERT_NE(r, nullptr);
    layOut(r, 800, 141);  // a detail area of 100 pixels: five rows of 20
    rfComputeVisibleRows(r);
    EXPECT_EQ(describe(r, u"reportflow.firstrowonpage"), u"1");
    EXPECT_EQ(describe(r, u"reportflow.lastrowonpage"), u"5");
    r->vScrollPosition = 200;
    rfComputeVisibleRows(r);
    EXPECT_EQ(describe(r, u"reportflow.firstrowonpage"), u"11");
    EXPECT_EQ(describe(r, u"reportflow.lastrowonpage"), u"15");
    while (rows(r) > 0)
        r->table->primary->RemoveAt(0);
    rfComputeVisibleRows(r);
    EXPECT_EQ(describe(r, u"reportflow.firstrowonpage"), u"0");
}

}  // namespace

// A nested child under a parent shown in a report window: the child gets a
// hidden window of its own, which the parent hands out for the report
// control ("nested window" request), and the control interface serves the
// child through it for parent row 0: a row inserted there joins row 0's
// rows and no other row's, and the parent is laid out again.

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/api/api_guard.h"
#include "engine/api/child_reports.h"
#include "engine/api/row_functions.h"
#include "engine/data/table_rows.h"
#include "engine/model/report_object.h"
#include "engine/nested/nested_report.h"
#include "engine/nested/nested_store.h"
#include "tests/engine/window/report_window_fixture.h"
#include "tests/support/scratch_directory.h"

namespace {

class NestedWindowTest : public window_fixture::ReportWindowTest {
protected:
    ScratchDirectory scratch{"vx-nested-window"};
};

TEST_F(NestedWindowTest, TheControlInterfaceServesTheChildForRowZero)
{
    const std::string child = scratch.native("lines.rfs");
    std::ofstream(child) << "release 11;\nreportflow(units=1)\ndetail(height=18)\n"
                            "table(column=(type=char(30) name=item dbname=\"item\"))\n"
                            "column(band=detail id=1 x=\"4\" y=\"1\" width=\"150\" height=\"16\")\n"
                            "data(\"Lamps\", \"Chairs\", \"Tables\",)\n";
    HWND window = open(u"release 11;\nreportflow(units=1)\ndetail(height=40 height.autosize=yes)\n"
                       u"table(column=(type=char(30) name=customer dbname=\"customer\"))\n"
                       u"report(band=detail name=lines x=\"30\" y=\"24\" width=\"240\" "
                       u"height=\"16\" height.autosize=yes dataobject=\"" +
        utf8ToUtf16(child) + u"\")\ndata(\"Ada\", \"Brook\",)\n");
    ASSERT_NE(window, nullptr);
    RFReportRecord* parent = rfReportRecordOfWindow(window);
    ASSERT_NE(parent, nullptr);
    HWND childWindow = rfCtlNestedReportWindow(parent, u"LINES");
    ASSERT_NE(childWindow, nullptr);
    EXPECT_FALSE(IsWindowVisible(childWindow));
    // Row 0's three rows are in the child while the call runs: the new row
    // is the fourth.
    EXPECT_EQ(rfInsertRow(childWindow, 0), 4);
    RFObjectRecord* control = parent->object->FindNamed(u"lines")->record;
    const int32_t expected[] = {4, 3};
    for (int32_t row = 0; row < 2; ++row) {
        RFNestedReport handle(true);
        RFReportRecord* shown = handle.Open(parent, control, row);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(rfRowCount(shown), expected[row]) << row;
    }
    // Outside a call the child holds no parent row's rows.
    EXPECT_EQ(rfRowCount(rfCtlNestedReportOf(parent, u"lines")), 0);
    // The parent was laid out again for row 0's taller child.
    const RFNestedInstance* first = rfNestedInstanceForRow(parent, control, 0);
    const RFNestedInstance* second = rfNestedInstanceForRow(parent, control, 1);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->laidOut);
    EXPECT_GT(first->height, second->height);
}

}  // namespace

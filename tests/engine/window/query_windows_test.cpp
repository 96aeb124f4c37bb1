// Query mode in a report window: the switch makes the criteria edit field,
// the sort choice's static and its list of choices once, and the view goes
// back to the top left.

#include <string>

#include <gtest/gtest.h>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/sql/query_mode.h"
#include "engine/window/list_box_ctrl.h"
#include "engine/window/report_window.h"
#include "platform/window/scroll_bar.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

using window_fixture::ReportWindowTest;

// Switches a compiled report of 40 rows into query mode and back with the same toggle call, and
// checks the windows and rows of each state. The row count of the primary buffer tells the two
// states apart: 40 while the data shows, 24 while query mode is on. The first test follows the
// edit field, the static and the list from their making to the end of the report window. The
// second scrolls down before it toggles, so that a return to the top can be seen.
std::u16string querySource()
{
    std::u16string data;
    for (int i = 1; i <= 40; ++i) {
        const std::string row = std::to_string(i) + ", \"n" + std::to_string(i) + "\", ";
        data += std::u16string(row.begin(), row.end());
    }
    // The loop ends each row with a separator, so row 40 leaves ", " behind; these two characters
    // are cut and the data ends with a value.
    data.resize(data.size() - 2);
    return u"release 11;\r\ndetail(height=20)\r\n"
           u"table(column=(type=number name=id dbname=\"emp.id\")\r\n"
           u" column=(type=char(30) name=name dbname=\"emp.name\")\r\n"
           u" retrieve=\"select emp.id, emp.name from emp\")\r\n"
           u"column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"50\" name=id)\r\n"
           u"column(band=detail id=2 x=\"60\" y=\"0\" height=\"16\" width=\"90\" name=name)\r\n"
           u"data(" +
        data + u")\r\n";
}

std::u16string className(HWND w)
{
    WCHAR name[64] = {};
    GetClassNameW(w, name, 64);
    return name;
}

std::u16string windowText(HWND w)
{
    WCHAR text[64] = {};
    GetWindowTextW(w, text, 64);
    return text;
}

std::u16string listItem(HWND list, int index)
{
    // The text message answers for the selected item, so the item is selected first. The selection
    // stays there after the call.
    SendMessageW(list, RF_LB_SELECT, static_cast<WPARAM>(index), 0);
    WCHAR text[64] = {};
    SendMessageW(list, RF_LB_SELECTED_TEXT, 64, reinterpret_cast<LPARAM>(text));
    return text;
}

TEST_F(ReportWindowTest, EnteringQueryModeMakesItsWindowsOnce)
{
    HWND w = open(querySource());
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->queryEdit, nullptr);

    ASSERT_EQ(rfToggleQueryMode(r, 1), 1);
    ASSERT_NE(r->queryEdit, nullptr);
    EXPECT_EQ(className(r->queryEdit), u"edit");
    EXPECT_EQ(GetParent(r->queryEdit), w);
    EXPECT_EQ(GetDlgCtrlID(r->queryEdit), 9);
    ASSERT_NE(r->queryChoice, nullptr);
    EXPECT_EQ(className(r->queryChoice), RF_STATIC_CLASS);
    EXPECT_EQ(GetParent(r->queryChoice), w);
    EXPECT_EQ(GetDlgCtrlID(r->queryChoice), 7);
    EXPECT_EQ(windowText(r->queryChoice), u"(not sorted)");
    ASSERT_NE(r->queryList, nullptr);
    EXPECT_EQ(className(r->queryList), RF_LISTBOX_CLASS);
    EXPECT_EQ(GetWindow(r->queryList, GW_OWNER), parent);  // the top-level window
    ASSERT_EQ(SendMessageW(r->queryList, RF_LB_COUNT, 0, 0), 3);
    EXPECT_EQ(listItem(r->queryList, 0), u"Ascending");
    EXPECT_EQ(listItem(r->queryList, 1), u"Descending");
    EXPECT_EQ(listItem(r->queryList, 2), u"(not sorted)");
    EXPECT_EQ(r->table->primary->Count(), 24);

    // Out and in again: the rows swap back and the same windows serve.
    HWND edit = r->queryEdit;
    HWND list = r->queryList;
    ASSERT_EQ(rfToggleQueryMode(r, 1), 1);
    EXPECT_EQ(r->table->primary->Count(), 40);
    ASSERT_EQ(rfToggleQueryMode(r, 1), 1);
    EXPECT_EQ(r->queryEdit, edit);
    EXPECT_EQ(r->queryList, list);
    EXPECT_EQ(r->table->primary->Count(), 24);

    // The windows go with the report window.
    DestroyWindow(w);
    EXPECT_FALSE(IsWindow(edit));
    // The list is owned by the host window, which still stands here, so it does not go as a child
    // of the report window would; the report has to destroy it.
    EXPECT_FALSE(IsWindow(list));
}

TEST_F(ReportWindowTest, LeavingQueryModeShowsTheDataFromTheTop)
{
    HWND w = open(querySource(), WS_VSCROLL | WS_HSCROLL, 300, 100);
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    ASSERT_NE(r, nullptr);
    SendMessageW(w, WM_VSCROLL, SB_PAGEDOWN, 0);
    pump();
    // Without this the later checks for position 0 would pass on a view that never moved.
    ASSERT_GT(r->vScrollPosition, 0);

    ASSERT_EQ(rfToggleQueryMode(r, 1), 1);
    EXPECT_EQ(r->vScrollPosition, 0);
    ASSERT_EQ(rfToggleQueryMode(r, 1), 1);
    // Messages still queued by the two switches run first, so a late one that scrolled the view
    // would show in the next check.
    pump();
    EXPECT_EQ(r->vScrollPosition, 0);
    EXPECT_EQ(r->table->primary->Count(), 40);
}

}  // namespace

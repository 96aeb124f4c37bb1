// The date picker and its month calendar: the date they hold, the keys and
// clicks of the calendar, and the notices the picker sends its parent.

#include <vector>

#include <gtest/gtest.h>

#include "platform/window/controls.h"
#include "platform/window/input.h"
#include "tests/support/test_window_class.h"

namespace {

struct Note {
    UINT code;
    SYSTEMTIME date;
};
std::vector<Note> g_notes;

// Appends a copy of each WM_NOTIFY to g_notes in order of arrival, then still passes the message
// on.
LRESULT CALLBACK parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NOTIFY) {
        const auto* change = reinterpret_cast<const NMDATETIMECHANGE*>(lParam);
        g_notes.push_back({change->nmhdr.code, change->st});
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class DatePicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list is global, so notes from an earlier test would upset the counts.
        g_notes.clear();
        parent = CreateWindowExW(0, testWindowClass(u"VxPickerParent", parentProc), nullptr,
            WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        picker = CreateWindowExW(0, u"SysDateTimePick32", u"", WS_CHILD | WS_VISIBLE, 0, 0, 120, 20,
            parent, nullptr, nullptr, nullptr);
        // The third field is the day of the week and is left at 0; the date is 31 January 2004,
        // 10:20. Day 31 makes a step to a shorter month show the clamping.
        const SYSTEMTIME start{2004, 1, 0, 31, 10, 20, 0, 0};
        ASSERT_TRUE(
            SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start)));
    }
    void TearDown() override { DestroyWindow(parent); }
    // Presses F4 to open the calendar, then asks the picker for its window; the answer is null
    // while no calendar is open.
    HWND open()
    {
        EXPECT_EQ(SendMessageW(picker, WM_KEYDOWN, VK_F4, 0), 0);
        return reinterpret_cast<HWND>(SendMessageW(picker, DTM_GETMONTHCAL, 0, 0));
    }
    SYSTEMTIME held()
    {
        SYSTEMTIME t{};
        EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t)),
            static_cast<LRESULT>(GDT_VALID));
        return t;
    }
    HWND parent = nullptr;
    HWND picker = nullptr;
};

TEST_F(DatePicker, KeysMoveTheDayAndEnterTakesIt)
{
    // The cases build on each other, so their order matters. From 31 January, a month on gives 29
    // February, a day on 1 March, a week back 23 February, a month back 23 January, a day back the
    // 22nd, a week on the 29th.
    struct Case {
        int key;
        WORD year, month, day;
    } cases[] = {
        {VK_NEXT, 2004, 2, 29},  // a month on keeps the day within the month
        {VK_RIGHT, 2004, 3, 1},
        {VK_UP, 2004, 2, 23},
        {VK_PRIOR, 2004, 1, 23},
        {VK_LEFT, 2004, 1, 22},
        {VK_DOWN, 2004, 1, 29},
    };
    HWND month = open();
    ASSERT_TRUE(month);
    ASSERT_EQ(g_notes.size(), 1u);
    EXPECT_EQ(g_notes[0].code, DTN_DROPDOWN);
    for (const Case& c : cases) {
        SendMessageW(month, WM_KEYDOWN, static_cast<WPARAM>(c.key), 0);
        SYSTEMTIME t{};
        SendMessageW(month, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&t));
        EXPECT_EQ(t.wYear, c.year) << c.key;
        EXPECT_EQ(t.wMonth, c.month) << c.key;
        EXPECT_EQ(t.wDay, c.day) << c.key;
    }
    SendMessageW(month, WM_KEYDOWN, VK_RETURN, 0);
    // Three notes in all, so the six moves sent none: only Enter reports the date, and does so
    // before the close.
    ASSERT_EQ(g_notes.size(), 3u);
    EXPECT_EQ(g_notes[1].code, DTN_DATETIMECHANGE);
    EXPECT_EQ(g_notes[1].date.wDay, 29);
    EXPECT_EQ(g_notes[2].code, DTN_CLOSEUP);
    EXPECT_FALSE(SendMessageW(picker, DTM_GETMONTHCAL, 0, 0));
    // The picker keeps its time of day.
    const SYSTEMTIME t = held();
    EXPECT_EQ(t.wDay, 29);
    EXPECT_EQ(t.wHour, 10);
    EXPECT_EQ(t.wMinute, 20);
}

TEST_F(DatePicker, EscapeClosesWithoutAPickAndAClickPicks)
{
    HWND month = open();
    SendMessageW(month, WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageW(month, WM_KEYDOWN, VK_ESCAPE, 0);
    // Only the drop-down and the close: the move to 1 February is dropped, with no
    // DTN_DATETIMECHANGE.
    ASSERT_EQ(g_notes.size(), 2u);
    EXPECT_EQ(g_notes[1].code, DTN_CLOSEUP);
    EXPECT_EQ(held().wDay, 31);

    // January 2004 starts on a Thursday: the 1st stands in the fifth column
    // of the first week row, below the title and the day names.
    month = open();
    RECT client{};
    GetClientRect(month, &client);
    // Seven day columns by eight rows: title, day names and six weeks. Column index 4 and row
    // index 2, plus half a cell, hit the middle of the 1st.
    const int w = (client.right - client.left) / 7;
    const int h = (client.bottom - client.top) / 8;
    SendMessageW(month, WM_LBUTTONDOWN, 0, MAKELONG(4 * w + w / 2, 2 * h + h / 2));
    EXPECT_EQ(held().wDay, 1);
}

TEST_F(DatePicker, ColoursAndBadDates)
{
    // Setting a colour answers the one before it, here 0, black; an index out of range answers -1.
    EXPECT_EQ(SendMessageW(picker, DTM_SETMCCOLOR, MCSC_TEXT, 0x123456), 0);
    EXPECT_EQ(SendMessageW(picker, DTM_GETMCCOLOR, MCSC_TEXT, 0), 0x123456);
    EXPECT_EQ(SendMessageW(picker, DTM_SETMCCOLOR, MCSC_COUNT, 0), -1);
    HWND month = open();
    EXPECT_EQ(SendMessageW(month, MCM_GETCOLOR, MCSC_TEXT, 0), 0x123456);
    // 2003 is no leap year, so 29 February does not exist; both setters refuse it and the 31st
    // stays.
    const SYSTEMTIME bad{2003, 2, 0, 29, 0, 0, 0, 0};
    EXPECT_FALSE(SendMessageW(month, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&bad)));
    EXPECT_FALSE(
        SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)));
    EXPECT_EQ(held().wDay, 31);
    EXPECT_TRUE(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_NONE, 0));
    EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, 0), static_cast<LRESULT>(GDT_NONE));
}

}  // namespace

// The report's list box and static field: the list box's messages, its
// capacity-bound copy of the selected text, the choice told to the report
// window, and the static's type-ahead search of its partner.

#include <utility>

#include "engine/window/list_box_ctrl.h"
#include "engine/window/static_ctrl.h"
#include "platform/window/input.h"
#include "platform/window/scroll_bar.h"
#include "platform/window/timer.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

using window_fixture::markedReport;
using window_fixture::ReportWindowTest;

// The WM_COMMANDs the report window received from its children, as (id,
// notification code) pairs.
std::vector<std::pair<int, int>>& commands()
{
    // One list shared by the whole program, so it outlives each test. SetUp empties it; otherwise
    // a test would see the choices of the one before.
    static std::vector<std::pair<int, int>> seen;
    return seen;
}

LRESULT CALLBACK recordingReport(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A WM_COMMAND from a control carries its window in lParam, while one from a menu or
    // accelerator has zero there and is left out.
    if (msg == WM_COMMAND && lParam)
        commands().emplace_back(LOWORD(wParam), HIWORD(wParam));
    return rfWinProc(hwnd, msg, wParam, lParam);
}

// Gives each test an open three-row report whose window procedure records the commands of its
// children and still handles them through rfWinProc.
class ListControlsTest : public ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        commands().clear();
        report = open(markedReport(3));
        ASSERT_NE(report, nullptr);
        // Swapped in only after the window is open, so commands sent during its creation are not
        // recorded. The old procedure isn't kept, because recordingReport calls rfWinProc by name.
        SetWindowLongPtrW(report, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recordingReport));
    }
    // Creates a control as a child of the report, hidden unless the style has WS_VISIBLE. The
    // report's record goes along as the creation parameter. The menu argument is null, so the
    // control has no id of its own.
    HWND child(const WCHAR* className, DWORD style, int height)
    {
        HWND w = CreateWindowExW(0, className, nullptr, WS_CHILD | style, 0, 0, 100, height, report,
            nullptr, nullptr, rfReportOfWindow(report));
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Indexes and characters travel in wParam and texts in lParam. Calls that hand over a buffer
    // to be written use SendMessageW directly, since the text here is const.
    static LRESULT send(HWND w, UINT msg, WPARAM wParam = 0, const WCHAR* text = nullptr)
    {
        return SendMessageW(w, msg, wParam, reinterpret_cast<LPARAM>(text));
    }
    // The tests count on these positions, 0 to 4: two items begin with "ap", and two with b in
    // different case, which shows where case matters.
    static void fill(HWND list)
    {
        for (const WCHAR* item : {u"apple", u"apricot", u"banana", u"Blueberry", u"cherry"})
            send(list, RF_LB_ADD, 0, item);
    }

    // Set by SetUp before a test body runs; if opening fails, the ASSERT there keeps the body from
    // running.
    HWND report = nullptr;
};

TEST_F(ListControlsTest, AnEmptyListFindsNothing)
{
    HWND list = child(RF_LISTBOX_CLASS, WS_VISIBLE, 60);
    // The mark in the first place would show even a lone terminator written by a failed copy.
    WCHAR buffer[8] = {u'x', 0};
    EXPECT_EQ(send(list, RF_LB_COUNT), 0);
    EXPECT_EQ(send(list, RF_LB_SELECTED), -1);
    EXPECT_EQ(send(list, RF_LB_FIND_EXACT, 0, u"a"), -1);
    EXPECT_EQ(SendMessageW(list, RF_LB_SELECTED_TEXT, 8, reinterpret_cast<LPARAM>(buffer)), -1);
    EXPECT_EQ(buffer[0], u'x');
    EXPECT_EQ(send(list, RF_LB_NEXT_BY_CHAR, u'a'), -1);
    EXPECT_EQ(send(list, RF_LB_FIND_PREFIX, 0, u"a"), -1);
    EXPECT_EQ(send(list, RF_LB_NEXT_BY_PREFIX, 0, u"a"), -1);
    EXPECT_EQ(send(list, RF_LB_SELECT, 0), -1);
}

TEST_F(ListControlsTest, ItemsAreFoundAndSelected)
{
    HWND list = child(RF_LISTBOX_CLASS, WS_VISIBLE, 60);
    EXPECT_EQ(send(list, RF_LB_ADD, 0, u"apple"), 0);
    EXPECT_EQ(send(list, RF_LB_ADD, 0, nullptr), 1) << "a null text adds an empty item";
    send(list, RF_LB_RESET);
    EXPECT_EQ(send(list, RF_LB_COUNT), 0);
    fill(list);
    EXPECT_EQ(send(list, RF_LB_COUNT), 5);

    EXPECT_EQ(send(list, RF_LB_FIND_EXACT, 0, u"banana"), 2);
    EXPECT_EQ(send(list, RF_LB_FIND_EXACT, 3, u"banana"), -1) << "searched from index 3";
    // The cast makes -4 a huge unsigned value; the list has to read it as negative again and start
    // from the top.
    EXPECT_EQ(send(list, RF_LB_FIND_EXACT, static_cast<WPARAM>(-4), u"apple"), 0);
    EXPECT_EQ(send(list, RF_LB_FIND_EXACT, 0, u"Banana"), -1) << "exact: case counts";
    EXPECT_EQ(send(list, RF_LB_FIND_EXACT, 0, u""), -1);

    // Success answers 0, not the index; the selection has to be asked for separately.
    EXPECT_EQ(send(list, RF_LB_SELECT, 2), 0);
    EXPECT_EQ(send(list, RF_LB_SELECTED), 2);
    EXPECT_EQ(send(list, RF_LB_SELECT, 2), 0) << "the current selection: no change";
    EXPECT_EQ(send(list, RF_LB_SELECTED), 2);
    // Valid indexes end at 4. A refused index leaves the earlier selection, 2, in place.
    EXPECT_EQ(send(list, RF_LB_SELECT, 9), -1);
    EXPECT_EQ(send(list, RF_LB_SELECTED), 2);

    // The next item by first letter (both upper-cased), wrapping to the top.
    EXPECT_EQ(send(list, RF_LB_NEXT_BY_CHAR, u'b'), 3);
    EXPECT_EQ(send(list, RF_LB_NEXT_BY_CHAR, u'A'), 0);
    // By prefix after the selection: only a one-character text wraps.
    EXPECT_EQ(send(list, RF_LB_NEXT_BY_PREFIX, 0, u"BL"), 3);
    // Both "ap" items lie above the selection, so this search ends without a hit, while the single
    // "a" below goes round to apple.
    EXPECT_EQ(send(list, RF_LB_NEXT_BY_PREFIX, 0, u"ap"), -1);
    EXPECT_EQ(send(list, RF_LB_NEXT_BY_PREFIX, 0, u"a"), 0);

    // A prefix search selects only an exact match.
    EXPECT_EQ(send(list, RF_LB_FIND_PREFIX, 0, u"AP"), 0);
    // "AP" begins apple but isn't the whole item, so the index is answered and the selection
    // cleared. "cherry" below matches a whole item and gets selected.
    EXPECT_EQ(send(list, RF_LB_SELECTED), -1);
    EXPECT_EQ(send(list, RF_LB_FIND_PREFIX, 1, u"ap"), 1);
    EXPECT_EQ(send(list, RF_LB_FIND_PREFIX, 0, u"cherry"), 4);
    EXPECT_EQ(send(list, RF_LB_SELECTED), 4);
}

// The capacity includes the terminator, and the answer leaves it out: "Blueberry" has 9
// characters, so capacity 10 holds it all, while 9 leaves room for 8, "Blueberr".
TEST_F(ListControlsTest, TheSelectedTextNeverPassesTheBuffersCapacity)
{
    HWND list = child(RF_LISTBOX_CLASS, WS_VISIBLE, 60);
    fill(list);
    send(list, RF_LB_SELECT, 3);
    struct Case {
        WPARAM capacity;
        LRESULT answer;
        std::u16string text;
    } const cases[] = {
        {32, 9, u"Blueberry"},
        {10, 9, u"Blueberry"},
        {9, 8, u"Blueberr"},
        {4, 3, u"Blu"},
        {1, 0, u""},
    };
    for (const Case& c : cases) {
        WCHAR buffer[16];
        // Filling the whole buffer makes a write beyond the stated capacity visible.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(
            SendMessageW(list, RF_LB_SELECTED_TEXT, c.capacity, reinterpret_cast<LPARAM>(buffer)),
            c.answer)
            << c.capacity;
        EXPECT_EQ(std::u16string(buffer), c.text);
        // Capacity 32 is more than the real 16 places; the copy still fits, as it needs only 10,
        // but checking index 31 would read outside the array. In the other cases the terminator
        // falls on the last permitted place.
        if (c.capacity < 16) {
            EXPECT_EQ(buffer[c.capacity - 1], 0);
            for (size_t i = c.capacity; i < 16; ++i)
                EXPECT_EQ(buffer[i], u'#') << "capacity " << c.capacity << ", written at " << i;
        }
    }
    WCHAR buffer[4] = {u'#', 0};
    // With no room even for a terminator the answer is -1 rather than 0, and nothing is written. A
    // null buffer gets the same answer.
    EXPECT_EQ(SendMessageW(list, RF_LB_SELECTED_TEXT, 0, reinterpret_cast<LPARAM>(buffer)), -1);
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(SendMessageW(list, RF_LB_SELECTED_TEXT, 4, 0), -1);
}

TEST_F(ListControlsTest, ItemsBeyondTheViewScrollIntoIt)
{
    HWND list = child(RF_LISTBOX_CLASS, WS_VISIBLE | WS_VSCROLL, 40);
    for (int i = 0; i < 12; ++i)
        send(list, RF_LB_ADD, 0, u"item");
    int low = 0, high = 0;
    // The scroll position is the index of the top item, so the range ends where the last item sits
    // at the bottom: if 3 of the 12 items fit, it ends at 9.
    GetScrollRange(list, SB_VERT, &low, &high);
    const int hidden = high;  // items beyond the view: the count minus those that fit
    ASSERT_GT(hidden, 0);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 0);
    EXPECT_EQ(send(list, RF_LB_SHOW_ITEM, 12), -1);
    // The last item shown: it becomes the last visible one.
    EXPECT_EQ(send(list, RF_LB_SHOW_ITEM, 11), 0);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), hidden);
    // Selecting an item above the view makes it the top item.
    send(list, RF_LB_SELECT, 1);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 1);
    SendMessageW(list, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), hidden);
    SendMessageW(list, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), hidden) << "clamped";
    SendMessageW(list, WM_VSCROLL, SB_PAGEUP, 0);
    // A page is the number of items that fit, 12 - hidden. With 3 fitting, page up from 9 goes to
    // 6; the max covers a view that holds more than half the items.
    EXPECT_EQ(GetScrollPos(list, SB_VERT), std::max(hidden - (12 - hidden), 0));
    // A negative index scrolls to the top and clears the selection.
    EXPECT_EQ(send(list, RF_LB_SHOW_ITEM, static_cast<WPARAM>(-1)), 0);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 0);
    EXPECT_EQ(send(list, RF_LB_SELECTED), -1);
}

TEST_F(ListControlsTest, AClickChoosesAnItemAndTellsTheReportWindow)
{
    HWND list = child(RF_LISTBOX_CLASS, WS_VISIBLE, 60);
    fill(list);
    // The atom, cast to a pointer, serves as the property's name. Its value, 5, is what the list
    // adds 10 to when it reports a choice.
    SetPropW(list, reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(rfPropAtom())),
        reinterpret_cast<HANDLE>(static_cast<uintptr_t>(5)));
    // One pixel below the top lies in the first item, so the press selects index 0.
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 1));
    EXPECT_EQ(send(list, RF_LB_SELECTED), 0);
    EXPECT_EQ(GetCapture(), list);
    EXPECT_TRUE(commands().empty()) << "nothing is told before the release";
    EXPECT_EQ(SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(10, 1)), 0);
    EXPECT_NE(GetCapture(), list);
    EXPECT_EQ(commands(), (std::vector<std::pair<int, int>>{{15, 1}})) << "the property + 10";
    EXPECT_FALSE(IsWindowVisible(list)) << "the list closes after a choice";
    // A release without a press tells nothing.
    SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(10, 1));
    EXPECT_EQ(commands().size(), 1u);

    // This list stays visible after a choice. It has no property set, which counts as 0, so its
    // command arrives with id 10.
    HWND open = child(RF_LISTBOX_CLASS, WS_VISIBLE | RF_LBS_STAYS_OPEN, 60);
    fill(open);
    SendMessageW(open, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 1));
    SendMessageW(open, WM_LBUTTONUP, 0, MAKELPARAM(10, 1));
    EXPECT_TRUE(IsWindowVisible(open));
    EXPECT_EQ(commands().back(), (std::pair<int, int>{10, 1}));
}

TEST_F(ListControlsTest, SortingKeepsTheListsOwnOrderUnlessSorted)
{
    HWND plain = child(RF_LISTBOX_CLASS, 0, 60);
    HWND sorted = child(RF_LISTBOX_CLASS, RF_LBS_SORTED, 60);
    for (HWND list : {plain, sorted}) {
        for (const WCHAR* item : {u"pear", u"fig", u"kiwi"})
            send(list, RF_LB_ADD, 0, item);
        // Both lists get the same message, but only the style lets it reorder: the plain one keeps
        // fig at 1, the other becomes fig, kiwi, pear.
        send(list, RF_LB_SORT);
    }
    EXPECT_EQ(send(plain, RF_LB_FIND_EXACT, 0, u"fig"), 1);
    EXPECT_EQ(send(sorted, RF_LB_FIND_EXACT, 0, u"fig"), 0);
    EXPECT_EQ(send(sorted, RF_LB_FIND_EXACT, 0, u"pear"), 2);
}

TEST_F(ListControlsTest, TheStaticsTypeAheadSearchesItsPartner)
{
    // The list stays hidden throughout; the type-ahead search works on it all the same.
    HWND list = child(RF_LISTBOX_CLASS, 0, 60);
    fill(list);
    SetPropW(list, reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(rfPropAtom())),
        reinterpret_cast<HANDLE>(static_cast<uintptr_t>(2)));
    HWND field = child(RF_STATIC_CLASS, WS_VISIBLE, 20);
    EXPECT_EQ(SendMessageW(field, RF_ST_PARTNER, reinterpret_cast<WPARAM>(list), 0), 0);
    // The character is posted, so the queue must be pumped before the selection is checked.
    auto type = [&](WCHAR c) {
        PostMessageW(field, WM_CHAR, c, 0);
        pump();
    };
    // Two letters typed quickly: the next item that starts with both.
    type(u'a');
    EXPECT_EQ(send(list, RF_LB_SELECTED), 0);
    type(u'p');
    EXPECT_EQ(send(list, RF_LB_SELECTED), 1) << "\"ap\" after apple";
    // Each letter that finds an item tells the report once, with the list's property 2 plus 10.
    EXPECT_EQ(commands(), (std::vector<std::pair<int, int>>{{12, 1}, {12, 1}}));
    // A second later a letter searches alone.
    vx::window::advanceClock(1000);
    type(u'b');
    EXPECT_EQ(send(list, RF_LB_SELECTED), 2);
    // "bb" finds nothing; "b" alone finds the next b.
    type(u'b');
    // The search goes on from banana, so the lone "b" reaches Blueberry, whatever its case.
    EXPECT_EQ(send(list, RF_LB_SELECTED), 3);
    // No item at all: the selection stays and the report hears nothing.
    commands().clear();
    type(u'z');
    EXPECT_EQ(send(list, RF_LB_SELECTED), 3);
    EXPECT_TRUE(commands().empty());
    // The search text was reset: "c" alone, though typed quickly.
    type(u'c');
    EXPECT_EQ(send(list, RF_LB_SELECTED), 4);
}

TEST_F(ListControlsTest, TheStaticKeepsItsTextAndShowsOrHides)
{
    HWND field = child(RF_STATIC_CLASS, 0, 20);
    EXPECT_EQ(SendMessageW(field, WM_GETDLGCODE, 0, 0), 7);
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Seattle"));
    EXPECT_EQ(SendMessageW(field, WM_GETTEXTLENGTH, 0, 0), 7);
    WCHAR buffer[8] = {};
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // The answer counts the characters copied, the terminator left out.
    EXPECT_EQ(SendMessageW(field, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buffer)), 3);
    EXPECT_EQ(std::u16string(buffer), u"Sea");
    // Capacity 4 covers three letters and the terminator at index 3; the mark after them must
    // survive.
    EXPECT_EQ(buffer[4], u'#');
    SendMessageW(field, WM_SETTEXT, 0, 0);
    EXPECT_EQ(SendMessageW(field, WM_GETTEXTLENGTH, 0, 0), 0) << "null counts as empty";
    SendMessageW(field, RF_ST_SHOW, 1, 0);
    EXPECT_TRUE(IsWindowVisible(field));
    SendMessageW(field, RF_ST_SHOW, 0, 0);
    EXPECT_FALSE(IsWindowVisible(field));
    // Without a partner typing does nothing.
    PostMessageW(field, WM_CHAR, u'a', 0);
    // Without this the posted character would still be waiting, and the check below would pass
    // without testing anything.
    pump();
    EXPECT_TRUE(commands().empty());
}

}  // namespace

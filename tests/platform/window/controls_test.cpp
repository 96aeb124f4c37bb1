/*
 * Drives the built-in controls by sending them messages, then checks their text, selection, return
 * values and the notifications their parent receives. Each test creates child controls under a
 * fresh popup window, whose procedure records every WM_COMMAND in one global list. SendMessageW
 * returns only after the control has handled the message, so results can be checked at once
 * without a message loop. Keyboard input takes two routes: characters go in as WM_CHAR, other keys
 * as WM_KEYDOWN with the modifier state set around it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window/clipboard.h"
#include "platform/window/controls.h"
#include "platform/window/input.h"
#include "tests/support/test_window_class.h"

namespace {

// Global because a window procedure has no access to the fixture. SetUp empties it, so each test
// sees its own notifications, in order of arrival.
std::vector<std::pair<int, WORD>> g_notes;  // (control id, notification)

// Notes the command and still passes it on to the default handling. The low word of wParam is the
// control id, the high word the notification code.
LRESULT CALLBACK parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND)
        g_notes.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        testWindowClass(u"VxControlParent", parentProc);
        g_notes.clear();
        parent = CreateWindowExW(0, u"VxControlParent", nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 300,
            200, nullptr, nullptr, nullptr, nullptr);
    }
    // Destroying the parent destroys its child controls too, so tests do not clean up the ones
    // they make.
    void TearDown() override { DestroyWindow(parent); }
    HWND make(LPCWSTR cls, DWORD style, int id, LPCWSTR text = u"")
    {
        // For a child window the menu argument carries the control id, the number that comes back
        // in WM_COMMAND.
        return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 120, 60, parent,
            reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    }
    std::u16string textOf(HWND h)
    {
        // Longer text is cut to 255 characters and the terminator.
        WCHAR buffer[256];
        GetWindowTextW(h, buffer, 256);
        return buffer;
    }
    // Sends characters without any key press, so control characters such as \b or \r arrive as
    // themselves.
    void type(HWND h, std::u16string_view chars)
    {
        for (char16_t c : chars)
            SendMessageW(h, WM_CHAR, c, 0);
    }
    // The modifier state is set before the message and cleared after it, for both keys whether
    // used or not, so nothing leaks into the next call.
    void key(HWND h, int vk, bool shift = false, bool control = false)
    {
        if (shift)
            vx::window::setKeyState(VK_SHIFT, true);
        if (control)
            vx::window::setKeyState(VK_CONTROL, true);
        SendMessageW(h, WM_KEYDOWN, static_cast<WPARAM>(vk), 0);
        vx::window::setKeyState(VK_SHIFT, false);
        vx::window::setKeyState(VK_CONTROL, false);
    }
    // Packs the start into the low word and the end into the high word, the layout MAKELONG builds
    // for comparison.
    DWORD selection(HWND h) { return static_cast<DWORD>(SendMessageW(h, EM_GETSEL, 0, 0)); }
    HWND parent = nullptr;
};

TEST_F(Controls, EditTypingSelectionAndNotifications)
{
    HWND e = make(u"edit", ES_AUTOHSCROLL, 10, u"abc");
    EXPECT_EQ(textOf(e), u"abc");
    SendMessageW(e, EM_SETSEL, 3, 3);
    type(e, u"de");
    EXPECT_EQ(textOf(e), u"abcde");
    // One notification for each typed character; the text given at creation adds none.
    EXPECT_EQ(std::count(g_notes.begin(), g_notes.end(), std::pair<int, WORD>{10, EN_CHANGE}), 2);
    EXPECT_TRUE(SendMessageW(e, EM_GETMODIFY, 0, 0));

    key(e, VK_HOME);
    key(e, VK_RIGHT, true);
    key(e, VK_RIGHT, true);
    // Home puts the caret at 0, and two steps right with Shift extend the selection to 2.
    EXPECT_EQ(selection(e), MAKELONG(0, 2));
    // Typing replaces the selected "ab".
    type(e, u"X");
    EXPECT_EQ(textOf(e), u"Xcde");
    // Character 8 is backspace and removes the X, which leaves the caret at 0. Delete then removes
    // the "c" after it, and undo brings that back.
    SendMessageW(e, WM_CHAR, 8, 0);
    EXPECT_EQ(textOf(e), u"cde");
    key(e, VK_DELETE);
    EXPECT_EQ(textOf(e), u"de");
    EXPECT_TRUE(SendMessageW(e, EM_UNDO, 0, 0));
    EXPECT_EQ(textOf(e), u"cde");

    // Select all with 0, -1; a start of -1 drops the selection.
    SendMessageW(e, EM_SETSEL, 0, -1);
    EXPECT_EQ(selection(e), MAKELONG(0, 3));
    SendMessageW(e, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    // Equal halves mean that nothing is selected; where the caret ends up is left open.
    EXPECT_EQ(LOWORD(selection(e)), HIWORD(selection(e)));
}

TEST_F(Controls, EditLimitReadOnlyAndNumberStyles)
{
    HWND e = make(u"edit", ES_NUMBER, 11);
    SendMessageW(e, EM_LIMITTEXT, 3, 0);
    type(e, u"12a34");
    EXPECT_EQ(textOf(e), u"123") << "letters refused, the fourth digit is past the limit";
    EXPECT_NE(std::find(g_notes.begin(), g_notes.end(), std::pair<int, WORD>{11, EN_MAXTEXT}),
        g_notes.end());
    SendMessageW(e, EM_SETREADONLY, TRUE, 0);
    // Backspace would shorten the text, so the unchanged "123" shows that user input is refused.
    type(e, u"\b");
    EXPECT_EQ(textOf(e), u"123");
    SendMessageW(e, EM_SETSEL, 0, -1);
    SendMessageW(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"9"));
    EXPECT_EQ(textOf(e), u"9") << "the program may still change a read-only edit";
}

TEST_F(Controls, MultiLineEditLines)
{
    HWND e = make(u"edit", ES_MULTILINE | ES_WANTRETURN, 12, u"one\r\ntwo\r\nthree");
    EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 3);
    // Each line break counts as two characters: "one" fills 0 to 2, "two" starts at 5 and "three"
    // at 10.
    EXPECT_EQ(SendMessageW(e, EM_LINEINDEX, 2, 0), 10);
    // There are three lines, numbered from 0, so 3 is past the last.
    EXPECT_EQ(SendMessageW(e, EM_LINEINDEX, 3, 0), -1);
    EXPECT_EQ(SendMessageW(e, EM_LINEFROMCHAR, 6, 0), 1);
    // Takes a character position, not a line number: 10 lies in "three", which has 5 characters.
    EXPECT_EQ(SendMessageW(e, EM_LINELENGTH, 10, 0), 5);
    // EM_GETLINE reads the buffer's capacity from its first element, here 4 characters.
    WCHAR line[8] = {4};
    EXPECT_EQ(SendMessageW(e, EM_GETLINE, 2, reinterpret_cast<LPARAM>(line)), 4)
        << "cut to the buffer's size";
    // The length is given because the copied line carries no terminator.
    EXPECT_EQ(std::u16string(line, 4), u"thre");
    // Down keeps the column; Enter breaks the line.
    SendMessageW(e, EM_SETSEL, 2, 2);
    key(e, VK_DOWN);
    // Column 2 of the first line becomes column 2 of the second, 5 + 2 = 7.
    EXPECT_EQ(selection(e), MAKELONG(7, 7));
    type(e, u"\r");
    EXPECT_EQ(textOf(e), u"one\r\ntw\r\no\r\nthree");
    key(e, VK_LEFT);
    // Enter put \r\n at 7 and the caret at 9. Left crosses both characters at once, so the caret
    // does not stop between them.
    EXPECT_EQ(selection(e), MAKELONG(7, 7)) << "one step back over the line break";
}

TEST_F(Controls, EditPositionsAgreeWithClicks)
{
    HWND e = make(u"edit", ES_MULTILINE, 15, u"hello world\r\nnext");
    auto pos = [&](int i) {
        return static_cast<DWORD>(SendMessageW(e, EM_POSFROMCHAR, static_cast<WPARAM>(i), 0));
    };
    EXPECT_LT(LOWORD(pos(0)), LOWORD(pos(5)));
    EXPECT_LT(LOWORD(pos(5)), LOWORD(pos(11)));
    // "hello world" and its line break take 13 characters, so 13 is the first of "next".
    EXPECT_EQ(LOWORD(pos(13)), LOWORD(pos(0))) << "the second line starts at the left again";
    EXPECT_GT(HIWORD(pos(13)), HIWORD(pos(0)));
    // The text has 17 characters; a position past its end has no coordinates.
    EXPECT_EQ(SendMessageW(e, EM_POSFROMCHAR, 99, 0), -1);
    // Covers a line's start, middle and end, and a place in the second line. Each position is
    // turned into a point and back, and must give the same character and line.
    for (int i : {0, 5, 11, 15}) {
        DWORD p = pos(i);
        auto hit = static_cast<DWORD>(SendMessageW(e, EM_CHARFROMPOS, 0, static_cast<LPARAM>(p)));
        EXPECT_EQ(LOWORD(hit), i);
        EXPECT_EQ(HIWORD(hit), i < 13 ? 0 : 1);
    }
    // A click puts the caret there; a shift click selects up to it.
    SendMessageW(e, WM_LBUTTONDOWN, MK_LBUTTON, static_cast<LPARAM>(pos(6)));
    SendMessageW(e, WM_LBUTTONUP, 0, static_cast<LPARAM>(pos(6)));
    EXPECT_EQ(selection(e), MAKELONG(6, 6));
    // Shift is told by the MK_SHIFT flag of the message, as the key state is not set here. The
    // earlier click at 6 stays as the anchor.
    SendMessageW(e, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, static_cast<LPARAM>(pos(11)));
    // Released at the point 0,0, away from the press, yet the selection must stay as the press
    // left it.
    SendMessageW(e, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(selection(e), MAKELONG(6, 11));
    EXPECT_EQ(GetFocus(), e);
    // A single-line edit keeps a line break of its text on its one line.
    HWND single = make(u"edit", 0, 16, u"ab\r\ncd");
    auto first = static_cast<DWORD>(SendMessageW(single, EM_POSFROMCHAR, 0, 0));
    // Position 4 is the "c" after the break; it must lie to the right of the start and at the same
    // height.
    auto after = static_cast<DWORD>(SendMessageW(single, EM_POSFROMCHAR, 4, 0));
    EXPECT_EQ(HIWORD(after), HIWORD(first));
    EXPECT_GT(LOWORD(after), LOWORD(first));
}

TEST_F(Controls, EditCutCopyAndPasteUseTheClipboard)
{
    HWND e = make(u"edit", 0, 13, u"hello world");
    SendMessageW(e, EM_SETSEL, 0, 5);
    SendMessageW(e, WM_CUT, 0, 0);
    EXPECT_EQ(textOf(e), u" world");
    ASSERT_TRUE(vx::window::clipboardText());
    EXPECT_EQ(*vx::window::clipboardText(), u"hello");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    // After the cut 6 characters remain, so this puts the caret at the end.
    SendMessageW(e, EM_SETSEL, 6, 6);
    type(e, u"\x16");  // Ctrl+V
    EXPECT_EQ(textOf(e), u" worldhello");
    // A single line takes only the first line of the clipboard.
    vx::window::setClipboardText(nullptr, u"a\r\nb");
    SendMessageW(e, WM_PASTE, 0, 0);
    EXPECT_EQ(textOf(e), u" worldhelloa");
    HWND password = make(u"edit", ES_PASSWORD, 14, u"secret");
    SendMessageW(password, EM_SETSEL, 0, -1);
    SendMessageW(password, WM_COPY, 0, 0);
    // The clipboard still holds the text set above, although the whole password was selected.
    EXPECT_EQ(*vx::window::clipboardText(), u"a\r\nb") << "a password is never copied";
}

TEST_F(Controls, ListBoxSortsFindsAndSelects)
{
    HWND l = make(u"LISTBOX", LBS_SORT | LBS_NOTIFY, 20);
    // Added out of order; LBS_SORT gives Apple, banana, pear.
    for (auto t : {u"pear", u"Apple", u"banana"})
        SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    WCHAR buffer[16];
    SendMessageW(l, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer));
    EXPECT_EQ(std::u16string(buffer), u"Apple");
    // Matches the start of an item regardless of case; -1 searches from the top. The exact search
    // below needs the whole item, so "ban" finds nothing.
    EXPECT_EQ(
        SendMessageW(l, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"BAN")),
        1);
    EXPECT_EQ(SendMessageW(
                  l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"ban")),
        LB_ERR);
    EXPECT_EQ(SendMessageW(l, LB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 2);
    SendMessageW(l, LB_DELETESTRING, 0, 0);
    // "pear" was selected at 2 and moves to 1 when the item before it is deleted.
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 1) << "the selection follows its item";
    EXPECT_EQ(SendMessageW(l, LB_GETTEXT, 5, reinterpret_cast<LPARAM>(buffer)), LB_ERR);
    key(l, VK_UP);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(g_notes.back(), (std::pair<int, WORD>{20, LBN_SELCHANGE}));
}

TEST_F(Controls, ComboBoxListAndEditText)
{
    HWND c = make(u"COMBOBOX", CBS_DROPDOWNLIST, 30);
    SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Portrait"));
    SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Landscape"));
    SendMessageW(c, CB_SETITEMDATA, 1, 77);
    // Searches by prefix without regard to case, and also selects the item it finds.
    EXPECT_EQ(SendMessageW(
                  c, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"land")),
        1);
    EXPECT_EQ(textOf(c), u"Landscape");
    EXPECT_EQ(SendMessageW(c, CB_GETITEMDATA, 1, 0), 77);
    // A typed letter chooses the item that begins with it and notifies the parent as a user's
    // choice.
    SendMessageW(c, WM_CHAR, u'p', 0);
    EXPECT_EQ(textOf(c), u"Portrait");
    EXPECT_EQ(g_notes.back(), (std::pair<int, WORD>{30, CBN_SELCHANGE}));
    // An index out of range returns an error and also drops the current selection, hence no text
    // afterwards.
    EXPECT_EQ(SendMessageW(c, CB_SETCURSEL, 9, 0), CB_ERR);
    EXPECT_EQ(textOf(c), u"");
    key(c, VK_END);
    EXPECT_EQ(textOf(c), u"Landscape") << "End chooses the last item";
    EXPECT_EQ(g_notes.back(), (std::pair<int, WORD>{30, CBN_SELCHANGE}));
    key(c, VK_UP);
    EXPECT_EQ(textOf(c), u"Portrait");

    HWND editable = make(u"COMBOBOX", CBS_DROPDOWN, 31);
    SendMessageW(editable, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"10"));
    SetWindowTextW(editable, u"12");
    // The typed text matches no item, so the list has no selection while the text stays.
    EXPECT_EQ(SendMessageW(editable, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(textOf(editable), u"12");
}

TEST_F(Controls, ButtonsCheckAndClick)
{
    HWND check = make(u"BUTTON", BS_AUTOCHECKBOX, 40, u"Check");
    HWND r1 = make(u"BUTTON", BS_AUTORADIOBUTTON, 41);
    HWND r2 = make(u"BUTTON", BS_AUTORADIOBUTTON, 42);
    HWND push = make(u"BUTTON", BS_PUSHBUTTON, 43);
    SendMessageW(check, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    EXPECT_EQ(g_notes.back(), (std::pair<int, WORD>{40, BN_CLICKED}));
    SendMessageW(r1, BM_CLICK, 0, 0);
    SendMessageW(r2, BM_CLICK, 0, 0);
    // Clicking the second radio button clears the first, without any call from the parent.
    EXPECT_EQ(SendMessageW(r1, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
    EXPECT_EQ(SendMessageW(r2, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    SendMessageW(push, BM_SETCHECK, BST_CHECKED, 0);
    // A push button has no check state, so the message leaves it unchecked.
    EXPECT_EQ(SendMessageW(push, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
    EnableWindow(push, FALSE);
    // Emptied first, so anything found afterwards must come from the click on the disabled button.
    g_notes.clear();
    SendMessageW(push, BM_CLICK, 0, 0);
    EXPECT_TRUE(g_notes.empty()) << "a disabled button does not click";
}

TEST_F(Controls, ScrollInfoIsClampedAndShowsTheBar)
{
    HWND w = make(u"STATIC", 0, 50);
    RECT before;
    GetClientRect(w, &before);
    // Range 0 to 99, page 20, position 95. The last position that still shows a full page is 99 -
    // 20 + 1 = 80.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 95, 0};
    EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, TRUE), 80) << "the position stops at max - page + 1";
    EXPECT_TRUE(GetWindowLongW(w, GWL_STYLE) & static_cast<LONG>(WS_VSCROLL));
    RECT after;
    GetClientRect(w, &after);
    // The bar takes 16 pixels from the client width, so layout code must ask for the size again
    // once a bar appears.
    EXPECT_EQ(after.right, before.right - 16);
    // A page of 20 covers the whole range 0 to 10. The bar goes away and the position, not given
    // here, falls from 80 to 0.
    si = SCROLLINFO{sizeof si, SIF_RANGE | SIF_PAGE, 0, 10, 20, 0, 0};
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    EXPECT_FALSE(GetWindowLongW(w, GWL_STYLE) & static_cast<LONG>(WS_VSCROLL))
        << "nothing to scroll: hidden";
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);

    HWND bar = make(u"SCROLLBAR", SBS_VERT, 51);
    SetScrollRange(bar, SB_CTL, 0, 10, FALSE);
    // Returns the position before the change, 0; the new one is read back through the control's
    // own message.
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 4, FALSE), 0);
    EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 4);
}

}  // namespace

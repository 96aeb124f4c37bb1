/*
 * Checks the window layer through its public calls: classes, handles, messages, focus, input,
 * timers, painting and atoms. Most tests share a fixture with a parent and a child of one
 * recording class, whose procedure writes each message to a global journal. A test clears the
 * journal just before the step it studies, then compares what a window received. Timers and input
 * are driven by advancing the clock and injecting events, and the message queue is emptied after
 * each fixture test so that nothing leaks into the next.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window/atoms.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/timer.h"
#include "platform/window/window.h"
#include "tests/support/test_window_class.h"

namespace {

// Every message a window of the test class gets, as "name:hwnd-tag".
std::vector<std::pair<HWND, UINT>> g_journal;
// Window that recordingProc destroys when g_destroyMessage arrives. It works once per arming; null
// means disarmed.
HWND g_destroyOnMessage = nullptr;
UINT g_destroyMessage = 0;

// Writes the journal first, so that even the message that destroys the window is recorded. WM_USER
// + 1 answers with the sum of its parameters, which lets a test see that a result travelled back
// through the send.
LRESULT CALLBACK recordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    g_journal.emplace_back(hwnd, msg);
    if (msg == g_destroyMessage && g_destroyOnMessage) {
        HWND victim = g_destroyOnMessage;
        // Disarm before the call: DestroyWindow sends messages back into this procedure, and with
        // WM_DESTROY as the trigger it could otherwise enter itself again and again.
        g_destroyOnMessage = nullptr;
        DestroyWindow(victim);
        // The window is gone, its record must still be safe to leave.
        return 42;
    }
    if (msg == WM_USER + 1)
        return static_cast<LRESULT>(wParam + static_cast<WPARAM>(lParam));
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Gives each test a hidden top-level parent and a bordered child with the number 7, placed at 10,
// 20 in the parent's client area. Many expected numbers below derive from these values.
class Windows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The 16 extra bytes per window hold two 8-byte values, at offsets 0 and 8; the
        // window-bytes test depends on that size.
        testWindowClass(u"VxTestWindow", recordingProc, 16);
        // Cleared before the windows are made, so the journal a test starts with holds their
        // creation messages.
        g_journal.clear();
        parent = CreateWindowExW(0, u"VxTestWindow", u"Parent", WS_OVERLAPPEDWINDOW, 100, 50, 400,
            300, nullptr, nullptr, nullptr, nullptr);
        child = CreateWindowExW(0, u"VxTestWindow", u"Child", WS_CHILD | WS_VISIBLE | WS_BORDER, 10,
            20, 100, 80, parent, reinterpret_cast<HMENU>(7), nullptr, nullptr);
        ASSERT_TRUE(parent && child);
    }
    void TearDown() override
    {
        // Several tests destroy the parent themselves. Destroying it here takes the child along.
        if (IsWindow(parent))
            DestroyWindow(parent);
        MSG msg;
        // The windows must be gone before this loop. Peeking a WM_PAINT does not validate the
        // window, so a visible window with an update region would keep the loop fed for ever.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Picks one window's messages out of the shared journal, in order of arrival.
    std::vector<UINT> messagesOf(HWND h) const
    {
        std::vector<UINT> out;
        for (auto& [w, m] : g_journal)
            if (w == h)
                out.push_back(m);
        return out;
    }
    HWND parent = nullptr;
    HWND child = nullptr;
};

TEST_F(Windows, CreationSendsCreateSizeAndMoveAndLinksTheChild)
{
    std::vector<UINT> expected{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW};
    auto got = messagesOf(child);
    // Compare the first five messages and ignore what follows. The minimum keeps resize from
    // padding a shorter list with zeros.
    got.resize(std::min(got.size(), expected.size()));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), child);
    EXPECT_EQ(GetAncestor(child, GA_ROOT), parent);
    EXPECT_EQ(GetDlgItem(parent, 7), child);
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    EXPECT_TRUE(IsChild(parent, child));
    // The parent is not shown yet, so the child is not visible either.
    EXPECT_FALSE(IsWindowVisible(child));
    ShowWindow(parent, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(child));

    WCHAR name[32];
    // The returned length leaves out the terminator: the class name has 12 characters.
    EXPECT_EQ(GetClassNameW(child, name, 32), 12);
    EXPECT_EQ(std::u16string(name), u"VxTestWindow");
    EXPECT_EQ(GetWindowTextW(parent, name, 32), 6);
    EXPECT_EQ(std::u16string(name), u"Parent");
    // A buffer of 4 holds three characters and the terminator.
    EXPECT_EQ(GetWindowTextW(parent, name, 4), 3) << "truncated to the buffer";
    EXPECT_EQ(std::u16string(name), u"Par");
}

TEST_F(Windows, RectanglesFollowFramesAndParents)
{
    RECT r;
    GetWindowRect(child, &r);
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    // The child's position counts from the parent's client area, not from its outer frame, so the
    // client origin is taken to the screen first.
    EXPECT_EQ(r.left, origin.x + 10);
    EXPECT_EQ(r.top, origin.y + 20);
    GetClientRect(child, &r);
    EXPECT_EQ(r.right, 98) << "a border takes one pixel each side";
    EXPECT_EQ(r.bottom, 78);
    POINT p{0, 0};
    ClientToScreen(child, &p);
    ScreenToClient(parent, &p);
    // The child's client area starts inside its border: 10 + 1 = 11 across and 20 + 1 = 21 down.
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 21);

    g_journal.clear();
    // Both position and size change, so WM_MOVE and WM_SIZE are both due. The new client width is
    // 200 - 2 = 198.
    MoveWindow(child, 5, 6, 200, 100, TRUE);
    GetClientRect(child, &r);
    EXPECT_EQ(r.right, 198);
    auto got = messagesOf(child);
    EXPECT_NE(std::find(got.begin(), got.end(), WM_SIZE), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), WM_MOVE), got.end());
}

TEST_F(Windows, WindowBytesAndLongsAreChecked)
{
    // Setting answers with the value held before, which is 0 because the extra bytes start
    // cleared.
    EXPECT_EQ(SetWindowLongPtrW(parent, 8, 0x1234), 0);
    EXPECT_EQ(GetWindowLongPtrW(parent, 8), 0x1234);
    // Zero is also a legal stored value, so the last error is cleared first; it alone tells a
    // refused read from a real 0.
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrW(parent, 9), 0) << "8 bytes at 9 pass the end of 16";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    // Bytes 12 to 15 end exactly at 16, so the read is allowed. They are the upper half of the
    // 8-byte value at 8, and 0x1234 fits in the lower half.
    EXPECT_EQ(GetWindowLongW(parent, 12), 0);
    EXPECT_EQ(GetWindowLongW(child, GWL_ID), 7);
    EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & static_cast<LONG>(WS_CHILD));
    SetLastError(0);
    EXPECT_EQ(GetWindowLongW(child, GWLP_WNDPROC), 0) << "a pointer does not fit 32 bits";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
}

TEST_F(Windows, ClassBytesAreCheckedLikeWindowBytes)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.cbClsExtra = 8;
    wc.lpszClassName = u"VxClassBytes";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(
        0, u"VxClassBytes", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(SetClassLongPtrW(w, 0, 0x1122334455667788), 0u);
    EXPECT_EQ(GetClassLongPtrW(w, 0), 0x1122334455667788u);
    // The upper half of the 8-byte value, as the low bytes are stored first.
    EXPECT_EQ(GetClassLongW(w, 4), 0x11223344u);
    SetLastError(0);
    EXPECT_EQ(GetClassLongPtrW(w, 4), 0u) << "8 bytes at 4 pass the end of 8";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    // 1 + 8 = 9 passes the end of 8. The whole write is refused, and the next read shows that no
    // byte of the old value changed.
    EXPECT_EQ(SetClassLongPtrW(w, 1, 5), 0u);
    EXPECT_EQ(GetClassLongPtrW(w, 0), 0x1122334455667788u) << "nothing is written past the end";
    DestroyWindow(w);
}

// Finds the procedure it replaced in a window property at each message, so the property has to be
// there whenever a message can arrive. It adds 1000 to the answer for WM_USER + 1 to show that the
// call went through both procedures.
LRESULT CALLBACK subclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto old = reinterpret_cast<WNDPROC>(GetPropW(hwnd, u"OldProc"));
    if (msg == WM_USER + 1)
        return 1000 + CallWindowProcW(old, hwnd, msg, wParam, lParam);
    return CallWindowProcW(old, hwnd, msg, wParam, lParam);
}

TEST_F(Windows, SendAnswersAtOnceAndSubclassingChains)
{
    EXPECT_EQ(SendMessageW(child, WM_USER + 1, 2, 3), 5);
    auto old = SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProc));
    // Stored before anything else is sent to the child, because subclassProc is already installed
    // and needs it.
    ASSERT_TRUE(SetPropW(child, u"OldProc", reinterpret_cast<HANDLE>(old)));
    EXPECT_EQ(GetPropW(child, u"oldproc"), reinterpret_cast<HANDLE>(old))
        << "property names ignore case";
    // recordingProc answers 2 + 3 = 5 and subclassProc adds 1000.
    EXPECT_EQ(SendMessageW(child, WM_USER + 1, 2, 3), 1005);
    EXPECT_EQ(RemovePropW(child, u"OldProc"), reinterpret_cast<HANDLE>(old));
    EXPECT_EQ(GetPropW(child, u"OldProc"), nullptr);
    // The property is gone, so the old procedure must be back before tear-down sends the child its
    // destroy messages.
    SetWindowLongPtrW(child, GWLP_WNDPROC, old);
}

TEST_F(Windows, PostedMessagesWaitInOrderAndQuitEndsTheLoop)
{
    PostMessageW(child, WM_USER + 5, 1, 0);
    PostMessageW(parent, WM_USER + 6, 2, 0);
    // Quit is asked for before the loop has run, yet both posted messages still come out first.
    // WM_QUIT then makes GetMessageW return 0 and carries the exit code 3 in wParam.
    PostQuitMessage(3);
    g_journal.clear();
    MSG msg;
    std::vector<UINT> got;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        got.push_back(msg.message);
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], WM_USER + 5);
    EXPECT_EQ(got[1], WM_USER + 6);
    EXPECT_EQ(messagesOf(child).front(), WM_USER + 5);

    // A filter takes only what it names; the rest waits.
    PostMessageW(parent, WM_USER + 7, 0, 0);
    PostMessageW(parent, WM_USER + 8, 0, 0);
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 8, WM_USER + 8, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 8);
    // Looks without removing, so WM_USER + 7 stays queued and tear-down takes it out.
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 7);
    EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x99), WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(Windows, DestroySendsDestroyBeforeChildrenAndNcDestroyAfterThem)
{
    // A third level, so that the order is checked for a window that is both a child and a parent.
    HWND grandchild = CreateWindowExW(
        0, u"VxTestWindow", nullptr, WS_CHILD, 0, 0, 5, 5, child, nullptr, nullptr, nullptr);
    // Still waiting when its window dies; the last check expects it to be dropped from the queue.
    PostMessageW(child, WM_USER, 0, 0);
    g_journal.clear();
    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> expected{{parent, WM_DESTROY}, {child, WM_DESTROY},
        {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY},
        {parent, WM_NCDESTROY}};
    // The whole journal is compared, so any additional message to these windows would fail the
    // test as well.
    EXPECT_EQ(g_journal, expected);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(grandchild));
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE))
        << "posted messages of the window go";
}

TEST_F(Windows, AHandlerMayDestroyItsWindowDuringASend)
{
    // The child's handler destroys the parent (and so itself) in the middle
    // of the send; the send returns the handler's answer.
    g_destroyOnMessage = parent;
    g_destroyMessage = WM_USER + 2;
    EXPECT_EQ(SendMessageW(child, WM_USER + 2, 0, 0), 42);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(parent));
    // A live child would have answered 1 + 1 = 2, so 0 shows that the procedure was not reached.
    EXPECT_EQ(SendMessageW(child, WM_USER + 1, 1, 1), 0) << "a dead handle answers nothing";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    g_destroyMessage = 0;
}

// Returns 0 from WM_CREATE, which means that creation may go on. CreateWindowExW therefore cannot
// learn of the loss from the answer and has to notice that the window is gone.
LRESULT CALLBACK selfDestroyingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        DestroyWindow(hwnd);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(Windows, AWindowDestroyedWhileBeingCreatedIsNotAnswered)
{
    testWindowClass(u"VxSelfDestroying", selfDestroyingProc);
    EXPECT_EQ(CreateWindowExW(0, u"VxSelfDestroying", nullptr, WS_CHILD, 0, 0, 5, 5, parent,
                  nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), child) << "nothing left behind";
    // The fixture's child is again the only one: no sibling follows it.
    EXPECT_EQ(GetWindow(child, GW_HWNDNEXT), nullptr);
}

TEST_F(Windows, EnumerationSurvivesACallbackThatDestroysWindows)
{
    // Made after the fixture's child, which the enumeration is expected to reach first; the
    // callback then destroys this one before its turn.
    HWND second = CreateWindowExW(
        0, u"VxTestWindow", nullptr, WS_CHILD, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr);
    std::vector<HWND> seen;
    // Carries both values through the single LPARAM, since a lambda that converts to a plain
    // callback cannot capture. It lives on the stack, which is enough because the callbacks run
    // before EnumChildWindows returns.
    struct Context {
        std::vector<HWND>* seen;
        HWND destroy;
    } context{&seen, second};
    EnumChildWindows(
        parent,
        [](HWND h, LPARAM lp) -> BOOL {
            auto* c = reinterpret_cast<Context*>(lp);
            c->seen->push_back(h);
            DestroyWindow(c->destroy);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&context));
    EXPECT_EQ(seen, std::vector<HWND>{child}) << "a window destroyed on the way is skipped";
}

TEST_F(Windows, TheFocusLeavesBeforeTheWindowIsTakenApart)
{
    SetFocus(child);
    // Cleared after SetFocus, so the first entry for the child belongs to the destruction.
    g_journal.clear();
    DestroyWindow(parent);
    auto got = messagesOf(child);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), WM_KILLFOCUS);
    EXPECT_EQ(got.back(), WM_NCDESTROY) << "nothing after WM_NCDESTROY";
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Windows, DestroyingAgainFromWmDestroyIsHarmless)
{
    // The outer DestroyWindow sends WM_DESTROY, whose handler calls DestroyWindow on the same
    // child again. The outer call must still succeed and WM_NCDESTROY must come once.
    g_destroyOnMessage = child;
    g_destroyMessage = WM_DESTROY;
    EXPECT_TRUE(DestroyWindow(child));
    EXPECT_FALSE(IsWindow(child));
    auto got = messagesOf(child);
    EXPECT_EQ(std::count(got.begin(), got.end(), WM_NCDESTROY), 1);
    g_destroyMessage = 0;
}

TEST_F(Windows, TimersFireWhenTheClockIsAdvanced)
{
    ASSERT_EQ(SetTimer(parent, 5, 100, nullptr), 5u);
    MSG msg;
    // One short of the interval of 100: nothing may be due yet, and the next step of 1 makes it
    // exactly 100.
    vx::window::advanceClock(99);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    vx::window::advanceClock(1);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.hwnd, parent);
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) << "once per interval";
    // Many intervals at once still give one message.
    vx::window::advanceClock(1000);
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_TRUE(KillTimer(parent, 5));
    vx::window::advanceClock(1000);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    // The timer is already gone, so a second kill finds nothing and says so.
    EXPECT_FALSE(KillTimer(parent, 5));
}

// Set by timerProc, so that the test can tell which timer called it.
UINT_PTR g_firedTimer = 0;
void CALLBACK timerProc(HWND, UINT, UINT_PTR id, DWORD) { g_firedTimer = id; }

TEST_F(Windows, ATimerProcedureIsCalledByDispatch)
{
    // Without a window the number passed in is not used; the call picks a free one and returns it,
    // and later calls must use that.
    UINT_PTR id = SetTimer(nullptr, 0, 50, timerProc);
    ASSERT_NE(id, 0u);
    vx::window::advanceClock(30);
    EXPECT_EQ(SetTimer(nullptr, id, 50, timerProc), id)
        << "set again, a timer keeps its number and starts over";
    // 60 have passed since the timer was first set but 30 since it was set again, so it is not
    // due. The 20 that follow bring it to 50.
    vx::window::advanceClock(30);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    vx::window::advanceClock(20);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    // There is no window to deliver to: the message carries the timer procedure, and dispatch
    // calls it.
    DispatchMessageW(&msg);
    EXPECT_EQ(g_firedTimer, id);
    EXPECT_EQ(GetMessageTime(), static_cast<LONG>(vx::window::clockNow()));
    KillTimer(nullptr, id);
}

TEST_F(Windows, FocusCaptureAndInjectedKeys)
{
    g_journal.clear();
    // SetFocus answers with the window that had the focus before; here there was none.
    EXPECT_EQ(SetFocus(child), nullptr);
    EXPECT_EQ(GetFocus(), child);
    SetFocus(parent);
    auto got = messagesOf(child);
    EXPECT_EQ(got, (std::vector<UINT>{WM_SETFOCUS, WM_KILLFOCUS}));

    vx::window::injectInput(nullptr, WM_KEYDOWN, VK_SHIFT, 0);
    vx::window::injectInput(nullptr, WM_KEYDOWN, 'A', 0);
    // The key state already shows Shift as down although neither key message has been taken from
    // the queue. Bit 0x8000 means down.
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    MSG msg;
    // Takes the Shift message, so that the next peek leaves the letter in msg for
    // TranslateMessage.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, parent) << "keys go to the focus";
    // Queues a WM_CHAR made from the key and the Shift state, which the next peek fetches.
    TranslateMessage(&msg);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CHAR);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(u'A'));
    vx::window::injectInput(nullptr, WM_KEYUP, VK_SHIFT, 0);
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);

    // With the capture set, the mouse goes to the capturing window.
    SetCapture(child);
    vx::window::injectInput(parent, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 60));
    // Passes over what is still queued, such as the release of Shift, until the button press is in
    // msg.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_LBUTTONDOWN) {
    }
    EXPECT_EQ(msg.hwnd, child);
    // The point was given in the parent's client area and arrives in the child's: 50 less the
    // child's offset of 10 and its border of 1 is 39.
    EXPECT_EQ(GET_X_LPARAM(msg.lParam), 50 - 10 - 1);
    EXPECT_TRUE(GetKeyState(VK_LBUTTON) & 0x8000);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    vx::window::injectInput(parent, WM_LBUTTONUP, 0, MAKELPARAM(50, 60));
}

TEST_F(Windows, TrackedMouseLeavingIsReported)
{
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, child, HOVER_DEFAULT};
    ASSERT_TRUE(TrackMouseEvent(&track));
    vx::window::injectInput(child, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    // The child covers 10 to 110 across and 20 to 100 down, so 300, 200 lies outside it. The leave
    // message has to come before the parent's own move.
    vx::window::injectInput(parent, WM_MOUSEMOVE, 0, MAKELPARAM(300, 200));
    std::vector<std::pair<HWND, UINT>> got;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_MOUSELEAVE)
            got.emplace_back(msg.hwnd, msg.message);
    std::vector<std::pair<HWND, UINT>> expected{
        {child, WM_MOUSEMOVE}, {child, WM_MOUSELEAVE}, {parent, WM_MOUSEMOVE}};
    EXPECT_EQ(got, expected);
    POINT p;
    // The cursor is kept in screen coordinates, so the injected client point is converted before
    // comparing.
    GetCursorPos(&p);
    POINT client{300, 200};
    ClientToScreen(parent, &client);
    EXPECT_EQ(p.x, client.x);
    EXPECT_EQ(p.y, client.y);
}

TEST_F(Windows, InvalidatedWindowsGetPaintAfterPostedMessages)
{
    ShowWindow(parent, SW_SHOW);
    MSG msg;
    // Posted after the window became invalid, yet it comes out first: WM_PAINT waits until no
    // posted message is left.
    PostMessageW(parent, WM_USER + 3, 0, 0);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 3);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    EXPECT_EQ(msg.hwnd, parent) << "parents paint before their children";
    RECT r;
    EXPECT_TRUE(GetUpdateRect(parent, &r, FALSE));
    // recordingProc hands WM_PAINT to the default procedure, which validates the parent. The child
    // keeps an update region of its own.
    DispatchMessageW(&msg);
    EXPECT_FALSE(GetUpdateRect(parent, &r, FALSE));
    EXPECT_TRUE(GetUpdateRect(child, &r, FALSE));
    RECT part{1, 2, 10, 20};
    // InvalidateRect adds to the update region, so the region left from showing the window has to
    // go first; otherwise the rectangle would cover more than part.
    ValidateRect(child, nullptr);
    InvalidateRect(child, &part, FALSE);
    GetUpdateRect(child, &r, FALSE);
    EXPECT_TRUE(EqualRect(&r, &part));
    // Sends WM_PAINT straight to the procedure, without the queue.
    UpdateWindow(child);
    EXPECT_FALSE(GetUpdateRect(child, &r, FALSE));
}

TEST(WindowClasses, RegistrationIsCheckedAndUnknownClassesFail)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"VxTwice";
    ATOM atom = RegisterClassW(&wc);
    ASSERT_NE(atom, 0);
    EXPECT_EQ(RegisterClassW(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    // The atom from registration stands in for the class name.
    HWND w = CreateWindowExW(
        0, MAKEINTATOM(atom), nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // The lower-case name still finds VxTwice, and the living window w keeps the class from being
    // removed.
    EXPECT_FALSE(UnregisterClassW(u"vxtwice", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(w);
    // Another module's handle removes nothing.
    int other = 0;
    // The window is gone by now, so only the foreign handle, here the address of a local variable,
    // can be the reason for the refusal.
    EXPECT_FALSE(UnregisterClassW(u"vxtwice", reinterpret_cast<HINSTANCE>(&other)));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
    EXPECT_TRUE(UnregisterClassW(u"vxtwice", nullptr));
    EXPECT_EQ(CreateWindowExW(
                  0, u"VxNoSuchClass", nullptr, 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    EXPECT_EQ(CreateWindowExW(0, u"VxTestWindow", nullptr, WS_CHILD, 0, 0, 1, 1, nullptr, nullptr,
                  nullptr, nullptr),
        nullptr)
        << "a child needs a parent";
}

TEST(Atoms, NamesAndNumbersShareOneTable)
{
    ATOM a = GlobalAddAtomW(u"VxAtom");
    ASSERT_GE(a, 0xC000);
    // Names ignore case, so this finds the same atom and adds a second reference to it.
    EXPECT_EQ(GlobalAddAtomW(u"vxatom"), a);
    EXPECT_EQ(GlobalFindAtomW(u"VXATOM"), a);
    // A number sign followed by digits is an integer atom: its value is the number itself, and its
    // name is built back from that number.
    EXPECT_EQ(GlobalAddAtomW(u"#123"), 123);
    WCHAR name[16];
    EXPECT_EQ(GlobalGetAtomNameW(123, name, 16), 4u);
    EXPECT_EQ(std::u16string(name), u"#123");
    EXPECT_EQ(GlobalDeleteAtomW(a), 0);
    EXPECT_EQ(GlobalFindAtomW(u"VxAtom"), a) << "added twice, deleted once";
    // The second deletion matches the second add, and the name disappears.
    GlobalDeleteAtomW(a);
    EXPECT_EQ(GlobalFindAtomW(u"VxAtom"), 0);
    UINT m = RegisterWindowMessageW(u"VxMessage");
    EXPECT_GE(m, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageW(u"vxMESSAGE"), m);
}

}  // namespace

// Wheels of older drivers: their roll message reaches the focus window and
// its ancestors as WM_MOUSEWHEEL until one takes it.

#include <vector>

#include <gtest/gtest.h>

#include "engine/window/wheel_support.h"
#include "platform/window/input.h"
#include "platform/window/window.h"
#include "tests/support/test_window_class.h"

namespace {

// One wheel message as a window procedure received it. The list keeps arrival order, so an index
// into it is a step on the way up from the focus window.
struct Seen {
    HWND window;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Seen>& seen()
{
    // One list serves both instantiations of wheelProc and lives until the process ends, so a test
    // has to clear it before it counts.
    static std::vector<Seen> list;
    return list;
}

// Records the wheel; the parent class takes it, the child's leaves it.
template <LRESULT Answer>
LRESULT CALLBACK wheelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_MOUSEWHEEL) {
        // Recorded before answering, so windows that leave the message show up too.
        seen().push_back({hwnd, wParam, lParam});
        return Answer;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST(WheelSupport, TheSystemKnowsTheWheel) { EXPECT_EQ(rfWheelPresent(), 1); }

TEST(WheelSupport, AnOldDriversRollReachesTheFocusAndItsAncestors)
{
    seen().clear();
    HWND top = CreateWindowExW(0, testWindowClass(u"WheelTaker", wheelProc<1>), u"", WS_POPUP, 0, 0,
        100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND middle = CreateWindowExW(0, testWindowClass(u"WheelLeaver", wheelProc<0>), u"", WS_CHILD,
        0, 0, 50, 50, top, nullptr, nullptr, nullptr);
    HWND focus = CreateWindowExW(0, testWindowClass(u"WheelLeaver", wheelProc<0>), u"", WS_CHILD, 0,
        0, 20, 20, middle, nullptr, nullptr, nullptr);
    SetFocus(focus);
    const UINT roll = RegisterWindowMessageW(u"MSWHEEL_ROLLMSG");
    ASSERT_NE(roll, 0u);
    // The same delta under another message number: only the number can make the call refuse it.
    MSG other{nullptr, WM_USER, 120, 0, 0, {5, 6}};
    EXPECT_EQ(rfWheelFromOldDriver(&other), 0);
    EXPECT_EQ(rfWheelFromOldDriver(nullptr), 0);
    EXPECT_TRUE(seen().empty());
    // The window handle is null, so the target must come from the focus. The delta fills wParam
    // here but travels on in the high word.
    MSG message{nullptr, roll, static_cast<WPARAM>(-120), 0, 0, {5, 6}};
    EXPECT_EQ(rfWheelFromOldDriver(&message), 1);
    ASSERT_EQ(seen().size(), 3u) << "the focus, its parent, then the top that takes it";
    EXPECT_EQ(seen()[0].window, focus);
    EXPECT_EQ(seen()[1].window, middle);
    EXPECT_EQ(seen()[2].window, top);
    // HIWORD yields 65416 for -120; the cast brings the sign back.
    EXPECT_EQ(static_cast<int16_t>(HIWORD(seen()[0].wParam)), -120);
    EXPECT_EQ(LOWORD(seen()[0].wParam), 0) << "no key down";
    EXPECT_EQ(seen()[0].lParam, MAKELPARAM(5, 6));
    // Takes both child windows with it.
    DestroyWindow(top);
}

}  // namespace

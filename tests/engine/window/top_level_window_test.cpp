// The top of a window's parent chain, and stopping at a popup.

#include "engine/window/top_level_window.h"
#include "tests/support/test_window_class.h"

namespace {

// One child, popup and overlapped window form a chain, and the flag alone decides whether the
// climb from the child ends at the popup or at its owner.
TEST(TopLevelWindow, FollowsParentsAndStopsAtAPopupWhenAsked)
{
    LPCWSTR cls = testWindowClass(u"RfTopLevelTest");
    HWND top = CreateWindowExW(
        0, cls, nullptr, WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // With WS_POPUP, the parent argument makes top the owner, not the parent.
    HWND popup =
        CreateWindowExW(0, cls, nullptr, WS_POPUP, 0, 0, 50, 50, top, nullptr, nullptr, nullptr);
    HWND child =
        CreateWindowExW(0, cls, nullptr, WS_CHILD, 0, 0, 20, 20, popup, nullptr, nullptr, nullptr);
    ASSERT_TRUE(top && popup && child);

    EXPECT_EQ(rfTopLevelWindow(child, false), top);  // through the popup's owner
    EXPECT_EQ(rfTopLevelWindow(child, true), popup);
    EXPECT_EQ(rfTopLevelWindow(top, true), top);
    EXPECT_EQ(rfTopLevelWindow(nullptr, false), nullptr);
    // Destroying the owner also destroys its owned popup and that popup's child, so one call is
    // enough.
    DestroyWindow(top);
}

}  // namespace

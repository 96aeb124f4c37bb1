/*
 * Drives one tab control through messages alone: three tabs are inserted, read back, changed by
 * key and mouse, measured and deleted. The parent's procedure logs each notification code and
 * answers the change request from a global, so the test can refuse a change and compare the exact
 * sequence. Each step starts from the selection and the disabled second tab that the steps before
 * it left, so their order matters.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/window/controls.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "tests/support/test_window_class.h"

namespace {

std::vector<UINT> g_notices;
LRESULT g_refuseChange = 0;

// The answer counts for TCN_SELCHANGING, where nonzero refuses the change; other notifications get
// 0.
LRESULT parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NOTIFY) {
        UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
        g_notices.push_back(code);
        return code == TCN_SELCHANGING ? g_refuseChange : 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST(TabControl, ItemsSelectionAndNotifications)
{
    testWindowClass(u"TabParent", parentProc);
    HWND parent = CreateWindowExW(
        0, u"TabParent", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    HWND tab = CreateWindowExW(0, u"SysTabControl32", u"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200,
        parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(7)), nullptr, nullptr);
    ASSERT_NE(tab, nullptr);
    // Must come before the first insertion, since the size per tab can change only while the
    // control is empty. It covers lParam and what follows it.
    EXPECT_TRUE(
        SendMessageW(tab, TCM_SETITEMEXTRA, sizeof(TCITEMW) - offsetof(TCITEMW, lParam), 0));
    const char16_t* titles[] = {u"One", u"Two", u"Three"};
    for (int i = 0; i < 3; ++i) {
        TCITEMW item{};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = const_cast<LPWSTR>(titles[i]);
        item.lParam = 10 + i;
        item.extra[6] = static_cast<DWORD>(i);
        item.extra[7] = i == 1 ? 0 : 1;  // the second tab is disabled
        EXPECT_EQ(SendMessageW(tab, TCM_INSERTITEMW, static_cast<WPARAM>(i),
                      reinterpret_cast<LPARAM>(&item)),
            i);
    }
    EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);

    // Word 13 alone, through its own mask bit.
    TCITEMW item{};
    item.mask = TCIF_EXTRA13;
    item.extra[6] = 42;
    SendMessageW(tab, TCM_SETITEMW, 2, reinterpret_cast<LPARAM>(&item));
    // The mask names lParam alone, yet the extra words come back with it. lParam is still 10 + 2 =
    // 12 and extra[7] still 1, so the masked write touched one word.
    TCITEMW out{};
    out.mask = TCIF_PARAM;
    ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMW, 2, reinterpret_cast<LPARAM>(&out)));
    EXPECT_EQ(out.lParam, 12);
    EXPECT_EQ(out.extra[6], 42u);
    EXPECT_EQ(out.extra[7], 1u);

    // Right skips the disabled tab; a refusing parent keeps the selection.
    SendMessageW(tab, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 2);
    // The log was not cleared after creation, so this also shows that inserting and setting tabs
    // notified nothing.
    EXPECT_EQ(g_notices, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    g_notices.clear();
    g_refuseChange = 1;
    RECT r;
    ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)));
    SendMessageW(tab, WM_LBUTTONDOWN, 0, MAKELPARAM(r.left + 1, r.top + 1));
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(g_notices, (std::vector<UINT>{TCN_SELCHANGING}));
    // Allow changes again, so that the next click can fail only because the tab is disabled.
    g_refuseChange = 0;
    g_notices.clear();
    ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)));
    SendMessageW(tab, WM_LBUTTONDOWN, 0, MAKELPARAM(r.left + 1, r.top + 1));
    EXPECT_TRUE(g_notices.empty());  // disabled

    // The display area and its reverse.
    RECT area{0, 0, 300, 200};
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    EXPECT_GT(area.top, 0);
    SendMessageW(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&area));
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.right, 300);

    EXPECT_TRUE(SendMessageW(tab, TCM_DELETEITEM, 0, 0));
    // The same tab stays selected: with tab 0 gone, its index falls from 2 to 1.
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_FALSE(SendMessageW(tab, TCM_DELETEITEM, 5, 0));
    UpdateWindow(tab);  // paints without fault
    DestroyWindow(parent);
}

}  // namespace

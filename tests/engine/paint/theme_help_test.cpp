// The theme helper takes the classic path here (no theme library), and its
// zoomed drawing, shared theme data and the control part services work
// through a test theme table installed in place of the library's functions.

#include <gtest/gtest.h>

#include "engine/paint/control_draw_service.h"
#include "platform/base/error_codes.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/messages.h"

namespace {

// What the test theme saw.
struct Seen {
    // The counts run from the last TestTheme constructed, which resets the whole record, so a test
    // can compare them with absolute numbers.
    int backgrounds = 0, parentBackgrounds = 0, closes = 0, opens = 0;
    RECT lastRect{}, lastClip{};
    bool lastClipNull = false;
    int lastPart = -1, lastState = -1;
    // An input, not a record: a test sets it to choose what partlyTransparent answers, and so
    // whether a control has to paint the parent's background first.
    bool transparent = false;
};
Seen g_seen;
HTHEME const kTheme = reinterpret_cast<HTHEME>(0x7E);

HRESULT drawBackground(HTHEME, HDC dc, int part, int state, const RECT* rect, const RECT* clip)
{
    ++g_seen.backgrounds;
    g_seen.lastRect = *rect;
    g_seen.lastClipNull = clip == nullptr;
    if (clip)
        g_seen.lastClip = *clip;
    g_seen.lastPart = part;
    g_seen.lastState = state;
    // The part: its left half red, its right half green.
    vx::gdi::GdiObject<HBRUSH> red(CreateSolidBrush(RGB(255, 0, 0)));
    vx::gdi::GdiObject<HBRUSH> green(CreateSolidBrush(RGB(0, 255, 0)));
    const LONG middle = (rect->left + rect->right) / 2;
    RECT left{rect->left, rect->top, middle, rect->bottom},
        right{middle, rect->top, rect->right, rect->bottom};
    FillRect(dc, &left, red);
    FillRect(dc, &right, green);
    return S_OK;
}
HRESULT partSize(HTHEME, HDC, int, int, const RECT*, THEMESIZE kind, SIZE* size)
{
    *size = kind == TS_TRUE ? SIZE{16, 16} : SIZE{0, 0};
    return S_OK;
}
HRESULT closeTheme(HTHEME)
{
    ++g_seen.closes;
    return S_OK;
}
HTHEME openTheme(HWND, LPCWSTR)
{
    ++g_seen.opens;
    return kTheme;
}
HRESULT parentBackground(HWND, HDC, const RECT*)
{
    ++g_seen.parentBackgrounds;
    return S_OK;
}
BOOL partlyTransparent(HTHEME, int, int) { return g_seen.transparent; }
HRESULT contentRect(HTHEME, HDC, int, int, const RECT* bounding, RECT* content)
{
    *content = {bounding->left + 2, bounding->top + 3, bounding->right - 2, bounding->bottom - 3};
    return S_OK;
}

// Installs the test theme for the life of an instance (the last instance
// clears the table when it goes).
struct TestTheme {
    // The member keep is constructed before this body runs, so nothing its constructor does to the
    // table can overwrite these pointers. A test declares its TestTheme first; it is then
    // destroyed last, and helpers that close their data on the way out still find closeTheme.
    TestTheme()
    {
        g_seen = {};
        VXXPThemeHelp::m_pDrawThemeBackground = drawBackground;
        VXXPThemeHelp::m_pGetThemePartSize = partSize;
        VXXPThemeHelp::m_pCloseThemeData = closeTheme;
        VXXPThemeHelp::m_pOpenThemeData = openTheme;
        VXXPThemeHelp::m_pDrawThemeParentBackground = parentBackground;
        VXXPThemeHelp::m_pIsThemeBackgroundPartiallyTransparent = partlyTransparent;
        VXXPThemeHelp::m_pGetThemeBackgroundContentRect = contentRect;
    }
    VXXPThemeHelp keep;  // holds the table in place
};

// The mask keeps the three colour bytes, which a COLORREF orders blue, green, red from the top:
// pure red reads as 0x0000FF.
uint32_t pixel(HDC dc, int x, int y) { return GetPixel(dc, x, y) & 0xFFFFFF; }

TEST(ThemeHelp, ClassicPathHere)
{
    // No TestTheme is set up here, so drawing and opening must report E_FAIL, a size must read 0
    // and the handle must stay null.
    VXXPThemeHelp theme;
    EXPECT_EQ(VXXPThemeHelp::m_hThemeLibrary, nullptr);  // no theme library on this platform
    EXPECT_FALSE(VXXPThemeHelp::IsXpThemeSupported());
    RECT r{0, 0, 10, 10};
    EXPECT_EQ(theme.DrawThemeBackground(nullptr, 1, 1, &r, nullptr), E_FAIL);
    EXPECT_EQ(theme.OpenThemeData(nullptr, u"Button"), E_FAIL);
    EXPECT_EQ(theme.GetThemeSysSize(1), 0);
    EXPECT_EQ(static_cast<HTHEME>(theme), nullptr);
}

TEST(ThemeHelp, ZoomedBackgroundIsDrawnOnceAtTrueSizeAndStretched)
{
    TestTheme table;
    VXXPThemeHelp theme(kTheme);
    vx::gdi::MemoryDc dc(CreateCompatibleDC(nullptr));
    vx::gdi::GdiObject<HBITMAP> target(CreateBitmap(40, 40, 1, 32, nullptr));
    vx::gdi::Selection selected(dc, target);
    RECT rect{4, 4, 36, 36};
    // The rectangle is 32 by 32 and the zoom 200, so the theme is expected to draw one part of 16
    // by 16.
    EXPECT_EQ(theme.DrawThemeBackground(dc, 1, 1, &rect, nullptr, 0xFFFFFFFF, 200), S_OK);
    EXPECT_EQ(g_seen.backgrounds, 1);
    EXPECT_EQ(g_seen.lastRect.right, 16);
    EXPECT_EQ(g_seen.lastRect.bottom, 16);
    EXPECT_TRUE(g_seen.lastClipNull);
    // Stretched twice: red up to x 20, green after it.
    EXPECT_EQ(pixel(dc, 5, 20), 0x0000FFu);
    // The colour changes at 8 in the small drawing. Doubled and moved by the left edge that is 8 ×
    // 2 + 4 = 20, so 19 and 21 lie on either side of it.
    EXPECT_EQ(pixel(dc, 19, 20), 0x0000FFu);
    EXPECT_EQ(pixel(dc, 21, 20), 0x00FF00u);
    EXPECT_EQ(pixel(dc, 35, 35), 0x00FF00u);
    EXPECT_EQ(pixel(dc, 2, 2), 0u);  // outside the rectangle: untouched
    // At 100 the part is drawn straight onto the rectangle with its clip.
    RECT clip{0, 0, 20, 20};
    EXPECT_EQ(theme.DrawThemeBackground(dc, 2, 3, &rect, &clip, 0xFFFFFFFF, 100), S_OK);
    EXPECT_EQ(g_seen.lastRect.right, 36);
    EXPECT_FALSE(g_seen.lastClipNull);
}

TEST(ThemeHelp, CopiesShareTheirThemeDataWhichIsClosedOnce)
{
    TestTheme table;
    {
        // The inner block destroys all three helpers before the count is read. They share one
        // handle, so a close by each of them would count 3.
        VXXPThemeHelp first;
        ASSERT_EQ(first.OpenThemeData(nullptr, u"Button"), S_OK);
        VXXPThemeHelp second(first);
        VXXPThemeHelp third;
        third = second;
        EXPECT_EQ(static_cast<HTHEME>(third), kTheme);
    }
    EXPECT_EQ(g_seen.closes, 1);
    {
        VXXPThemeHelp held(kTheme);
        VXXPThemeHelp copy(held);
        // Detaching through one copy gives up the handle for the other as well: neither closes it,
        // and the count stays at the 1 left by the first block.
        EXPECT_EQ(copy.Detach(), kTheme);  // the caller closes it now
    }
    EXPECT_EQ(g_seen.closes, 1);
}

TEST(ControlDrawService, SpinRectangles)
{
    struct Case {
        // The halves meet at top + (height + 1) / 2, so an odd pixel goes to the upper button:
        // height 21 gives 22 / 2 = 11. From 5 to 6 the upper button takes the single row and the
        // lower one is empty at 6.
        LONG top, bottom, upBottom, downTop, downBottom;
    } cases[] = {{0, 21, 11, 11, 21}, {0, 20, 10, 10, 20}, {5, 6, 6, 6, 6}};
    for (const Case& c : cases) {
        CCTRL_DrawService_SpinControl spin(nullptr);
        RECT r{0, c.top, 10, c.bottom};
        spin.SetSpinRect(&r);
        EXPECT_EQ(spin.GetSpinUpRect()->top, c.top);
        EXPECT_EQ(spin.GetSpinUpRect()->bottom, c.upBottom) << c.bottom;
        EXPECT_EQ(spin.GetSpinDownRect()->top, c.downTop) << c.bottom;
        EXPECT_EQ(spin.GetSpinDownRect()->bottom, c.downBottom) << c.bottom;
    }
}

TEST(ControlDrawService, FlatPictureButtonShowsItsFrameOnlyWhenActive)
{
    TestTheme table;
    CCTRL_DrawService_PicButton button(nullptr);
    EXPECT_EQ(g_seen.opens, 1);
    button.SetFlatStyle(TRUE);
    vx::gdi::MemoryDc dc(CreateCompatibleDC(nullptr));
    RECT clip{0, 0, 10, 10};
    button.DrawCtrlBackground(dc, 1, &clip);
    EXPECT_EQ(g_seen.parentBackgrounds, 1);
    EXPECT_EQ(g_seen.backgrounds, 0);
    g_seen.transparent = true;
    button.DrawCtrlBackground(dc, 2, &clip);
    EXPECT_EQ(g_seen.parentBackgrounds, 2);
    EXPECT_EQ(g_seen.backgrounds, 1);
    // The part must count as opaque again; otherwise each draw in state 2 would paint the parent's
    // background anyway and hide the single repaint that follows the hover.
    g_seen.transparent = false;
    // Leaving the hover repaints the parent's background once.
    button.SetMouseHover(TRUE);
    button.SetMouseHover(FALSE);
    button.DrawCtrlBackground(dc, 2, &clip);
    EXPECT_EQ(g_seen.parentBackgrounds, 3);
    button.DrawCtrlBackground(dc, 2, &clip);
    EXPECT_EQ(g_seen.parentBackgrounds, 3);
}

TEST(ControlDrawService, ThemeChangeOpensTheDataAgainAndContentIsInset)
{
    TestTheme table;
    CCTRL_DrawService_DropdownArrow arrow(nullptr);
    // A message other than the theme change must leave the data alone: the one open counted is the
    // constructor's.
    arrow.PreMessageProcess(WM_PAINT, 0, 0);
    EXPECT_EQ(g_seen.opens, 1);
    arrow.PreMessageProcess(WM_THEMECHANGED, 0, 0);
    EXPECT_EQ(g_seen.opens, 2);
    EXPECT_EQ(g_seen.closes, 1);
    RECT r{0, 0, 20, 20}, content{};
    // For this rectangle contentRect answers 2, 3, 18, 17; the expected values lie one pixel
    // further in on every side.
    arrow.GetCtrlBackgroundContentRect(nullptr, 1, &r, &content);
    EXPECT_EQ(content.left, 3);
    EXPECT_EQ(content.top, 4);
    EXPECT_EQ(content.right, 17);
    EXPECT_EQ(content.bottom, 16);
    vx::gdi::MemoryDc dc(CreateCompatibleDC(nullptr));
    // The 3 is passed through as the state, while the part number 1 comes from the arrow itself.
    arrow.DrawArrowButton(dc, 3, &r);
    EXPECT_EQ(g_seen.lastPart, 1);
    EXPECT_EQ(g_seen.lastState, 3);
}

}  // namespace

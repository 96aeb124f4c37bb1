// The small bitmap services: a bitmap drawn with a transparent colour,
// recolouring through colour tables, greyed areas, dialog placement,
// the cells of the check-box bitmap and the tree's button bitmaps.

#include <gtest/gtest.h>

#include "engine/pictures/control_bitmaps.h"
#include "engine/pictures/gray_out_area.h"
#include "engine/pictures/transparent_bitmap.h"
#include "engine/pictures/window_placement.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/window.h"
#include "runtime/memory/mem_context.h"
#include "runtime/module/module_instance.h"
#include "tests/support/test_window_class.h"

namespace {

using vx::gdi::GdiObject;
using vx::gdi::MemoryDc;
using vx::gdi::Selection;

// A memory DC over a bitmap of the screen's format.
struct Canvas {
    // The bitmap is made compatible with the screen, not with the new memory DC: a fresh memory DC
    // holds a monochrome bitmap, and one compatible with it would lose the colours.
    Canvas(int width, int height)
        : dc(CreateCompatibleDC(nullptr)), bitmap(CreateCompatibleBitmap(screen(), width, height)),
          selected(dc, bitmap)
    {
    }
    static HDC screen()
    {
        static HDC dc = GetDC(nullptr);
        return dc;
    }
    void fill(COLORREF color, int width, int height)
    {
        GdiObject<HBRUSH> brush(CreateSolidBrush(color));
        const RECT all{0, 0, width, height};
        FillRect(dc, &all, brush);
    }
    // The order of these members matters. They are constructed from top to bottom and destroyed in
    // reverse, so the selection ends before the bitmap and the DC go.
    MemoryDc dc;
    GdiObject<HBITMAP> bitmap;
    Selection selected;
};

COLORREF pixelOf(HBITMAP bitmap, int x, int y)
{
    // GDI lets a bitmap be selected into one DC at a time, so the bitmap read here must not be
    // selected elsewhere.
    MemoryDc dc(CreateCompatibleDC(nullptr));
    Selection selected(dc, bitmap);
    return GetPixel(dc, x, y);
}

// A bitmap of one row of the colours.
HBITMAP rowBitmap(std::initializer_list<COLORREF> colors)
{
    const int width = static_cast<int>(colors.size());
    HBITMAP bitmap = CreateCompatibleBitmap(Canvas::screen(), width, 1);
    MemoryDc dc(CreateCompatibleDC(nullptr));
    // The selection ends on return, which leaves the bitmap free for another DC. The caller owns
    // the handle and has to delete it.
    Selection selected(dc, bitmap);
    int x = 0;
    for (COLORREF c : colors)
        SetPixel(dc, x++, 0, c);
    return bitmap;
}

TEST(BitmapHelpers, TransparentColourLeavesTheTargetAndTheBitmapAsTheyWere)
{
    constexpr COLORREF kKey = RGB(0, 255, 0), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);
    GdiObject<HBITMAP> bitmap(rowBitmap({kKey, kBlue, kKey, RGB(255, 255, 255)}));
    Canvas canvas(6, 3);
    canvas.fill(kRed, 6, 3);
    osDrawTransparentBitmap(canvas.dc, bitmap, 1, 1, kKey);
    // The four pixels land on x 1 to 4 of row 1. The key colour at 1 and 3 lets the red through,
    // blue and white arrive at 2 and 4, and 0 and 5 lie outside the bitmap.
    const COLORREF expected[] = {kRed, kRed, kBlue, kRed, RGB(255, 255, 255), kRed};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(GetPixel(canvas.dc, x, 1), expected[x]) << x;
    EXPECT_EQ(GetPixel(canvas.dc, 2, 0), kRed);
    // The bitmap itself is unchanged.
    EXPECT_EQ(pixelOf(bitmap, 0, 0), kKey);
    EXPECT_EQ(pixelOf(bitmap, 1, 0), kBlue);
}

TEST(BitmapHelpers, ThreeDGreysFollowTheSystemColours)
{
    MemContext* context = memContextCreate(0);
    // Neither colour is one of the greys that get replaced, so both must come through exactly.
    GdiObject<HBITMAP> plain(rowBitmap({RGB(1, 2, 3), RGB(200, 100, 50)}));
    osRecolor3DBitmap(context, nullptr, plain);
    EXPECT_EQ(pixelOf(plain, 0, 0), RGB(1, 2, 3));
    EXPECT_EQ(pixelOf(plain, 1, 0), RGB(200, 100, 50));

    GdiObject<HBITMAP> greys(
        rowBitmap({RGB(128, 128, 128), RGB(192, 192, 192), RGB(223, 223, 223), RGB(0, 0, 0)}));
    osRecolor3DBitmap(context, nullptr, greys);
    // The expected colours are read from the system, so the test holds under any colour scheme.
    // The black pixel shows that a bitmap with greys keeps its other colours.
    EXPECT_EQ(pixelOf(greys, 0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(pixelOf(greys, 1, 0), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(pixelOf(greys, 2, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(pixelOf(greys, 3, 0), RGB(0, 0, 0));
    memContextDestroy(context);
}

TEST(BitmapHelpers, DialogsSitCentredOrInTheUpperThird)
{
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    const int areaHeight = area.bottom - area.top, areaWidth = area.right - area.left;
    struct Case {
        // A low window has a quarter of its height above the line at one third of the area; a tall
        // one is centred. In an area 1000 high starting at 0, height 200 gives 333 - 50 = 283 and
        // height 800 gives (1000 - 800) / 2 = 100.
        int height, top;
    } cases[] = {
        {areaHeight / 5, area.top + areaHeight / 3 - areaHeight / 5 / 4},
        {areaHeight * 4 / 5, area.top + (areaHeight - areaHeight * 4 / 5) / 2},
    };
    for (const Case& c : cases) {
        HWND window = CreateWindowExW(0, testWindowClass(u"CentredDialog"), u"", WS_POPUP, 3, 4,
            200, c.height, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        osCenterWindow(window);
        RECT r{};
        GetWindowRect(window, &r);
        EXPECT_EQ(r.top, c.top) << c.height;
        EXPECT_EQ(r.left, area.left + (areaWidth - 200) / 2) << c.height;
        EXPECT_EQ(r.bottom - r.top, c.height);
        DestroyWindow(window);
    }
}

TEST(BitmapHelpers, GreyedAreaKeepsBrightnessBetweenNinetyAndTwoForty)
{
    Canvas canvas(8, 2);
    canvas.fill(RGB(0, 0, 255), 8, 2);
    SetPixel(canvas.dc, 1, 0, RGB(255, 255, 255));
    SetPixel(canvas.dc, 2, 0, RGB(0, 0, 0));
    SetPixel(canvas.dc, 3, 0, RGB(255, 0, 0));
    // The last four numbers are left, top, right and bottom, with right and bottom excluded: x 1
    // to 3 of row 0 change, while x 4 and row 1 stay blue.
    osGrayOutArea(nullptr, nullptr, canvas.dc, 1, 0, 4, 1);
    // The expected greys fit 90 plus ten times a level from 0 to 15: white gives 255 × 100 / 1600
    // = 15 and so 240, black gives 0 and so 90.
    EXPECT_EQ(GetPixel(canvas.dc, 1, 0), RGB(240, 240, 240));
    EXPECT_EQ(GetPixel(canvas.dc, 2, 0), RGB(90, 90, 90));
    EXPECT_EQ(GetPixel(canvas.dc, 3, 0), RGB(130, 130, 130));  // 255 × 30 / 1600 = 4
    // Outside the area nothing changes.
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 4, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 2, 1), RGB(0, 0, 255));
}

TEST(ControlBitmaps, CheckBoxCellsAndTheirSize)
{
    int32_t height = 0, width = 0;
    osGetCheckBoxBitmapSize(&height, &width);
    EXPECT_EQ(height, 13);
    EXPECT_EQ(width, 13);
    // The centre of a clear box is the white well, of a checked one the
    // black check mark; a pushed box's well is grey, a radio's dot black.
    struct Case {
        int column, row;
        COLORREF centre;
    } cases[] = {{0, 0, RGB(255, 255, 255)}, {1, 0, RGB(0, 0, 0)}, {2, 0, RGB(192, 192, 192)},
        {0, 1, RGB(255, 255, 255)}, {1, 1, RGB(0, 0, 0)}, {1, 2, RGB(128, 128, 128)}};
    for (const Case& c : cases) {
        // The cell number carries the column in its high word and the row in its low word, so
        // column 1, row 2 is 0x00010002. The colour passed is none of the expected ones, so a
        // probe that met it would fail.
        GdiObject<HBITMAP> cell(osCheckBoxCellBitmap(
            static_cast<uint32_t>(c.column) << 16 | static_cast<uint32_t>(c.row), RGB(10, 20, 30),
            false));
        ASSERT_NE(cell.get(), nullptr);
        BITMAP bm{};
        GetObjectW(cell, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, 13);
        EXPECT_EQ(bm.bmHeight, 13);
        // In a cell of 13 by 13 pixels, (6, 6) is the exact middle and (0, 6) the middle of the
        // left edge.
        EXPECT_EQ(pixelOf(cell, 6, 6), c.centre) << c.column << "," << c.row;
        EXPECT_EQ(pixelOf(cell, 0, 6), RGB(128, 128, 128));  // the frame's shadow
    }
}

TEST(ControlBitmaps, TreeButtonsFollowTheSystemVersion)
{
    // The platform reports a system of the themed family (5.1), so the
    // themed look serves whether or not a theme library is there.
    for (int flag : {0, 1}) {
        GdiObject<HBITMAP> tree(osLoadTreeBitmap(flag));
        // Flag 0 is compared with bitmap resource 31 and flag 1 with 32.
        GdiObject<HBITMAP> classic(LoadBitmapW(shInstance(), MAKEINTRESOURCEW(31 + flag)));
        ASSERT_NE(tree.get(), nullptr);
        ASSERT_NE(classic.get(), nullptr);
        BITMAP a{}, b{};
        GetObjectW(tree, sizeof a, &a);
        GetObjectW(classic, sizeof b, &b);
        // The sizes are asserted first because the loop below takes its bounds from one bitmap and
        // reads both.
        ASSERT_EQ(a.bmWidth, b.bmWidth);
        ASSERT_EQ(a.bmHeight, b.bmHeight);
        for (int y = 0; y < a.bmHeight; ++y)
            for (int x = 0; x < a.bmWidth; ++x)
                ASSERT_EQ(pixelOf(tree, x, y), pixelOf(classic, x, y)) << flag;
    }
}

}  // namespace

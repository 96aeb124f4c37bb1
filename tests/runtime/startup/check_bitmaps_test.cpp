#include <gtest/gtest.h>

#include "platform/display/system_metrics.h"
#include "platform/window/atoms.h"
#include "runtime/startup/check_bitmaps.h"

namespace {

// Pixels of the drawn bitmaps (x, y from the top left): the outer shadow
// edge, the inner dark edge, a point of the mark and a point of the face.
COLORREF pixel(HBITMAP b, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

TEST(CheckBitmaps, RecordsMapTheStandardColoursAndAddTheAtoms)
{
    sh3DInit();
    sh3DInit();
    const ShCheckBitmap* r = shCheckBitmapRecord(25);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->header.biBitCount, 4);
    EXPECT_EQ(r->header.biWidth, 13);
    // The bitmap's table is the standard palette itself, so each colour maps to itself.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(r->colorMap[i], i) << i;
    for (int id : {22, 23, 24, 26, 27})
        EXPECT_NE(shCheckBitmapRecord(id), nullptr) << id;
    EXPECT_EQ(
        shCheckBitmapRecord(20), nullptr);  // the old shell's box is not loaded on a new shell
    EXPECT_NE(GlobalFindAtomW(u"MAINPROC3D"), 0);
    EXPECT_NE(GlobalFindAtomW(u"SHADOW3D"), 0);
    EXPECT_NE(GlobalFindAtomW(u"BORDER3D"), 0);
}

TEST(CheckBitmaps, CheckBoxesAreDrawnInSystemColours)
{
    sh3DInit();
    const COLORREF darkRed = RGB(128, 0, 0);
    struct Case {
        int style, state;
        COLORREF mark, face;
    } cases[] = {
        {1, 1, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)},
        {1, 0, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW)},
        {1, 2, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)},
        {0, 1, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)},
        {0, 0, darkRed, GetSysColor(COLOR_WINDOW)},
    };
    HDC screen = GetDC(nullptr);
    for (const Case& c : cases) {
        HBITMAP b = shLoad3DBitmap(screen, 2, c.state, 0, c.style);
        ASSERT_NE(b, nullptr);
        BITMAP info{};
        GetObjectW(b, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 13);
        EXPECT_EQ(info.bmHeight, 13);
        EXPECT_EQ(pixel(b, 0, 0), GetSysColor(COLOR_BTNSHADOW));
        EXPECT_EQ(pixel(b, 1, 1), GetSysColor(COLOR_3DDKSHADOW));
        EXPECT_EQ(pixel(b, 12, 12), GetSysColor(COLOR_BTNHIGHLIGHT));
        EXPECT_EQ(pixel(b, 11, 11), GetSysColor(COLOR_3DLIGHT));
        EXPECT_EQ(pixel(b, 3, 5), c.mark) << c.style << " " << c.state;
        EXPECT_EQ(pixel(b, 6, 2), c.face) << c.style << " " << c.state;
        DeleteObject(b);
    }
    ReleaseDC(nullptr, screen);
}

TEST(CheckBitmaps, RadioButtonsAreDrawnInSystemColoursAndOtherKindsAnswerNull)
{
    sh3DInit();
    HDC screen = GetDC(nullptr);
    for (int style : {1, 0}) {
        HBITMAP selected = shLoad3DBitmap(screen, 4, 1, 0, style);
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(
            pixel(selected, 0, 0), GetSysColor(COLOR_3DLIGHT));  // the ground outside the circle
        EXPECT_EQ(pixel(selected, 6, 0), GetSysColor(COLOR_BTNSHADOW));
        EXPECT_EQ(pixel(selected, 6, 12), GetSysColor(COLOR_BTNHIGHLIGHT));
        DeleteObject(selected);
    }
    HBITMAP dot = shLoad3DBitmap(screen, 4, 1, 0, 1);  // bitmap 23: the red dot is the mark
    EXPECT_EQ(pixel(dot, 6, 6), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(pixel(dot, 6, 3), GetSysColor(COLOR_WINDOW));
    DeleteObject(dot);
    EXPECT_EQ(shLoad3DBitmap(screen, 3, 1, 0, 1), nullptr);
    EXPECT_EQ(shLoad3DBitmap(screen, 0, 0, 0, 0), nullptr);
    ReleaseDC(nullptr, screen);
}

}  // namespace

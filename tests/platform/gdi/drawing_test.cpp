// Objects, clipping, regions, shapes and raster operations on a memory DC.

#include "tests/platform/gdi/gdi_fixture.h"

namespace {

using Drawing = MemoryDc;

TEST_F(Drawing, FillRectCoversExactlyTheRectangle)
{
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{10, 20, 30, 25};
    EXPECT_TRUE(FillRect(dc, &r, red));
    // The right and bottom edges lie outside the rectangle: x runs from 10 to 29 and y from 20 to
    // 24, so 100 pixels turn red. The three probes sit just left of, right of and below that area.
    EXPECT_EQ(count(r, RGB(255, 0, 0)), 20 * 5);
    EXPECT_EQ(GetPixel(dc, 9, 20), kWhite);
    EXPECT_EQ(GetPixel(dc, 30, 20), kWhite);
    EXPECT_EQ(GetPixel(dc, 10, 25), kWhite);
    DeleteObject(red);
}

TEST_F(Drawing, ClipRegionsLimitDrawing)
{
    HRGN a = CreateRectRgn(0, 0, 50, 50);
    HRGN b = CreateRectRgn(25, 25, 75, 75);
    HRGN both = CreateRectRgn(0, 0, 0, 0);
    // XOR keeps what lies in exactly one of the squares, so the shared part from 25 to 49 drops
    // out: (10, 10) is in a alone, while (30, 30) is in both and therefore outside.
    EXPECT_EQ(CombineRgn(both, a, b, RGN_XOR), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(both, 10, 10));
    EXPECT_FALSE(PtInRegion(both, 30, 30));
    EXPECT_EQ(SelectClipRgn(dc, both), COMPLEXREGION);
    RECT all{0, 0, 200, 120};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetPixel(dc, 10, 10), kBlack);
    EXPECT_EQ(GetPixel(dc, 60, 60), kBlack);
    EXPECT_EQ(GetPixel(dc, 100, 10), CLR_INVALID);  // outside the clip: not visible

    // The DC keeps its own copy: changing the region later does not matter.
    SetRectRgn(both, 0, 0, 1, 1);
    EXPECT_EQ(IntersectClipRect(dc, 0, 0, 40, 40), COMPLEXREGION);  // an L: the overlap is cut out
    RECT box;
    // The box is the bounds of the L, so it still reaches 40 both ways. (30, 30) lies in the
    // missing corner, (30, 10) in the arm above it.
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 40);
    EXPECT_EQ(box.bottom, 40);
    EXPECT_FALSE(PtVisible(dc, 30, 30));
    EXPECT_TRUE(PtVisible(dc, 30, 10));
    // The clip has to go before (30, 30) is read: outside a clip GetPixel answers CLR_INVALID, not
    // the colour of the bitmap.
    EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
    EXPECT_EQ(GetPixel(dc, 30, 30), kWhite);  // the overlap was never drawn
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(both);
}

TEST_F(Drawing, PolygonRegionFillModes)
{
    // A pentagram: its centre is inside with WINDING, outside with ALTERNATE.
    POINT star[5] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    // The outline goes twice round the centre. Two is even, so ALTERNATE leaves the centre out,
    // but not zero, so WINDING takes it in. The tip at (50, 10) is enclosed once and counts in
    // both modes.
    HRGN alt = CreatePolygonRgn(star, 5, ALTERNATE);
    HRGN wind = CreatePolygonRgn(star, 5, WINDING);
    EXPECT_FALSE(PtInRegion(alt, 50, 50));
    EXPECT_TRUE(PtInRegion(wind, 50, 50));
    EXPECT_TRUE(PtInRegion(alt, 50, 10));
    EXPECT_FALSE(PtInRegion(alt, 5, 80));
    RECT probe{45, 45, 55, 55};
    EXPECT_TRUE(RectInRegion(wind, &probe));
    // 3 is neither ALTERNATE nor WINDING, so no region is made.
    EXPECT_EQ(CreatePolygonRgn(star, 5, 3), nullptr);
    DeleteObject(alt);
    DeleteObject(wind);
}

TEST_F(Drawing, RectangleWithPenAndBrush)
{
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    Rectangle(dc, 10, 10, 20, 20);
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 19, 19), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 15, 15), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 20, 15), kWhite);
    // Without a pen the fill stops one pixel short on the right and bottom.
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 30, 10, 40, 20);
    // The fill covers x 30 to 38 and y 10 to 18, which is 9 x 9 = 81 pixels.
    EXPECT_EQ(count({30, 10, 40, 20}, RGB(0, 255, 0)), 81);
    // A deleted selected object stays usable until deselected.
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    // Selecting another brush ends the DC's hold on the deleted one, and only then does its handle
    // stop naming an object.
    EXPECT_EQ(GetObjectType(brush), 0u);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST_F(Drawing, DashedLineAlternates)
{
    HPEN dash = CreatePen(PS_DASH, 1, kBlack);
    SelectObject(dc, dash);
    SetBkMode(dc, TRANSPARENT);
    MoveToEx(dc, 0, 5, nullptr);
    LineTo(dc, 100, 5);
    // 18 on, 6 off.
    EXPECT_EQ(count({0, 5, 18, 6}, kBlack), 18);
    // One period is 24 pixels: a dash on 0 to 17, a gap on 18 to 23, the next dash from 24 to 41.
    EXPECT_EQ(count({18, 5, 24, 6}, kWhite), 6);
    EXPECT_EQ(count({24, 5, 42, 6}, kBlack), 18);
    // x = 100 is 4 pixels into the dash that starts at 96, so white here comes from the excluded
    // end point and not from a gap.
    EXPECT_EQ(GetPixel(dc, 100, 5), kWhite);  // the last point is not drawn
    POINT p;
    GetCurrentPositionEx(dc, &p);
    EXPECT_EQ(p.x, 100);
    // Opaque background fills the gaps.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 0, 0));
    MoveToEx(dc, 0, 8, nullptr);
    // The pattern starts afresh with this line at x = 0, so its first gap is again 18 to 23.
    LineTo(dc, 48, 8);
    EXPECT_EQ(count({18, 8, 24, 9}, RGB(255, 0, 0)), 6);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(dash);
}

TEST_F(Drawing, HatchBrushAndEllipse)
{
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 255));
    RECT r{0, 0, 32, 32};
    SetBkMode(dc, TRANSPARENT);
    FillRect(dc, &r, hatch);
    int blue = count(r, RGB(0, 0, 255));
    // Row and column of a tile share one pixel, hence 8 + 7 = 15; the 32 x 32 area holds 16 tiles,
    // which makes 240 blue pixels.
    EXPECT_EQ(blue, 4 * (8 + 7) * 4);             // one row and one column of every 8 x 8 tile
    EXPECT_EQ(count(r, kWhite), 32 * 32 - blue);  // transparent: the gaps keep the white
    DeleteObject(hatch);

    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Ellipse(dc, 100, 0, 140, 40);
    EXPECT_EQ(GetPixel(dc, 120, 20), kBlack);
    EXPECT_EQ(GetPixel(dc, 101, 1), kWhite);  // corners stay outside
    EXPECT_EQ(GetPixel(dc, 138, 38), kWhite);
    int inked = count({100, 0, 140, 40}, kBlack);
    // A circle of radius 20 covers about 1257 pixels; the margin of 40 allows for how the curved
    // edge is rounded to whole pixels.
    EXPECT_NEAR(inked, 3.14159 * 20 * 20, 40);
}

TEST_F(Drawing, NotXorPenDrawsAndUndoes)
{
    SetROP2(dc, R2_NOTXORPEN);
    // Without a brush the inside stays untouched, so the raster operation works on the outline
    // alone.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 5, 5, 15, 15);  // black pen on white: NOT(black XOR white) = black
    EXPECT_EQ(GetPixel(dc, 5, 5), kBlack);
    // The same outline now meets its own black: NOT(black XOR black) = white. (5, 5) is a corner
    // where two sides meet; a corner drawn twice within one call would already have undone itself.
    Rectangle(dc, 5, 5, 15, 15);
    EXPECT_EQ(GetPixel(dc, 5, 5), kWhite);
    EXPECT_EQ(count({0, 0, 20, 20}, kWhite), 400);
}

TEST_F(Drawing, InvertAndFocusRectAreTheirOwnUndo)
{
    RECT r{10, 10, 30, 30};
    InvertRect(dc, &r);
    EXPECT_EQ(count(r, kBlack), 400);
    InvertRect(dc, &r);
    DrawFocusRect(dc, &r);
    // The border of a 20 x 20 square has 76 pixels and a dotted frame changes only some of them,
    // so this asks for a minimum and not an exact count.
    EXPECT_GT(count(r, kBlack), 20);
    DrawFocusRect(dc, &r);
    EXPECT_EQ(count(r, kWhite), 400);
}

TEST_F(Drawing, SaveAndRestoreBringBackAttributesAndClip)
{
    int level = SaveDC(dc);
    EXPECT_EQ(level, 1);
    SetTextColor(dc, RGB(1, 2, 3));
    IntersectClipRect(dc, 0, 0, 10, 10);
    SaveDC(dc);
    SetTextColor(dc, RGB(4, 5, 6));
    // A negative level counts back from the newest save, so -1 undoes only the second SaveDC and
    // the first colour returns.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    // A positive level names a save directly: 1 is the state before the colour and the clip were
    // set, and restoring it uses it up.
    EXPECT_TRUE(RestoreDC(dc, 1));
    EXPECT_EQ(GetTextColor(dc), kBlack);
    EXPECT_EQ(GetPixel(dc, 50, 50), kWhite);  // the clip went with the state
    EXPECT_FALSE(RestoreDC(dc, 1));           // nothing saved any more
}

TEST_F(Drawing, MappingModes)
{
    SetMapMode(dc, MM_ANISOTROPIC);
    // The extents take effect only in a scalable mode, so MM_ANISOTROPIC is set first. Here x
    // doubles and y halves before the origin is added: 50 * 200 / 100 + 10 = 110 and 40 * 50 / 100
    // + 10 = 30.
    SetWindowExtEx(dc, 100, 100, nullptr);
    SetViewportExtEx(dc, 200, 50, nullptr);
    SetViewportOrgEx(dc, 10, 10, nullptr);
    POINT p[2] = {{50, 40}, {0, 0}};
    LPtoDP(dc, p, 2);
    EXPECT_EQ(p[0].x, 110);
    EXPECT_EQ(p[0].y, 30);
    EXPECT_EQ(p[1].x, 10);
    DPtoLP(dc, p, 1);
    EXPECT_EQ(p[0].x, 50);
    EXPECT_EQ(p[0].y, 40);
    RECT r{0, 0, 10, 10};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // GetPixel takes logical coordinates, so the mapping is reset before counting. The 10 x 10
    // square has become 20 x 5 pixels at (10, 10), which is 100 pixels.
    SetMapMode(dc, MM_TEXT);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    EXPECT_EQ(count({10, 10, 30, 15}, kBlack), 100);
    EXPECT_EQ(GetPixel(dc, 30, 10), kWhite);
    EXPECT_EQ(GetPixel(dc, 10, 15), kWhite);
}

TEST_F(Drawing, BadHandlesAreRefused)
{
    HDC bogus = reinterpret_cast<HDC>(static_cast<uintptr_t>(0xDEAD0));
    RECT r{0, 0, 1, 1};
    EXPECT_FALSE(FillRect(bogus, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    EXPECT_EQ(
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(0xBEEF0))), nullptr);
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // stock objects stay
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
    EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(CreateBitmap(-5, 10, 1, 32, nullptr), nullptr);
    // At 4 bytes a pixel this would need 40,000,000,000 bytes, more than a 32-bit size can hold.
    EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), nullptr);
}

}  // namespace

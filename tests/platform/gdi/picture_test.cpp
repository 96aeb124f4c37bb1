// A whole picture drawn into a memory bitmap and written as PNG: text in
// three fonts with word wrapping and centring, rotated text, a dashed line,
// a hatched rectangle, an ellipse and a clipped region.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "tests/platform/gdi/gdi_fixture.h"

namespace {

class Picture : public MemoryDc {
protected:
    void SetUp() override { open(480, 320); }
};

HFONT font(const char16_t* face, int height, int weight = FW_NORMAL, int escapement = 0)
{
    return CreateFontW(
        height, 0, escapement, escapement, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
}

// The picture used by this test and by the window picture test.
void drawScene(HDC dc)
{
    SetBkMode(dc, TRANSPARENT);
    const char16_t* faces[] = {u"Arial", u"Times New Roman", u"Courier New"};
    const COLORREF colours[] = {RGB(0, 0, 160), RGB(160, 0, 0), RGB(0, 110, 0)};
    for (int i = 0; i < 3; ++i) {
        HFONT f = font(faces[i], -15, i == 0 ? FW_BOLD : FW_NORMAL);
        HGDIOBJ old = SelectObject(dc, f);
        SetTextColor(dc, colours[i]);
        RECT cell{10 + i * 150, 10, 150 + i * 150, 110};
        FrameRect(dc, &cell, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        DrawTextW(dc, u"Word wrapped text, centred in its cell, in three faces.", -1, &cell,
            DT_WORDBREAK | DT_CENTER);
        SelectObject(dc, old);
        DeleteObject(f);
    }
    HFONT up = font(u"Arial", -16, FW_NORMAL, 900);
    HGDIOBJ old = SelectObject(dc, up);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutW(dc, 20, 300, u"Rotated 90", 10);
    SelectObject(dc, old);
    DeleteObject(up);

    HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
    old = SelectObject(dc, dash);
    MoveToEx(dc, 60, 130, nullptr);
    LineTo(dc, 460, 130);
    SelectObject(dc, old);
    DeleteObject(dash);

    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 255));
    old = SelectObject(dc, hatch);
    Rectangle(dc, 60, 150, 200, 300);
    SelectObject(dc, old);
    DeleteObject(hatch);

    HBRUSH red = CreateSolidBrush(RGB(230, 40, 40));
    old = SelectObject(dc, red);
    Ellipse(dc, 220, 150, 330, 300);
    SelectObject(dc, old);

    // A region made of two overlapping rectangles less an ellipse, as the clip.
    HRGN a = CreateRectRgn(350, 150, 470, 300);
    HRGN hole = CreateEllipticRgn(370, 170, 450, 280);
    CombineRgn(a, a, hole, RGN_DIFF);
    SaveDC(dc);
    SelectClipRgn(dc, a);
    RECT all{0, 0, 480, 320};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
    RestoreDC(dc, -1);
    DeleteObject(a);
    DeleteObject(hole);
    DeleteObject(red);
}

TEST_F(Picture, SceneIsDrawnAndWrittenAsPng)
{
    drawScene(dc);
    // Dashed line: 18 on, 6 off.
    EXPECT_EQ(GetPixel(dc, 60, 130), kBlack);
    EXPECT_EQ(GetPixel(dc, 79, 130), kWhite);
    // Hatch inside the rectangle: blue and white pixels, black frame.
    EXPECT_EQ(GetPixel(dc, 60, 150), kBlack);
    EXPECT_GT(count({61, 151, 199, 299}, RGB(0, 0, 255)), 1000);
    EXPECT_GT(count({61, 151, 199, 299}, kWhite), 10000);
    // Ellipse: red in the middle, white in the corner of its box.
    EXPECT_EQ(GetPixel(dc, 275, 225), RGB(230, 40, 40));
    EXPECT_EQ(GetPixel(dc, 222, 152), kWhite);
    // Clipped region: grey around the hole, white inside it, white outside.
    EXPECT_EQ(GetPixel(dc, 355, 155), RGB(64, 64, 64));
    EXPECT_EQ(GetPixel(dc, 410, 225), kWhite);
    EXPECT_EQ(GetPixel(dc, 340, 225), kWhite);
    // Text: ink in each cell, the full text colour at the stems.
    EXPECT_GT(count({10, 10, 150, 110}, RGB(0, 0, 160)), 100);
    EXPECT_GT(inked({161, 11, 299, 109}), 300);
    EXPECT_GT(inked({311, 11, 449, 109}), 300);
    EXPECT_GT(count({20, 140, 45, 300}, kBlack), 50);  // the rotated text

    const char* keep = std::getenv("VX_GDI_PICTURE");  // to look at the picture
    if (keep)
        WriteBitmapPng(bitmap, keep);
    std::string path = ::testing::TempDir() + "gdi_picture_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(WriteBitmapPng(bitmap, path.c_str()));
    std::ifstream png(path, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::remove(path.c_str());
    EXPECT_FALSE(WriteBitmapPng(bitmap, "/nonexistent-dir/x.png"));
    EXPECT_FALSE(WriteBitmapPng(nullptr, path.c_str()));
}

}  // namespace

#include "runtime/imagelist/image_list.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A memory DC with a bitmap of the given size filled with one colour.
struct Canvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    Canvas(int w, int h, COLORREF fill)
    {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        rect(0, 0, w, h, fill);
    }
    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    void rect(int l, int t, int r, int b, COLORREF c)
    {
        HBRUSH brush = CreateSolidBrush(c);
        RECT rc{l, t, r, b};
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
    }
    // Lets the bitmap go so that it can be handed over.
    HBITMAP release()
    {
        SelectObject(dc, old);
        return bitmap;
    }
};

// A 16 x 16 icon of one colour whose mask lets the square 4..12 through.
HICON makeIcon(COLORREF colour)
{
    Canvas image(16, 16, colour);
    image.rect(4, 4, 12, 12, RGB(0, 0, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(dc, mask);
    RECT hole{4, 4, 12, 12};
    FillRect(dc, &hole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(dc, old);
    DeleteDC(dc);
    ICONINFO info{TRUE, 0, 0, mask, image.release()};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    return icon;
}

class ImageListTest : public ::testing::Test {
protected:
    HIMAGELIST list = nullptr;

    void SetUp() override
    {
        shImageListLoad(true);  // the library is absent: the own lists answer
        list = shImageList_Create(8, 8, ILC_MASK, 1, 1);
        ASSERT_NE(list, nullptr);
        // Image 0: red with a magenta (see-through) square at 2..6; image 1: blue.
        Canvas strip(16, 8, kRed);
        strip.rect(2, 2, 6, 6, kMagenta);
        strip.rect(8, 0, 16, 8, kBlue);
        HBITMAP bitmap = strip.release();
        ASSERT_EQ(shImageList_AddMasked(list, bitmap, kMagenta), 0);
    }
    void TearDown() override
    {
        EXPECT_TRUE(shImageList_Destroy(list));
        shImageListFree();
    }
};

TEST_F(ImageListTest, DrawsThroughTheMaskIntoABitmap)
{
    EXPECT_EQ(shImageList_GetImageCount(list), 2);
    Canvas target(16, 8, kGreen);
    EXPECT_TRUE(shImageList_Draw(list, 0, target.dc, 0, 0, ILD_TRANSPARENT));
    EXPECT_TRUE(shImageList_Draw(list, 1, target.dc, 8, 0, ILD_NORMAL));
    EXPECT_EQ(GetPixel(target.dc, 0, 0), kRed);
    EXPECT_EQ(GetPixel(target.dc, 3, 3), kGreen) << "the masked pixels let the target through";
    EXPECT_EQ(GetPixel(target.dc, 6, 6), kRed);
    EXPECT_EQ(GetPixel(target.dc, 12, 4), kBlue);

    // A background colour fills the masked-out part.
    EXPECT_EQ(shImageList_SetBkColor(list, kWhite), CLR_NONE);
    Canvas second(8, 8, kGreen);
    shImageList_Draw(list, 0, second.dc, 0, 0, ILD_NORMAL);
    EXPECT_EQ(GetPixel(second.dc, 3, 3), kWhite);
    EXPECT_EQ(GetPixel(second.dc, 1, 1), kRed);
}

TEST_F(ImageListTest, GrowsRemovesAndOverlays)
{
    // The strip had room for two images: adding two more grows it.
    Canvas more(16, 8, kGreen);
    HBITMAP bitmap = more.release();
    EXPECT_EQ(shImageList_Add(list, bitmap, nullptr), 2);
    EXPECT_EQ(shImageList_GetImageCount(list), 4);
    IMAGEINFO info{};
    ASSERT_TRUE(shImageList_GetImageInfo(list, 3, &info));
    EXPECT_EQ(info.rcImage.left, 24);
    EXPECT_EQ(info.rcImage.right, 32);

    ASSERT_TRUE(shImageList_Remove(list, 0));
    EXPECT_EQ(shImageList_GetImageCount(list), 3);
    Canvas target(8, 8, kWhite);
    shImageList_Draw(list, 0, target.dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(GetPixel(target.dc, 3, 3), kBlue) << "the images after the removed one moved left";

    // Image 1 (green, opaque) as overlay 1 over image 0.
    ASSERT_TRUE(shImageList_SetOverlayImage(list, 1, 1));
    EXPECT_FALSE(shImageList_SetOverlayImage(list, 1, 5));
    shImageList_Draw(list, 0, target.dc, 0, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1));
    EXPECT_EQ(GetPixel(target.dc, 3, 3), kGreen);

    ASSERT_TRUE(shImageList_Remove(list, -1));
    EXPECT_EQ(shImageList_GetImageCount(list), 0);
    EXPECT_FALSE(shImageList_Draw(list, 0, target.dc, 0, 0, ILD_NORMAL));

    ASSERT_TRUE(shImageList_SetIconSize(list, 4, 4));
    int w = 0, h = 0;
    ASSERT_TRUE(shImageList_GetIconSize(list, &w, &h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);
}

TEST_F(ImageListTest, ReplaceIconAppendsAndReplacesStretchedWithItsMask)
{
    HICON icon = makeIcon(kBlue);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(shImageList_ReplaceIcon(list, -1, icon), 2);
    EXPECT_EQ(shImageList_GetImageCount(list), 3);
    EXPECT_EQ(shImageList_ReplaceIcon(list, 0, icon), 0);
    EXPECT_EQ(shImageList_GetImageCount(list), 3);
    EXPECT_EQ(shImageList_ReplaceIcon(list, 3, icon), -1);
    EXPECT_EQ(shImageList_ReplaceIcon(list, -2, icon), -1);
    EXPECT_EQ(shImageList_ReplaceIcon(list, -1, nullptr), -1);
    EXPECT_EQ(shImageList_ReplaceIcon(list, 0, reinterpret_cast<HICON>(GetStockObject(WHITE_BRUSH))), -1);

    // A background colour must not leak into transparent drawing.
    shImageList_SetBkColor(list, kWhite);
    for (int index : {0, 2}) {
        SCOPED_TRACE(index);
        Canvas target(8, 8, kGreen);
        ASSERT_TRUE(shImageList_Draw(list, index, target.dc, 0, 0, ILD_TRANSPARENT));
        EXPECT_EQ(GetPixel(target.dc, 0, 0), kBlue);
        EXPECT_EQ(GetPixel(target.dc, 1, 6), kBlue);
        EXPECT_EQ(GetPixel(target.dc, 2, 2), kGreen) << "the icon's see-through square, halved";
        EXPECT_EQ(GetPixel(target.dc, 5, 5), kGreen);
        EXPECT_EQ(GetPixel(target.dc, 6, 6), kBlue);
    }
    Canvas target(8, 8, kGreen);
    shImageList_Draw(list, 1, target.dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(GetPixel(target.dc, 3, 3), kBlue) << "image 1 kept its place";

    // A list without masks takes the icon on its background colour.
    HIMAGELIST plain = shImageList_Create(8, 8, 0, 0, 1);
    shImageList_SetBkColor(plain, kWhite);
    EXPECT_EQ(shImageList_ReplaceIcon(plain, -1, icon), 0);
    shImageList_Draw(plain, 0, target.dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(GetPixel(target.dc, 3, 3), kWhite);
    EXPECT_EQ(GetPixel(target.dc, 7, 7), kBlue);
    EXPECT_TRUE(shImageList_Destroy(plain));
    DestroyIcon(icon);
}

TEST(ImageList, UnknownHandlesAnswerNothing)
{
    int notAList[16] = {};
    auto* bogus = reinterpret_cast<HIMAGELIST>(notAList);
    EXPECT_EQ(shImageList_GetImageCount(nullptr), 0);
    EXPECT_EQ(shImageList_GetImageCount(bogus), 0);
    EXPECT_FALSE(shImageList_Destroy(bogus));
    EXPECT_EQ(shImageList_Add(bogus, nullptr, nullptr), -1);
    EXPECT_EQ(shImageList_Create(0, 8, 0, 1, 1), nullptr);
}

}  // namespace

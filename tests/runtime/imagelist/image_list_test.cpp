/*
 * Checks the image lists by drawing them into memory bitmaps or a small window and reading single
 * pixels back. The fixture makes a list of two 8 x 8 images, a red one with a see-through square
 * and an opaque blue one, and the tests add to it, replace, merge or drag its images. The drag
 * tests also compare whole pictures of the window, since a drag has to put back the pixels it
 * covered. Expected colours follow from the square's place, so moving it in SetUp changes the
 * numbers in many tests.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/window/window.h"
#include "runtime/imagelist/image_list.h"
#include "tests/support/test_window_class.h"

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
        // Made from the screen's DC: a new memory DC holds a monochrome bitmap, and one compatible
        // with that would have no colours.
        bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        rect(0, 0, w, h, fill);
    }
    ~Canvas()
    {
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // FillRect leaves out the right and bottom edges: 2, 2, 6, 6 paints the pixels 2 to 5 both
    // ways.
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
        // A bitmap can be selected into only one DC at a time, so it has to leave this one before
        // another can take it. The destructor still deletes it: use the handle only while the
        // canvas lives, and draw nothing more on the canvas.
        SelectObject(dc, old);
        return bitmap;
    }
};

// A 16 x 16 icon of one colour whose mask lets the square 4..12 through.
HICON makeIcon(COLORREF colour)
{
    Canvas image(16, 16, colour);
    // Where an icon's mask is 1 its colour is XORed onto the target. Black there leaves the target
    // as it is; another colour would tint the hole.
    image.rect(4, 4, 12, 12, RGB(0, 0, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(dc, mask);
    RECT hole{4, 4, 12, 12};
    FillRect(dc, &hole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(dc, old);
    DeleteDC(dc);
    ICONINFO info{TRUE, 0, 0, mask, image.release()};
    // The system copies both bitmaps into the icon, so the mask can go right after this and the
    // colour bitmap with its canvas.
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
        // The 16 pixels of width are cut into two images of 8. The result is the index of the
        // first one added, and the magenta pixels become the see-through part of its mask.
        ASSERT_EQ(shImageList_AddMasked(list, bitmap, kMagenta), 0);
    }
    void TearDown() override
    {
        // The list goes first, while what SetUp loaded is still there.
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
    // Just outside the square, whose last pixel is (5, 5).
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
    // The result is the index of the first new image: 0 and 1 are taken, so the 16 pixels of width
    // become images 2 and 3.
    EXPECT_EQ(shImageList_Add(list, bitmap, nullptr), 2);
    EXPECT_EQ(shImageList_GetImageCount(list), 4);
    IMAGEINFO info{};
    ASSERT_TRUE(shImageList_GetImageInfo(list, 3, &info));
    // The images lie side by side, so image 3 begins at 3 * 8 = 24.
    EXPECT_EQ(info.rcImage.left, 24);
    EXPECT_EQ(info.rcImage.right, 32);

    // Blue moves to index 0 and the two green images to 1 and 2, which the overlay below relies
    // on.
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

    // The index -1 removes all images at once.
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
    // The index -1 appends, and the result is the new image's index.
    EXPECT_EQ(shImageList_ReplaceIcon(list, -1, icon), 2);
    EXPECT_EQ(shImageList_GetImageCount(list), 3);
    EXPECT_EQ(shImageList_ReplaceIcon(list, 0, icon), 0);
    EXPECT_EQ(shImageList_GetImageCount(list), 3);
    // 3 is one past the last image. Only -1 appends, so this index and -2 are refused, as are a
    // null handle and one that is no icon.
    EXPECT_EQ(shImageList_ReplaceIcon(list, 3, icon), -1);
    EXPECT_EQ(shImageList_ReplaceIcon(list, -2, icon), -1);
    EXPECT_EQ(shImageList_ReplaceIcon(list, -1, nullptr), -1);
    EXPECT_EQ(
        shImageList_ReplaceIcon(list, 0, reinterpret_cast<HICON>(GetStockObject(WHITE_BRUSH))), -1);

    // A background colour must not leak into transparent drawing.
    shImageList_SetBkColor(list, kWhite);
    // Halving the 16 x 16 icon turns its hole from 4..12 into 2..6: (2, 2) and (5, 5) are the
    // first and last pixels that show the target, and (6, 6) is blue again.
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
    // Set before the icon goes in: with no mask to keep the hole, this colour becomes part of the
    // image, and even a transparent draw shows white at (3, 3).
    shImageList_SetBkColor(plain, kWhite);
    EXPECT_EQ(shImageList_ReplaceIcon(plain, -1, icon), 0);
    shImageList_Draw(plain, 0, target.dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(GetPixel(target.dc, 3, 3), kWhite);
    EXPECT_EQ(GetPixel(target.dc, 7, 7), kBlue);
    EXPECT_TRUE(shImageList_Destroy(plain));
    DestroyIcon(icon);
}

TEST_F(ImageListTest, GetIconGivesTheImageWithItsMask)
{
    HICON icon = shImageList_GetIcon(list, 0, ILD_NORMAL);
    ASSERT_NE(icon, nullptr);
    Canvas target(16, 16, kGreen);
    // Width and height 0 without DI_DEFAULTSIZE draw the icon at its own size, so the pixel at (8,
    // 8) tells whether it is larger than the image.
    ASSERT_TRUE(DrawIconEx(target.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(target.dc, 0, 0), kRed);
    EXPECT_EQ(GetPixel(target.dc, 3, 3), kGreen);
    EXPECT_EQ(GetPixel(target.dc, 7, 7), kRed);
    EXPECT_EQ(GetPixel(target.dc, 8, 8), kGreen) << "the icon is as large as the image";
    DestroyIcon(icon);

    // With overlay 1 (image 1, opaque blue) the icon's hole is filled.
    ASSERT_TRUE(shImageList_SetOverlayImage(list, 1, 1));
    icon = shImageList_GetIcon(list, 0, INDEXTOOVERLAYMASK(1));
    ASSERT_NE(icon, nullptr);
    DrawIconEx(target.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(GetPixel(target.dc, 3, 3), kBlue);
    DestroyIcon(icon);

    // The list holds images 0 and 1, so the indexes just outside on either side give no icon.
    EXPECT_EQ(shImageList_GetIcon(list, 2, ILD_NORMAL), nullptr);
    EXPECT_EQ(shImageList_GetIcon(list, -1, ILD_NORMAL), nullptr);
}

TEST_F(ImageListTest, MergeDrawsTheSecondImageAtItsOffset)
{
    // Blue (opaque) below, red with its see-through square 4 right and 2 up.
    HIMAGELIST merged = shImageList_Merge(list, 1, list, 0, 4, -2);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(shImageList_GetImageCount(merged), 1);
    int w = 0, h = 0;
    ASSERT_TRUE(shImageList_GetIconSize(merged, &w, &h));
    // The merged image spans both: 8 + 4 wide, and 8 + 2 high because the second begins 2 above
    // the first.
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 10);
    Canvas target(12, 10, kGreen);
    ASSERT_TRUE(shImageList_Draw(merged, 0, target.dc, 0, 0, ILD_TRANSPARENT));
    // The first image now covers x 0..7 and y 2..9, the second x 4..11 and y 0..7 with its square
    // at x 6..9 and y 2..5. So (7, 3) lies in the square with the first image behind it, and (9,
    // 4) in the square with nothing behind it.
    struct {
        int x, y;
        COLORREF colour;
    } const cases[] = {
        {0, 0, kGreen},  // neither image
        {1, 5, kBlue},   // the first, moved 2 down
        {5, 1, kRed},    // the second
        {7, 3, kBlue},   // the first through the second's square
        {9, 4, kGreen},  // the second's square beside the first
        {10, 3, kRed},
        {10, 9, kGreen},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPixel(target.dc, c.x, c.y), c.colour) << c.x << "," << c.y;
    EXPECT_TRUE(shImageList_Destroy(merged));

    // Plain memory in place of a list: a handle that is not null must be refused as well.
    int notAList[16] = {};
    EXPECT_EQ(shImageList_Merge(list, 0, reinterpret_cast<HIMAGELIST>(notAList), 0, 0, 0), nullptr);
    EXPECT_EQ(shImageList_Merge(nullptr, 0, list, 0, 0, 0), nullptr);
    EXPECT_EQ(shImageList_Merge(list, 2, list, 0, 0, 0), nullptr);
    EXPECT_EQ(shImageList_Merge(list, 0, list, -1, 0, 0), nullptr);
    // The width would be 8 + INT_MAX, which no int holds, so no list is made.
    EXPECT_EQ(shImageList_Merge(list, 0, list, 1, INT_MAX, 0), nullptr);
}

TEST(ImageList, LoadImageACutsAModuleBitmapWithAMaskColour)
{
    // Bitmap 25: a 13 x 13 check box, grey edge, white inside, red tick.
    HIMAGELIST masked = shImageList_LoadImageA(
        nullptr, MAKEINTRESOURCEA(25), 13, 1, RGB(255, 255, 255), IMAGE_BITMAP, 0);
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(shImageList_GetImageCount(masked), 1);
    Canvas target(13, 13, kGreen);
    ASSERT_TRUE(shImageList_Draw(masked, 0, target.dc, 0, 0, ILD_TRANSPARENT));
    EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(128, 128, 128));
    EXPECT_EQ(GetPixel(target.dc, 2, 2), kGreen) << "white is the mask colour";
    EXPECT_EQ(GetPixel(target.dc, 3, 5), kRed);
    EXPECT_TRUE(shImageList_Destroy(masked));

    // A width of 6 goes twice into 13, and the last column is left over. Pixel (0, 2) of image 1
    // is therefore (6, 2) of the bitmap, and (3, 4) is (9, 4).
    HIMAGELIST halves =
        shImageList_LoadImageA(nullptr, MAKEINTRESOURCEA(25), 6, 1, CLR_NONE, IMAGE_BITMAP, 0);
    ASSERT_NE(halves, nullptr);
    EXPECT_EQ(shImageList_GetImageCount(halves), 2);
    shImageList_Draw(halves, 1, target.dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(GetPixel(target.dc, 0, 2), kWhite) << "no mask: white stays; image 1 starts at x 6";
    EXPECT_EQ(GetPixel(target.dc, 3, 4), kRed);
    EXPECT_TRUE(shImageList_Destroy(halves));

    // No list comes back for a resource that does not exist, for images wider than the bitmap or
    // of width 0, or for the icon type.
    EXPECT_EQ(
        shImageList_LoadImageA(nullptr, MAKEINTRESOURCEA(9999), 13, 1, CLR_NONE, IMAGE_BITMAP, 0),
        nullptr);
    EXPECT_EQ(
        shImageList_LoadImageA(nullptr, MAKEINTRESOURCEA(25), 14, 1, CLR_NONE, IMAGE_BITMAP, 0),
        nullptr);
    EXPECT_EQ(
        shImageList_LoadImageA(nullptr, MAKEINTRESOURCEA(25), 0, 1, CLR_NONE, IMAGE_BITMAP, 0),
        nullptr);
    EXPECT_EQ(shImageList_LoadImageA(nullptr, MAKEINTRESOURCEA(25), 13, 1, CLR_NONE, IMAGE_ICON, 0),
        nullptr);
}

// A drag over a window whose picture is compared with what it held before.
class ImageListDragTest : public ImageListTest {
protected:
    HWND window = nullptr;
    HDC dc = nullptr;

    void SetUp() override
    {
        ImageListTest::SetUp();
        testWindowClass(u"VxImageListDragTest");
        // A popup without a border has no frame, so window coordinates and client coordinates are
        // the same in these tests.
        window = CreateWindowExW(0, u"VxImageListDragTest", u"", WS_POPUP | WS_VISIBLE, 0, 0, 64,
            48, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        dc = GetWindowDC(window);
        RECT all{0, 0, 64, 48}, block{30, 20, 50, 40};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        FillRect(dc, &block, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    void TearDown() override
    {
        // A test that stops early may leave a drag on, so it ends while the window and the list
        // still exist. The call is also made when the test has already ended the drag.
        shImageList_EndDrag();
        ReleaseDC(window, dc);
        DestroyWindow(window);
        ImageListTest::TearDown();
    }
    // Reads the 64 * 48 pixels row by row. Two pictures are equal only if each pixel is, so one
    // left behind by a drag is enough to fail the comparison.
    std::vector<COLORREF> picture() const
    {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                pixels.push_back(GetPixel(dc, x, y));
        return pixels;
    }
};

TEST_F(ImageListDragTest, DrawsOverTheWindowAndPutsItsPixelsBack)
{
    const std::vector<COLORREF> before = picture();
    // The hot spot is the pixel of the image that stays on the drag position: with (1, 1) and a
    // position of (20, 20) the corner lies at (19, 19).
    ASSERT_TRUE(shImageList_BeginDrag(list, 0, 1, 1));
    POINT position{}, hotspot{};
    HIMAGELIST drag = shImageList_GetDragImage(&position, &hotspot);
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(hotspot.x, 1);
    EXPECT_EQ(hotspot.y, 1);

    // Image 0 (red, see-through at 2..6) with its corner at (19, 19).
    ASSERT_TRUE(shImageList_DragEnter(window, 20, 20));
    EXPECT_EQ(GetPixel(dc, 19, 19), kRed);
    EXPECT_EQ(GetPixel(dc, 22, 22), kWhite);
    EXPECT_EQ(GetPixel(dc, 18, 18), kWhite);

    // Over the black block: its pixels show through and come back.
    ASSERT_TRUE(shImageList_DragMove(30, 20));
    // The old place is white again. The image now covers x 29..36 and y 19..26, so its square at x
    // 31..34 and y 21..24 lies within the black block.
    EXPECT_EQ(GetPixel(dc, 19, 19), kWhite);
    EXPECT_EQ(GetPixel(dc, 29, 19), kRed);
    EXPECT_EQ(GetPixel(dc, 32, 22), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 36, 26), kRed);
    ASSERT_TRUE(shImageList_DragShowNolock(FALSE));
    EXPECT_EQ(picture(), before);
    ASSERT_TRUE(shImageList_DragShowNolock(TRUE));
    EXPECT_EQ(GetPixel(dc, 29, 19), kRed);

    // A blue 8 x 8 cursor with its hot spot at its corner goes on the drag
    // image's hot spot; a second cursor replaces the first.
    ASSERT_TRUE(shImageList_SetDragCursorImage(list, 1, 0, 0));
    // The cursor covers x 30..37 and y 20..27, one right of and below the red image. Red stays
    // visible in the corner, (38, 28) is outside both, and together they measure 9 x 9.
    EXPECT_EQ(GetPixel(dc, 29, 19), kRed);
    EXPECT_EQ(GetPixel(dc, 32, 22), kBlue) << "the cursor covers the see-through square";
    EXPECT_EQ(GetPixel(dc, 37, 27), kBlue);
    EXPECT_EQ(GetPixel(dc, 38, 28), RGB(0, 0, 0));
    drag = shImageList_GetDragImage(&position, &hotspot);
    int w = 0, h = 0;
    ASSERT_TRUE(shImageList_GetIconSize(drag, &w, &h));
    EXPECT_EQ(w, 9);
    EXPECT_EQ(h, 9);
    EXPECT_EQ(position.x, 30);
    EXPECT_EQ(position.y, 20);
    EXPECT_EQ(hotspot.x, 1);

    // With the hot spot (3, 3) the cursor's corner moves to (27, 17), 2 left of and above the red
    // image. The combined image now begins there, so its own hot spot goes from 1 to 3.
    ASSERT_TRUE(shImageList_SetDragCursorImage(list, 1, 3, 3));
    shImageList_GetDragImage(nullptr, &hotspot);
    EXPECT_EQ(hotspot.x, 3);
    EXPECT_EQ(hotspot.y, 3);
    EXPECT_EQ(GetPixel(dc, 27, 17), kBlue);
    EXPECT_EQ(GetPixel(dc, 29, 19), kBlue);
    EXPECT_EQ(GetPixel(dc, 36, 26), kRed) << "the drag image stays where it was";
    EXPECT_EQ(GetPixel(dc, 37, 27), RGB(0, 0, 0)) << "the first cursor is gone";

    ASSERT_TRUE(shImageList_DragLeave(window));
    EXPECT_EQ(picture(), before);
    shImageList_EndDrag();
    EXPECT_EQ(shImageList_GetDragImage(nullptr, nullptr), nullptr);
    EXPECT_FALSE(shImageList_DragMove(1, 1));
    EXPECT_FALSE(shImageList_DragEnter(window, 1, 1));
}

TEST_F(ImageListDragTest, DestroyingTheDragImageEndsTheDrag)
{
    const std::vector<COLORREF> before = picture();
    ASSERT_TRUE(shImageList_BeginDrag(list, 1, 0, 0));
    ASSERT_TRUE(shImageList_DragEnter(window, 5, 5));
    EXPECT_EQ(GetPixel(dc, 5, 5), kBlue);
    // Neither DragLeave nor EndDrag is called here: destroying the list must put the window's
    // pixels back and end the drag by itself.
    EXPECT_TRUE(shImageList_Destroy(shImageList_GetDragImage(nullptr, nullptr)));
    EXPECT_EQ(picture(), before);
    EXPECT_EQ(shImageList_GetDragImage(nullptr, nullptr), nullptr);

    // Without a window the image goes to the screen, which has no picture.
    ASSERT_TRUE(shImageList_BeginDrag(list, 0, 0, 0));
    EXPECT_TRUE(shImageList_DragEnter(nullptr, 3, 3));
    EXPECT_TRUE(shImageList_DragMove(4, 4));
    EXPECT_TRUE(shImageList_DragLeave(nullptr));
    shImageList_EndDrag();
    EXPECT_EQ(picture(), before);

    EXPECT_FALSE(shImageList_BeginDrag(list, 2, 0, 0));
    EXPECT_FALSE(shImageList_BeginDrag(nullptr, 0, 0, 0));
    EXPECT_FALSE(shImageList_SetDragCursorImage(list, 0, 0, 0)) << "no drag is on";
}

TEST(ImageList, UnknownHandlesAnswerNothing)
{
    // A handle that is no list gets the failure value that suits the call: 0 images, FALSE, -1 or
    // null.
    int notAList[16] = {};
    auto* bogus = reinterpret_cast<HIMAGELIST>(notAList);
    EXPECT_EQ(shImageList_GetImageCount(nullptr), 0);
    EXPECT_EQ(shImageList_GetImageCount(bogus), 0);
    EXPECT_FALSE(shImageList_Destroy(bogus));
    EXPECT_EQ(shImageList_Add(bogus, nullptr, nullptr), -1);
    EXPECT_EQ(shImageList_ReplaceIcon(bogus, -1, nullptr), -1);
    EXPECT_EQ(shImageList_ReplaceIcon(nullptr, -1, nullptr), -1);
    EXPECT_EQ(shImageList_GetIcon(bogus, 0, ILD_NORMAL), nullptr);
    EXPECT_EQ(shImageList_GetIcon(nullptr, 0, ILD_NORMAL), nullptr);
    EXPECT_FALSE(shImageList_BeginDrag(bogus, 0, 0, 0));
    EXPECT_FALSE(shImageList_SetDragCursorImage(bogus, 0, 0, 0));
    EXPECT_EQ(shImageList_Create(0, 8, 0, 1, 1), nullptr);
}

}  // namespace

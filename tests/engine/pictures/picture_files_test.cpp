// Picture files made by ImageMagick (scripts/make_picture_fixtures.sh) load
// and draw as ImageMagick's own convert shows them: every pixel within a
// small tolerance (JPEG decoders may round differently).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/pictures/picture.h"
#include "platform/base/utf.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/window.h"
#include "runtime/memory/mem_context.h"
#include "tests/support/test_window_class.h"

namespace {

// Loads still and animated pictures with osLoadPicture, draws them into a 32-bit memory canvas,
// and compares each pixel with the raw RGB bytes that a convert child process writes. Both sides
// lie over the same magenta, so transparent areas can be compared like the rest. The memory
// context made in SetUp must outlive the pictures loaded from it, so the tests free them before
// TearDown destroys it. The icon test takes its images from LoadImageW instead and shares only the
// canvas and the comparison.
const std::string kDir = std::string(VX_TEST_DATA_DIR) + "/pictures/";
// Must stay the same colour as the '#FF00FF' in convertPixels. Red and blue are equal, so
// COLORREF's reversed channel order makes no difference to the pixel value.
constexpr COLORREF kBackground = RGB(255, 0, 255);

// A 32-bit top-down DIB section in a memory DC, filled with the background.
struct Canvas {
    Canvas(int w, int h) : width(w), height(h), dc(CreateCompatibleDC(nullptr))
    {
        BITMAPINFO info{};
        // The negative height puts row 0 at the top, and 32-bit rows need no padding, so at() can
        // index the bits as y * width + x. In a canvas 16 wide, pixel (3, 2) is element 35.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap.reset(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        pixels = static_cast<uint32_t*>(bits);
        old = SelectObject(dc, bitmap);
        vx::gdi::GdiObject<HBRUSH> brush(CreateSolidBrush(kBackground));
        RECT all{0, 0, w, h};
        FillRect(dc, &all, brush);
    }
    // Runs before the members are destroyed, so the bitmap is no longer selected when its owner
    // deletes it. The bitmap is declared after the DC and therefore goes first.
    ~Canvas() { SelectObject(dc, old); }
    uint32_t at(int x, int y) const
    {
        // GDI may batch drawing calls; without the flush the bits could be read before the drawing
        // has reached them.
        GdiFlush();
        // The mask drops the unused high byte of a BI_RGB pixel, leaving 0xRRGGBB as convertPixels
        // builds it.
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                   static_cast<size_t>(x)] &
            0xFFFFFF;
    }
    int width, height;
    vx::gdi::MemoryDc dc;
    vx::gdi::GdiObject<HBITMAP> bitmap;
    uint32_t* pixels = nullptr;
    HGDIOBJ old = nullptr;
};

// convert's rendition of the file's frames (coalesced), as 0xRRGGBB pixels
// over the background.
std::vector<uint32_t> convertPixels(const std::string& file, const std::string& options)
{
    // The quotes also cover a frame suffix such as "[0]", which the shell would otherwise treat as
    // a pattern; options stay outside them so that they can be several words. Errors are discarded
    // here and show up as too few pixels in compare.
    const std::string command = "convert '" + kDir + file + "' " + options +
        " -background '#FF00FF' -alpha remove -alpha off -depth 8 rgb:- 2>/dev/null";
    std::vector<uint32_t> out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        unsigned char rgb[3];
        // Frames arrive back to back with no header between them. Reading ends at the first
        // incomplete pixel.
        while (std::fread(rgb, 1, 3, pipe) == 3)
            out.push_back((uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2]);
        pclose(pipe);
    }
    return out;
}

int channelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    // Takes the worst of the three channels, not their sum: 0x102030 against 0x0F2533 differs by
    // 1, 5 and 3, which gives 5.
    for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

// The largest and the mean channel difference between the canvas and a frame
// of convert's pixels.
void compare(const Canvas& canvas, const std::vector<uint32_t>& expected, size_t frame, int maxDiff,
    double meanDiff, const std::string& what)
{
    const size_t n = static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height);
    // Frame f occupies elements f * n up to (f + 1) * n, so frame 2 of a 10 by 10 picture needs
    // 300 pixels. A failure here returns from compare only; the calling test goes on.
    ASSERT_GE(expected.size(), (frame + 1) * n) << what << ": convert gave too few pixels";
    int worst = 0;
    double sum = 0;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const int d = channelDistance(canvas.at(x, y),
                expected[frame * n + static_cast<size_t>(y) * static_cast<size_t>(canvas.width) +
                    static_cast<size_t>(x)]);
            worst = std::max(worst, d);
            sum += d;
        }
    EXPECT_LE(worst, maxDiff) << what;
    // The mean is taken over pixels, each counted by its worst channel.
    EXPECT_LE(sum / static_cast<double>(n), meanDiff) << what;
}

class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override { context = memContextCreate(0); }
    void TearDown() override { memContextDestroy(context); }

    OsPicture* load(const std::string& file, uint32_t flags = OS_PICTURE_NATURAL_SIZE)
    {
        // Kept in the fixture, not in a local, so the pointer put into the request stays valid
        // until the next load or icon test step replaces the string.
        name = ::utf8ToUtf16(kDir + file);
        OsPictureRequest request;
        request.context = context;
        request.name = reinterpret_cast<const WCHAR*>(name.c_str());
        request.flags = flags;
        return osLoadPicture(&request);
    }

    MemContext* context = nullptr;
    std::u16string name;
};

TEST_F(PictureFiles, DrawAsConvertShowsThem)
{
    struct Case {
        const char* file;
        // The two limits catch different faults. With 12 and 1.0, a few pixels may be off by up to
        // 12, but a whole picture off by 2 fails on its mean of 2.0.
        int maxDiff;
        double meanDiff;
    } cases[] = {{"bits1.bmp", 0, 0}, {"bits4.bmp", 0, 0}, {"bits8.bmp", 0, 0},
        {"bits24.bmp", 0, 0}, {"bits32.bmp", 0, 0}, {"runs8.rle", 0, 0}, {"transparent.gif", 0, 0},
        {"baseline.jpg", 12, 1.0}, {"progressive.jpg", 12, 1.0}, {"grey.jpg", 12, 1.0}};
    for (const Case& c : cases) {
        OsPicture* picture = load(c.file);
        ASSERT_NE(picture, nullptr) << c.file;
        // Drawn twice: a transparent picture's second draw uses the scaled
        // copy the first made, over the same background.
        for (int pass = 0; pass < 2; ++pass) {
            // A new canvas for each pass, so the second draw cannot pass by leaving the first
            // one's pixels in place.
            Canvas canvas(picture->width, picture->height);
            EXPECT_EQ(osDrawPicture(picture, canvas.dc, 0, 0), 1) << c.file;
            compare(canvas, convertPixels(c.file, ""), 0, c.maxDiff, c.meanDiff, c.file);
        }
        // Confirms that the second pass had a copy to use for transparent pictures, and that
        // opaque ones made none. The casts reduce a pointer and a flag bit to comparable truth
        // values.
        EXPECT_EQ(static_cast<bool>(picture->drawCopy),
            static_cast<bool>(picture->flags & OS_PICTURE_TRANSPARENT))
            << c.file;
        osFreePicture(picture);
    }
}

TEST_F(PictureFiles, AnimatedGifPlaysItsFramesAsConvertCoalescesThem)
{
    // Passing flags replaces the default argument, so the natural size has to be asked for again.
    OsPicture* picture = load("animated.gif", OS_PICTURE_NATURAL_SIZE | OS_PICTURE_ALL_FRAMES);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(osIsAnimatedPicture(picture));
    EXPECT_EQ(picture->loopCount, 2);  // the loop extension's 1 (convert's -loop 2), plus one
    int32_t delay = 0;
    EXPECT_TRUE(osPictureFrameDelay(picture, &delay));
    EXPECT_EQ(delay, 100);
    // Coalescing makes each frame full size, which compare relies on to find a frame by its index.
    const std::vector<uint32_t> frames = convertPixels("animated.gif", "-coalesce");
    HWND window = CreateWindowExW(0, testWindowClass(u"PictureFrames"), u"", WS_POPUP | WS_VISIBLE,
        0, 0, picture->width, picture->height, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    for (size_t frame = 0; frame < 3; ++frame) {
        // The picture starts on its first frame, so advancing comes before each draw except the
        // first.
        if (frame > 0)
            osNextPictureFrame(picture);
        osDrawPictureFrame(picture, window, 0, 0);
        Canvas canvas(picture->width, picture->height);
        vx::gdi::MemoryDc source(CreateCompatibleDC(nullptr));
        // A bitmap can be selected into only one DC at a time, so the selection lives inside the
        // loop body and ends before the next frame is drawn. The check reads the picture's own
        // bitmap, not the window.
        vx::gdi::Selection selected(source, picture->bitmap);
        BitBlt(canvas.dc, 0, 0, picture->width, picture->height, source, 0, 0, SRCCOPY);
        compare(canvas, frames, frame, 0, 0, "frame " + std::to_string(frame));
    }
    DestroyWindow(window);
    osFreePicture(picture);
}

TEST_F(PictureFiles, IconFileGivesEachSize)
{
    for (int side : {16, 32, 48}) {
        name = ::utf8ToUtf16(kDir + "sizes.ico");
        HICON icon = static_cast<HICON>(LoadImageW(nullptr, reinterpret_cast<LPCWSTR>(name.c_str()),
            IMAGE_ICON, side, side, LR_LOADFROMFILE));
        ASSERT_NE(icon, nullptr) << side;
        Canvas canvas(side, side);
        DrawIconEx(canvas.dc, 0, 0, icon, side, side, 0, nullptr, DI_NORMAL);
        // Relies on the file holding its images in the order 16, 32, 48. The suffix makes convert
        // write that one image, so compare is given frame 0 for each size.
        const std::string frame = side == 16 ? "[0]" : side == 32 ? "[1]" : "[2]";
        compare(canvas, convertPixels("sizes.ico" + frame, ""), 0, 2, 0.5,
            "icon " + std::to_string(side));
        // An icon loaded without LR_SHARED belongs to the caller.
        DestroyIcon(icon);
    }
}

}  // namespace

// The picture readers on files built in the test: GIF (loop count, frames,
// transparency and disposal, interlace, damaged data), Windows bitmaps (core
// headers, the 3-3-2 palette, sizes that do not fit the file), JPEG (a cut
// file, a damaged header, device colours) and picture names.

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/pictures/bmp_reader.h"
#include "engine/pictures/dib_bitmap.h"
#include "engine/pictures/gif_decoder.h"
#include "engine/pictures/jpeg_decoder.h"
#include "engine/pictures/picture.h"
#include "engine/pictures/picture_size_limit.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/ui/responder.h"
#include "runtime/memory/mem_context.h"
#include "tests/support/locale_settings.h"

namespace {

using Bytes = std::vector<BYTE>;

void put16(Bytes& b, int v)
{
    b.push_back(static_cast<BYTE>(v & 0xFF));
    b.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
}
void put32(Bytes& b, uint32_t v)
{
    put16(b, static_cast<int>(v & 0xFFFF));
    put16(b, static_cast<int>(v >> 16));
}

// GIF pieces: a 4-colour file whose image data uses 3-bit codes only (a
// clear code before every second pixel keeps the table small).
struct Gif {
    Bytes b;
    explicit Gif(int width, int height, bool globalTable = true)
    {
        const char* head = "GIF89a";
        b.assign(head, head + 6);
        put16(b, width);
        put16(b, height);
        b.push_back(globalTable ? 0x81 : 0x00);  // 4 colours
        b.push_back(0);
        b.push_back(0);
        if (globalTable) {
            const BYTE colors[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
            b.insert(b.end(), colors, colors + 12);
        }
    }
    Gif& control(int disposal, int transparent, int delay)
    {
        const BYTE e[] = {0x21, 0xF9, 4, static_cast<BYTE>((disposal << 2) | (transparent >= 0)),
            static_cast<BYTE>(delay & 0xFF), static_cast<BYTE>(delay >> 8),
            static_cast<BYTE>(transparent >= 0 ? transparent : 0), 0};
        b.insert(b.end(), e, e + sizeof e);
        return *this;
    }
    Gif& loop(int count)
    {
        const char* id = "NETSCAPE2.0";
        b.push_back(0x21);
        b.push_back(0xFF);
        b.push_back(11);
        b.insert(b.end(), id, id + 11);
        b.push_back(3);
        b.push_back(1);
        put16(b, count);
        b.push_back(0);
        return *this;
    }
    Gif& image(int left, int top, int width, int height, const Bytes& pixels,
        bool interlaced = false, const Bytes* localColors = nullptr)
    {
        b.push_back(',');
        put16(b, left);
        put16(b, top);
        put16(b, width);
        put16(b, height);
        b.push_back(static_cast<BYTE>((localColors ? 0x81 : 0) | (interlaced ? 0x40 : 0)));
        if (localColors)
            b.insert(b.end(), localColors->begin(), localColors->end());
        b.push_back(2);  // minimum code size
        std::vector<int> codes;
        for (size_t i = 0; i < pixels.size(); ++i) {
            if (i % 2 == 0)
                codes.push_back(4);  // clear
            codes.push_back(pixels[i]);
        }
        codes.push_back(5);  // end
        Bytes data;
        uint32_t bits = 0;
        int count = 0;
        for (int code : codes) {
            bits |= static_cast<uint32_t>(code) << count;
            count += 3;
            while (count >= 8) {
                data.push_back(static_cast<BYTE>(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        }
        if (count)
            data.push_back(static_cast<BYTE>(bits));
        for (size_t at = 0; at < data.size(); at += 255) {
            const size_t n = std::min<size_t>(255, data.size() - at);
            b.push_back(static_cast<BYTE>(n));
            b.insert(b.end(), data.begin() + static_cast<ptrdiff_t>(at),
                data.begin() + static_cast<ptrdiff_t>(at + n));
        }
        b.push_back(0);
        return *this;
    }
    Bytes end()
    {
        b.push_back(';');
        return b;
    }
};

Bytes filled(int n, BYTE v) { return Bytes(static_cast<size_t>(n), v); }

Bytes fileBytes(const std::string& name)
{
    std::ifstream in(std::string(VX_TEST_DATA_DIR) + "/pictures/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PictureDecoders : public ::testing::Test {
protected:
    void SetUp() override { context = memContextCreate(0); }
    void TearDown() override
    {
        for (OsPicture* p : pictures)
            osFreePicture(p);
        memContextDestroy(context);
    }
    OsPicture* gif(const Bytes& data, uint32_t flags = 0)
    {
        OsPictureRequest request;
        request.context = context;
        request.flags = flags;
        OsPicture* p = osNewPicture(&request);
        pictures.push_back(p);
        last = osDecodeGif(context, nullptr, nullptr, data.data(), data.size(), p);
        return p;
    }
    // The DIB index of pixel (x, y) counted from the top.
    static int index(const OsPicture* p, int x, int y)
    {
        const auto* info = p->dibHeader.as<BITMAPINFO>();
        const size_t stride = osDibStride(info->bmiHeader.biWidth, 8);
        return p->dibBits
            .as<BYTE>()[static_cast<size_t>(p->height - 1 - y) * stride + static_cast<size_t>(x)];
    }
    static COLORREF color(const OsPicture* p, int i)
    {
        const RGBQUAD q = osDibColors(p->dibHeader.as<BITMAPINFO>())[i];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    MemContext* context = nullptr;
    std::vector<OsPicture*> pictures;
    int last = 0;
};

TEST_F(PictureDecoders, GifOneImageAndTheFirstOfSeveral)
{
    Bytes one = Gif(4, 2).image(0, 0, 4, 2, {0, 1, 2, 3, 3, 2, 1, 0}).end();
    OsPicture* p = gif(one);
    ASSERT_EQ(last, 1);
    EXPECT_EQ(p->width, 4);
    EXPECT_EQ(p->loopCount, 1);
    EXPECT_EQ(p->firstFrame, nullptr);
    EXPECT_EQ(index(p, 1, 0), 1);
    EXPECT_EQ(index(p, 0, 1), 3);
    EXPECT_NE(p->bitmap.get(), nullptr);

    Bytes several = Gif(4, 2).image(0, 0, 4, 2, filled(8, 1)).image(0, 0, 2, 2, filled(4, 2)).end();
    p = gif(several);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(p->firstFrame, nullptr);  // without the load-all-frames flag
    p = gif(several, OS_PICTURE_ALL_FRAMES);
    ASSERT_NE(p->firstFrame, nullptr);
    EXPECT_EQ(p->firstFrame->next, nullptr);

    p = gif(Gif(4, 2).end());  // only a header and the trailer
    EXPECT_EQ(last, 0);
}

TEST_F(PictureDecoders, GifLoopCountsPlayAsTheExtensionSays)
{
    struct Case {
        int extension;  // -1: none
        int32_t loopCount;
    } cases[] = {{-1, 1}, {2, 3}, {0, 0}};
    for (const Case& c : cases) {
        Gif g(2, 2);
        if (c.extension >= 0)
            g.loop(c.extension);
        Bytes data = g.control(1, -1, 5)
                         .image(0, 0, 2, 2, filled(4, 0))
                         .control(1, -1, 7)
                         .image(0, 0, 2, 2, filled(4, 1))
                         .end();
        OsPicture* p = gif(data, OS_PICTURE_ALL_FRAMES);
        ASSERT_EQ(last, 1);
        EXPECT_EQ(p->loopCount, c.loopCount) << c.extension;
        int32_t delay = 0;
        EXPECT_TRUE(osPictureFrameDelay(p, &delay));
        EXPECT_EQ(delay, 50);
        // Play: each loop shows the first image and the frame; leaving the
        // last frame ends a loop.
        int steps = 0;
        while (osIsAnimatedPicture(p) && steps < 20) {
            osNextPictureFrame(p);
            ++steps;
        }
        if (c.loopCount == 0) {
            EXPECT_EQ(steps, 20);  // forever
        } else {
            EXPECT_EQ(steps, 2 * c.loopCount) << c.extension;
            EXPECT_EQ(p->currentFrame, p->firstFrame);  // the last frame stays
            EXPECT_FALSE(osPictureFrameDelay(p, &delay));
        }
    }
}

TEST_F(PictureDecoders, GifTransparencyAndDisposal)
{
    // Disposal 1, transparent index 2 on the first image: the picture is
    // transparent in that colour; a later image's entry becomes black and
    // its mask marks those pixels (then the picture is drawn opaque).
    Bytes data = Gif(4, 2)
                     .control(1, 2, 0)
                     .image(0, 0, 4, 2, {0, 2, 2, 0, 1, 1, 1, 1})
                     .image(0, 0, 2, 2, {2, 0, 2, 0})
                     .end();
    OsPicture* p = gif(data);
    EXPECT_TRUE(p->flags & OS_PICTURE_TRANSPARENT);
    EXPECT_EQ(p->transparentColor, RGB(0, 0, 255));
    p = gif(data, OS_PICTURE_ALL_FRAMES);
    EXPECT_FALSE(p->flags & OS_PICTURE_TRANSPARENT);
    ASSERT_NE(p->firstFrame, nullptr);
    const OsPictureFrame* f = p->firstFrame;
    EXPECT_EQ(osDibColors(f->header.as<BITMAPINFO>())[2].rgbBlue, 0);
    ASSERT_NE(f->mask.get(), nullptr);
    BYTE mask[8] = {};
    GetBitmapBits(f->mask, sizeof mask, mask);
    EXPECT_EQ(mask[0] & 0xC0, 0x80);  // first row: transparent, opaque
    EXPECT_EQ(mask[2] & 0xC0, 0x80);

    // Disposal 2 with a local table: transparent pixels show the button
    // face and the picture is not transparent.
    const Bytes local = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    data = Gif(2, 1, false).control(2, 1, 0).image(0, 0, 2, 1, {0, 1}, false, &local).end();
    p = gif(data);
    ASSERT_EQ(last, 1);
    EXPECT_FALSE(p->flags & OS_PICTURE_TRANSPARENT);
    EXPECT_EQ(color(p, 1), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(color(p, 0), RGB(10, 20, 30));
}

TEST_F(PictureDecoders, GifInterlacedRowsComeInPlaceAtAnyHeight)
{
    for (int height : {1, 2, 5, 8, 9, 17}) {
        // The data holds the rows in the four passes' order; each row's pixel
        // is its row number modulo 4.
        std::vector<int> order;
        for (int start : {0, 4, 2, 1}) {
            const int step = start == 0 ? 8 : start == 4 ? 8 : start == 2 ? 4 : 2;
            for (int y = start; y < height; y += step)
                order.push_back(y);
        }
        Bytes pixels;
        for (int y : order)
            pixels.push_back(static_cast<BYTE>(y % 4));
        OsPicture* p = gif(Gif(1, height).image(0, 0, 1, height, pixels, true).end());
        ASSERT_EQ(last, 1) << height;
        for (int y = 0; y < height; ++y)
            EXPECT_EQ(index(p, 0, y), y % 4) << "height " << height << " row " << y;
    }
}

TEST_F(PictureDecoders, GifDamagedDataEndsTheImageOrTheFile)
{
    // A code past the table ends the image; the rest keeps the fill.
    Bytes data = Gif(4, 1).control(0, 3, 0).image(0, 0, 4, 1, {0, 0, 0, 0}).end();
    data[data.size() - 4] = 0xFF;  // the image data: [3] b0 b1 b2 [0] ';'
    data[data.size() - 3] = 0xFF;
    gif(data);
    EXPECT_EQ(last, 1);
    // Data cut anywhere never reads past its end.
    Bytes whole = Gif(4, 2)
                      .loop(1)
                      .control(1, 1, 3)
                      .image(0, 0, 4, 2, filled(8, 1))
                      .image(0, 0, 2, 2, filled(4, 2))
                      .end();
    for (size_t n = 0; n < whole.size(); ++n)
        gif(Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n)), OS_PICTURE_ALL_FRAMES);
}

// Frames are clipped to the logical screen: only the rows of the data down
// to the last row shown are decoded, and a frame with nothing on the screen
// is passed over.
TEST_F(PictureDecoders, GifFramesKeepToTheLogicalScreen)
{
    Bytes pixels;  // data row n holds (n + x) mod 4
    for (int n = 0; n < 4; ++n)
        for (int x = 0; x < 4; ++x)
            pixels.push_back(static_cast<BYTE>((n + x) % 4));
    for (bool interlaced : {false, true}) {
        // A 4 x 4 first image on a 3 x 2 screen: its top left 3 x 2.
        OsPicture* p = gif(Gif(3, 2).image(0, 0, 4, 4, pixels, interlaced).end());
        ASSERT_EQ(last, 1) << interlaced;
        EXPECT_EQ(p->width, 3);
        EXPECT_EQ(p->height, 2);
        // Image row 1 of an interlaced image of 4 rows is data row 2.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(index(p, x, y), ((interlaced ? 2 * y : y) + x) % 4)
                    << x << "," << y << " " << interlaced;
    }
    // A later frame at (3, 1) of a 4 x 2 screen shows its top left pixel; one
    // at (4, 0) shows nothing and is passed over; the file decodes on.
    OsPicture* p = gif(Gif(4, 2)
                           .image(0, 0, 4, 2, filled(8, 1))
                           .image(3, 1, 2, 2, filled(4, 2))
                           .image(4, 0, 2, 2, filled(4, 3))
                           .image(0, 0, 1, 1, filled(1, 0))
                           .end(),
        OS_PICTURE_ALL_FRAMES);
    ASSERT_EQ(last, 1);
    ASSERT_NE(p->firstFrame, nullptr);
    EXPECT_EQ(p->firstFrame->width, 1);
    EXPECT_EQ(p->firstFrame->height, 1);
    ASSERT_NE(p->firstFrame->next, nullptr);
    EXPECT_EQ(p->firstFrame->next->left, 0);
    EXPECT_EQ(p->firstFrame->next->next, nullptr);
    // A first image with nothing on the screen is no picture.
    gif(Gif(2, 2).image(2, 0, 2, 2, filled(4, 1)).end());
    EXPECT_EQ(last, 0);
}

// The held-out file: 35 bytes, a 64 x 48 screen and one 8000 x 8000 frame,
// is a 64 x 48 picture; a picture whose decoding would take more pixels
// than the setting allows is refused.
TEST_F(PictureDecoders, GifDecodedSizeKeepsToTheScreenAndTheSetting)
{
    const Bytes held = fileBytes("screen-64x48-frame-8000.gif");
    ASSERT_EQ(held.size(), 35u);
    OsPicture* p = gif(held);
    ASSERT_EQ(last, 1);
    EXPECT_EQ(p->width, 64);
    EXPECT_EQ(p->height, 48);
    EXPECT_EQ(p->dibHeader.as<BITMAPINFO>()->bmiHeader.biSizeImage, 64u * 48u);

    ScopedLocaleSettings settings({});
    ASSERT_TRUE(WriteProfileStringW(u"reportflow", u"MaxPicturePixels", u"1000"));
    EXPECT_EQ(osMaxPicturePixels(), 1000);
    gif(Gif(40, 25).image(0, 0, 40, 25, filled(1000, 1)).end());
    EXPECT_EQ(last, 1);
    gif(Gif(40, 26).image(0, 0, 40, 26, filled(1040, 1)).end());
    EXPECT_EQ(last, 0);
    // The 8000 columns of its 48 rows are decoded: more than 1000 pixels.
    gif(held);
    EXPECT_EQ(last, 0);
    const Bytes baseline = fileBytes("baseline.jpg");  // 64 x 48
    OsPictureRequest request;
    request.context = context;
    OsPicture* jpeg = osNewPicture(&request);
    pictures.push_back(jpeg);
    EXPECT_EQ(osDecodeJpeg(context, nullptr, nullptr, baseline.data(), baseline.size(), jpeg), 0);
}

// A bitmap file: header, info header of `headerSize` (12 or 40), colours, pixels.
Bytes bmp(
    int width, int height, int bits, const Bytes& colors, const Bytes& pixels, uint32_t gap = 0)
{
    const bool core = colors.size() % 3 == 0 && !colors.empty() && bits == 4;
    const uint32_t headerSize = core ? 12 : 40;
    const uint32_t offset = 14 + headerSize + static_cast<uint32_t>(colors.size()) + gap;
    Bytes b = {'B', 'M'};
    put32(b, offset + static_cast<uint32_t>(pixels.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, headerSize);
    if (core) {
        put16(b, width);
        put16(b, height);
        put16(b, 1);
        put16(b, bits);
    } else {
        put32(b, static_cast<uint32_t>(width));
        put32(b, static_cast<uint32_t>(height));
        put16(b, 1);
        put16(b, bits);
        for (int i = 0; i < 6; ++i)
            put32(b, 0);
    }
    b.insert(b.end(), colors.begin(), colors.end());
    b.insert(b.end(), gap, 0);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

TEST_F(PictureDecoders, BitmapHeadersAndSizes)
{
    OsPictureRequest request;
    request.context = context;
    auto load = [&](const Bytes& data) {
        OsPicture* p = osNewPicture(&request);
        pictures.push_back(p);
        return osReadBmpMemory(p, nullptr, data.data(), data.size()) ? p : nullptr;
    };
    // A core-header 4-bit bitmap: three-byte colours become table entries.
    Bytes triples(16 * 3, 0);
    triples[3] = 0x11, triples[4] = 0x22, triples[5] = 0x33;  // entry 1: blue, green, red
    OsPicture* core = load(bmp(2, 1, 4, triples, {0x10, 0, 0, 0}));
    ASSERT_NE(core, nullptr);
    const RGBQUAD q = osDibColors(core->dibHeader.as<BITMAPINFO>())[1];
    EXPECT_EQ(q.rgbBlue, 0x11);
    EXPECT_EQ(q.rgbRed, 0x33);
    EXPECT_EQ(core->dibHeader.as<BITMAPINFO>()->bmiHeader.biSize, 40u);

    // 24 bits: the 3-3-2 colour cube; 32 bits: no palette.
    OsPicture* deep = load(bmp(1, 1, 24, {}, {1, 2, 3, 0}));
    ASSERT_NE(deep, nullptr);
    PALETTEENTRY e[256];
    ASSERT_EQ(GetPaletteEntries(deep->palette, 0, 256, e), 256u);
    EXPECT_EQ(e[9].peRed, 32);
    EXPECT_EQ(e[9].peGreen, 32);
    EXPECT_EQ(e[200].peBlue, 192);
    OsPicture* wide = load(bmp(1, 1, 32, {}, {1, 2, 3, 0}));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->palette.get(), nullptr);

    // A pixel offset past 65535 is taken whole.
    OsPicture* far = load(bmp(1, 1, 24, {}, {9, 8, 7, 0}, 70000));
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->dibBits.as<BYTE>()[0], 9);

    // Fewer pixel bytes than the header says, sizes past what a bitmap may
    // be, and a height of INT_MIN are refused.
    EXPECT_EQ(load(bmp(4, 4, 24, {}, filled(20, 0))), nullptr);
    EXPECT_EQ(
        load(bmp(0x10000, 0x10000, 1, {0, 0, 0, 0, 255, 255, 255, 0}, filled(8, 0))), nullptr);
    Bytes minHeight = bmp(1, 1, 24, {}, {0, 0, 0, 0});
    std::memcpy(minHeight.data() + 22, "\x00\x00\x00\x80", 4);
    EXPECT_EQ(load(minHeight), nullptr);
    // A top-down bitmap is read with its first row on top.
    Bytes topDown = bmp(1, 2, 24, {}, {1, 1, 1, 0, 2, 2, 2, 0});
    std::memcpy(topDown.data() + 22, "\xFE\xFF\xFF\xFF", 4);
    OsPicture* down = load(topDown);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->height, 2);
    vx::gdi::MemoryDc dc(CreateCompatibleDC(nullptr));
    vx::gdi::Selection selected(dc, down->bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 0) & 0xFF, 1u);
}

TEST_F(PictureDecoders, PictureKindsAndNames)
{
    struct Case {
        const char16_t* name;
        int kind;
    } cases[] = {{u"a.bmp", 0}, {u"a.RLE", 0}, {u"a.wmf", 1}, {u"a.gif", 6}, {u"x.y.JPEG", 7},
        {u"a.jpg", 7}, {u"a.emf", 8}, {u"a.png", -1}, {u"noext", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(osPictureKind(c.name), c.kind);
    const std::string file = std::string(VX_TEST_DATA_DIR) + "/pictures/bits24.bmp";
    std::u16string trailing(file.begin(), file.end());
    trailing += u"   ";
    OsPictureRequest request;
    request.context = context;
    request.name = trailing.c_str();
    OsPicture* p = osLoadPicture(&request);
    ASSERT_NE(p, nullptr);
    pictures.push_back(p);
    std::u16string leading = u" " + std::u16string(file.begin(), file.end());
    request.name = leading.c_str();
    EXPECT_EQ(osLoadPicture(&request), nullptr);
    // An untrusted request reads no file of its own naming.
    request.name = trailing.c_str();
    request.untrusted = true;
    EXPECT_EQ(osLoadPicture(&request), nullptr);
}

TEST_F(PictureDecoders, JpegCutDamagedAndDeviceColours)
{
    OsPictureRequest request;
    request.context = context;
    auto decode = [&](const Bytes& data, OsJpegDevice device) {
        OsPicture* p = osNewPicture(&request);
        pictures.push_back(p);
        return osDecodeJpegFor(context, nullptr, nullptr, device, data.data(), data.size(), p)
            ? p
            : nullptr;
    };
    vx::ui::clearShownLog();
    const Bytes baseline = fileBytes("baseline.jpg");
    // Cut in half: the end marker of the source ends it; no message.
    OsPicture* cut = decode(
        Bytes(baseline.begin(), baseline.begin() + static_cast<ptrdiff_t>(baseline.size() / 2)),
        {});
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->width, 64);
    EXPECT_TRUE(vx::ui::shownLog().empty());
    // A damaged header: one message box with the title, and no picture.
    Bytes damaged = baseline;
    damaged[3] = 0x00;
    damaged[6] = 0x00;
    EXPECT_EQ(decode(Bytes(damaged.begin(), damaged.begin() + 40), {}), nullptr);
    ASSERT_EQ(vx::ui::shownLog().size(), 1u);
    EXPECT_EQ(vx::ui::shownLog()[0].box.caption, u"JPEG Processing Error");
    // Grey on a true-colour device: equal blue, green and red.
    OsPicture* grey = decode(fileBytes("grey.jpg"), {});
    ASSERT_NE(grey, nullptr);
    const BYTE* px = grey->dibBits.as<BYTE>();
    EXPECT_EQ(grey->dibHeader.as<BITMAPINFO>()->bmiHeader.biBitCount, 32);
    EXPECT_EQ(px[0], px[1]);
    EXPECT_EQ(px[1], px[2]);
    // A palette device: 8 bits with at most 200 colours; 16 colours: 4 bits.
    OsPicture* palette = decode(fileBytes("progressive.jpg"), {256, RC_PALETTE});
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->dibHeader.as<BITMAPINFO>()->bmiHeader.biBitCount, 8);
    EXPECT_LE(palette->dibHeader.as<BITMAPINFO>()->bmiHeader.biClrUsed, 200u);
    OsPicture* sixteen = decode(baseline, {16, 0});
    ASSERT_NE(sixteen, nullptr);
    EXPECT_EQ(sixteen->dibHeader.as<BITMAPINFO>()->bmiHeader.biBitCount, 4);
    EXPECT_EQ(osDibColors(sixteen->dibHeader.as<BITMAPINFO>())[7].rgbRed, 192);
    EXPECT_EQ(decode(baseline, {0, 0}), nullptr);  // a device without colours
}

}  // namespace

namespace {

// A true-colour JPEG loaded from memory at another size than its own: the
// bitmap for the screen is scaled, and printing still reads the DIB's pixels
// (the DIB section that holds them stays with the picture).
TEST_F(PictureDecoders, JpegFromMemoryScaledStillPrintsItsPixels)
{
    const Bytes baseline = fileBytes("baseline.jpg");
    OsPictureRequest request;
    request.context = context;
    request.drawWidth = 32;
    request.drawHeight = 16;
    OsPicture* p = osLoadPictureFromMemory(&request, baseline.data(), baseline.size());
    ASSERT_NE(p, nullptr);
    pictures.push_back(p);
    BITMAP scaled{};
    ASSERT_TRUE(GetObjectW(p->bitmap, sizeof scaled, &scaled));
    EXPECT_EQ(scaled.bmWidth, 32);
    ASSERT_EQ(p->width, 64);
    ASSERT_TRUE(p->dibBits);

    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), p->width, -p->height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    vx::gdi::MemoryDc dc(CreateCompatibleDC(nullptr));
    vx::gdi::GdiObject<HBITMAP> page(
        CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    vx::gdi::Selection selected(dc, page);
    p->drawWidth = p->width;
    p->drawHeight = p->height;
    for (int pass = 0; pass < 2; ++pass) {  // the second print reuses the first's conversion
        std::memset(bits, 0, static_cast<size_t>(p->width * p->height) * 4);
        ASSERT_EQ(osPrintPicture(p, dc, 0, 0), 1);
        GdiFlush();
        const auto* printed = static_cast<const uint32_t*>(bits);
        const auto* dib = p->dibBits.as<uint32_t>();  // top-down, as the page
        for (int i : {0, 65, 64 * 31 + 40, 64 * 48 - 1})
            EXPECT_EQ(printed[i] & 0xFFFFFF, dib[i] & 0xFFFFFF) << "pixel " << i;
    }
}

}  // namespace

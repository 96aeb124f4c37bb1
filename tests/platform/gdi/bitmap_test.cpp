// Bitmaps, DIB formats, block transfers, patterns, palettes, icons, image
// files and font enumeration.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <cairo.h>
#include <unistd.h>

#include "platform/base/error_codes.h"
#include "platform/display/system_metrics.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

using Bitmaps = MemoryDc;

// Laid out as a BITMAPINFO with room for a full table of 256 colours: get() casts the object
// itself, so the header has to stay first with the colours right behind it.
struct Info {
    BITMAPINFOHEADER header{};
    RGBQUAD colors[256]{};
    BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

// A positive height means bottom-up rows, a negative one top-down rows. Fields not set here stay
// zero; a zero biClrUsed stands for the full table of the depth, for example 16 colours at 4 bits.
Info infoFor(int w, int h, int bits)
{
    Info i;
    i.header.biSize = sizeof(BITMAPINFOHEADER);
    i.header.biWidth = w;
    i.header.biHeight = h;
    i.header.biPlanes = 1;
    i.header.biBitCount = static_cast<WORD>(bits);
    i.header.biCompression = BI_RGB;
    return i;
}

TEST_F(Bitmaps, DibSectionBitsAndDrawingStayInStep)
{
    // 24-bit bottom-up: the first row in memory is the bottom row.
    Info info = infoFor(4, 3, 24);
    void* raw = nullptr;
    HBITMAP dib = CreateDIBSection(dc, info.get(), DIB_RGB_COLORS, &raw, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    auto* bits = static_cast<BYTE*>(raw);
    bits[0] = 255;  // blue at (0, bottom)
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, dib);
    // The first row in memory is y = 2 of a bitmap 3 high, and bytes run blue, green, red, so
    // writing 255 to byte 0 shows as blue there.
    EXPECT_EQ(GetPixel(mem, 0, 2), RGB(0, 0, 255));
    RECT top{0, 0, 4, 1};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(mem, &top, red);
    const size_t stride = 12;              // 4 pixels x 3 bytes, already aligned
    EXPECT_EQ(bits[2 * stride + 2], 255);  // red of the top row, last in memory
    EXPECT_EQ(bits[2 * stride + 0], 0);
    DIBSECTION ds{};
    EXPECT_EQ(GetObjectW(dib, sizeof ds, &ds), static_cast<int>(sizeof ds));
    // The section reports the same address that its creation returned, so writes through the
    // pointer and drawing through the DC meet in one buffer.
    EXPECT_EQ(ds.dsBm.bmBits, raw);
    EXPECT_EQ(ds.dsBmih.biBitCount, 24);
    // The old bitmap goes back first, since one still selected into a DC cannot be deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(dib);

    // 32-bit top-down: the bits are the picture itself.
    info = infoFor(2, -2, 32);
    dib = CreateDIBSection(dc, info.get(), DIB_RGB_COLORS, &raw, nullptr, 0);
    mem = CreateCompatibleDC(dc);
    old = SelectObject(mem, dib);
    SetPixelV(mem, 1, 0, RGB(10, 20, 30));
    // A DIB pixel keeps blue in its lowest byte, the reverse of RGB(): 10, 20, 30 becomes
    // 0x0A141E. Index 1 is the pixel at (1, 0), and the unused top byte is masked off.
    EXPECT_EQ(static_cast<uint32_t*>(raw)[1] & 0xFFFFFF, 0x0A141Eu);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(dib);
    DeleteObject(red);
}

TEST_F(Bitmaps, DibFormatsRoundTrip)
{
    struct Case {
        int bits;
        int colors;
    } cases[] = {{1, 2}, {4, 16}, {8, 256}, {16, 0}, {24, 0}, {32, 0}};
    for (const Case& c : cases) {
        // A DIB section of the format keeps its colour table; the pixels go in
        // and come out unchanged.
        Info info = infoFor(8, 2, c.bits);
        // Entries are blue, green, red. i * 8 wraps after 32 entries, but green and red still make
        // each of up to 256 entries different, so a mixed-up table is noticed.
        for (int i = 0; i < c.colors; ++i)
            info.colors[i] = {BYTE(i * 8), BYTE(255 - i), BYTE(i), 0};
        HBITMAP bm = CreateDIBSection(dc, info.get(), DIB_RGB_COLORS, nullptr, nullptr, 0);
        ASSERT_NE(bm, nullptr);
        // 64 bytes hold two rows of the widest format, 8 pixels of 4 bytes each. The 0xAA fill
        // tells an untouched output buffer from the zeros expected in the first row.
        std::vector<BYTE> in(64, 0), out(64, 0xAA);
        // Rows are rounded up to 4 bytes: 8 pixels take 4 bytes at 1 bit and 24 bytes at 24 bits.
        size_t stride = ((8 * static_cast<size_t>(c.bits) + 31) / 32) * 4;
        // Only the second row gets a pattern, so swapped rows would fail the comparison.
        for (size_t i = 0; i < stride; ++i)
            in[stride + i] = static_cast<BYTE>(i * 37 + 1);
        if (c.bits == 16)
            for (size_t i = 1; i < stride; i += 2)
                in[stride + i] &= 0x7F;  // 5-5-5 uses 15 bits
        if (c.bits == 32)
            for (size_t i = 3; i < stride; i += 4)
                in[stride + i] = 0;  // the fourth byte is unused
        ASSERT_EQ(SetDIBits(dc, bm, 0, 2, in.data(), info.get(), DIB_RGB_COLORS), 2) << c.bits;
        Info back = infoFor(8, 2, c.bits);
        ASSERT_EQ(GetDIBits(dc, bm, 0, 2, out.data(), back.get(), DIB_RGB_COLORS), 2) << c.bits;
        // Padding is left out of the comparison because it need not come back: at 1 bit only 1
        // byte of the 4 counts.
        size_t used = (8 * static_cast<size_t>(c.bits) + 7) / 8;  // the row without its padding
        for (size_t row = 0; row < 2; ++row)
            EXPECT_EQ(std::memcmp(&in[row * stride], &out[row * stride], used), 0)
                << c.bits << " bits";
        // GetDIBits has to fill in the colour table too. Above 8 bits the count is zero, and the
        // comparison passes with nothing to compare.
        EXPECT_EQ(
            std::memcmp(info.colors, back.colors, sizeof(RGBQUAD) * static_cast<size_t>(c.colors)),
            0);
        DeleteObject(bm);
    }
    HBITMAP bm = CreateBitmap(8, 2, 1, 32, nullptr);
    // Asking with no bits describes the bitmap.
    Info query{};
    // biBitCount stays 0 in the query, which together with the null buffer asks for the header
    // alone and no pixels.
    query.header.biSize = sizeof(BITMAPINFOHEADER);
    EXPECT_EQ(GetDIBits(dc, bm, 0, 2, nullptr, query.get(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(query.header.biWidth, 8);
    EXPECT_EQ(query.header.biBitCount, 32);
    // Bad formats are refused.
    Info bad = infoFor(8, 2, 7);
    std::vector<BYTE> buffer(64);
    EXPECT_EQ(SetDIBits(dc, bm, 0, 2, buffer.data(), bad.get(), DIB_RGB_COLORS), 0);
    bad = infoFor(8, 2, 8);
    // Eight bits can index 256 colours, so a table of 300 is refused.
    bad.header.biClrUsed = 300;
    EXPECT_EQ(SetDIBits(dc, bm, 0, 2, buffer.data(), bad.get(), DIB_RGB_COLORS), 0);
    DeleteObject(bm);
}

TEST_F(Bitmaps, BlockTransfersWithRasterOperations)
{
    HDC src = CreateCompatibleDC(dc);
    HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(src, bm);
    RECT all{0, 0, 4, 4}, left{0, 0, 2, 4};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(src, &all, green);
    FillRect(src, &left, red);

    EXPECT_TRUE(BitBlt(dc, 10, 10, 4, 4, src, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 13, 13), RGB(0, 255, 0));
    // Column 14 is the first one past the copied columns 10 to 13 and must stay untouched.
    EXPECT_EQ(GetPixel(dc, 14, 13), kWhite);
    // Doubled and mirrored.
    EXPECT_TRUE(StretchBlt(dc, 30, 10, 8, 8, src, 0, 0, 4, 4, SRCCOPY));
    // The two red columns become four, over 8 rows: 32 pixels.
    EXPECT_EQ(count({30, 10, 34, 18}, RGB(255, 0, 0)), 32);
    EXPECT_TRUE(StretchBlt(dc, 47, 10, -8, 8, src, 0, 0, 4, 4, SRCCOPY));
    // Width -8 from x = 47 covers columns 39 to 46 and flips the picture, so the green right half
    // of the source lands first, in columns 39 to 42.
    EXPECT_EQ(count({39, 10, 43, 18}, RGB(0, 255, 0)), 32);
    // AND, OR and XOR with the white destination.
    BitBlt(dc, 50, 10, 4, 4, src, 0, 0, SRCAND);
    EXPECT_EQ(GetPixel(dc, 50, 10), RGB(255, 0, 0));
    BitBlt(dc, 60, 10, 4, 4, src, 0, 0, SRCPAINT);
    EXPECT_EQ(GetPixel(dc, 60, 10), kWhite);
    BitBlt(dc, 70, 10, 4, 4, src, 0, 0, SRCINVERT);
    // XOR with white inverts each channel, so red becomes cyan.
    EXPECT_EQ(GetPixel(dc, 70, 10), RGB(0, 255, 255));
    // Brush and destination only.
    SelectObject(dc, red);
    EXPECT_TRUE(PatBlt(dc, 80, 10, 4, 4, PATCOPY));
    EXPECT_EQ(GetPixel(dc, 81, 11), RGB(255, 0, 0));
    // These three steps build on each other: the red brush XORed with the red just painted gives
    // black, and inverting that gives white.
    EXPECT_TRUE(PatBlt(dc, 80, 10, 4, 4, PATINVERT));
    EXPECT_EQ(GetPixel(dc, 81, 11), kBlack);
    EXPECT_TRUE(PatBlt(dc, 80, 10, 4, 4, DSTINVERT));
    EXPECT_EQ(GetPixel(dc, 81, 11), kWhite);
    EXPECT_FALSE(PatBlt(dc, 0, 0, 1, 1, SRCCOPY));  // needs a source
    // A DC copied onto itself (scrolling) reads the old pixels.
    EXPECT_TRUE(BitBlt(dc, 11, 10, 4, 4, dc, 10, 10, SRCCOPY));
    // Columns 10 to 13 hold red, red, green, green, so a shift by one leaves red at 11 and 12 and
    // green at 13 and 14. Copying in place from left to right would spread the red of column 10
    // over all of them.
    EXPECT_EQ(GetPixel(dc, 12, 10), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 13, 10), RGB(0, 255, 0));  // not the red just copied to 12
    EXPECT_EQ(GetPixel(dc, 14, 10), RGB(0, 255, 0));

    // Monochrome: colour to mono makes the source background white; mono to
    // colour takes the text and background colours.
    HDC mono = CreateCompatibleDC(dc);
    // A new memory DC holds a monochrome bitmap, so a bitmap compatible with it has 1 bit per
    // pixel. It has to be created before another bitmap is selected there.
    HBITMAP mbm = CreateCompatibleBitmap(mono, 4, 4);
    BITMAP info{};
    GetObjectW(mbm, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    HGDIOBJ mold = SelectObject(mono, mbm);
    // The background colour of the source DC decides the conversion: green pixels match it and
    // become white, the red ones become black.
    SetBkColor(src, RGB(0, 255, 0));
    BitBlt(mono, 0, 0, 4, 4, src, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(mono, 0, 0), kBlack);
    EXPECT_EQ(GetPixel(mono, 3, 0), kWhite);
    SetTextColor(dc, RGB(0, 0, 255));
    SetBkColor(dc, RGB(255, 255, 0));
    BitBlt(dc, 90, 10, 4, 4, mono, 0, 0, SRCCOPY);
    // Black mono pixels take the text colour of the target and white ones its background colour:
    // blue on the left, yellow on the right.
    EXPECT_EQ(GetPixel(dc, 90, 10), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 93, 10), RGB(255, 255, 0));
    SelectObject(mono, mold);
    DeleteObject(mbm);
    DeleteDC(mono);

    // The red brush is still selected into dc, so a stock brush takes its place before red is
    // deleted.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(src, old);
    DeleteObject(bm);
    DeleteDC(src);
    DeleteObject(red);
    DeleteObject(green);
}

TEST_F(Bitmaps, StretchDIBitsCountsBottomUpRowsFromTheBottom)
{
    Info info = infoFor(2, 2, 24);
    // A row of two 3-byte pixels takes 6 bytes and is padded to 8, so the second row starts at
    // byte 8 and two rows fill the 16 bytes.
    BYTE bits[16] = {};
    // Bottom row (first in memory): blue, blue; top row: red, red.
    bits[0] = 255;
    bits[3] = 255;
    // Red is the third byte of a pixel, hence offsets 2 and 5 within the row.
    bits[8 + 2] = 255;
    bits[8 + 5] = 255;
    EXPECT_EQ(
        StretchDIBits(dc, 0, 0, 2, 2, 0, 0, 2, 2, bits, info.get(), DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 255));
    // Source row 0 is the bottom row.
    EXPECT_EQ(
        StretchDIBits(dc, 10, 0, 4, 2, 0, 0, 2, 1, bits, info.get(), DIB_RGB_COLORS, SRCCOPY), 1);
    // The one source row is blue and is stretched to 4 x 2, so all 8 pixels are blue. The call
    // returns the number of source rows used, 1, and not the height drawn.
    EXPECT_EQ(count({10, 0, 14, 2}, RGB(0, 0, 255)), 8);
    EXPECT_EQ(SetDIBitsToDevice(dc, 20, 0, 2, 2, 0, 0, 0, 2, bits, info.get(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(GetPixel(dc, 20, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 21, 1), RGB(0, 0, 255));
}

TEST_F(Bitmaps, PatternBrushesPalettesAndSystemColours)
{
    // A 2 x 2 checker pattern, kept by the brush after the bitmap is gone.
    HBITMAP checker = CreateBitmap(2, 2, 1, 32, nullptr);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, checker);
    // Setting just the two diagonal pixels makes the checker; the pixels between them are expected
    // to be black.
    SetPixelV(mem, 0, 0, RGB(255, 0, 255));
    SetPixelV(mem, 1, 1, RGB(255, 0, 255));
    SelectObject(mem, old);
    DeleteDC(mem);
    HBRUSH pattern = CreatePatternBrush(checker);
    DeleteObject(checker);
    RECT r{0, 0, 10, 10};
    FillRect(dc, &r, pattern);
    // Half of the 10 x 10 pixels carry the colour. The pattern repeats every 2 pixels, so (2, 2)
    // shows pattern pixel (0, 0) and (3, 2) shows pixel (1, 0).
    EXPECT_EQ(count(r, RGB(255, 0, 255)), 50);
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 0, 255));
    EXPECT_EQ(GetPixel(dc, 3, 2), kBlack);
    DeleteObject(pattern);

    // LOGPALETTE declares room for one entry only. This struct has the same layout with two, so
    // the order of its members must stay as it is for the cast below.
    struct {
        WORD version = 0x300, count = 2;
        PALETTEENTRY entries[2] = {{10, 20, 30, 0}, {200, 100, 50, 0}};
    } lp;
    HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
    ASSERT_NE(pal, nullptr);
    HPALETTE previous = SelectPalette(dc, pal, FALSE);
    EXPECT_EQ(RealizePalette(dc), 2u);
    // Entry 1 differs from the colour by 10 in each channel, entry 0 by 180, 70 and 30.
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(190, 90, 60)), 1u);
    // The brush names palette entry 1 and no fixed colour, so it gives 200, 100, 50 only while
    // this palette is selected into dc.
    HBRUSH indexed = CreateSolidBrush(PALETTEINDEX(1));
    FillRect(dc, &r, indexed);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(200, 100, 50));
    PALETTEENTRY e[2];
    // From index 1 only one of the two entries is left, so the request for five is cut to one.
    EXPECT_EQ(GetPaletteEntries(pal, 1, 5, e), 1u);
    EXPECT_EQ(e[0].peGreen, 100);
    // The previous palette goes back before this one is deleted.
    SelectPalette(dc, previous, FALSE);
    DeleteObject(indexed);
    DeleteObject(pal);

    // A system colour index plus one stands for its brush.
    FillRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
    EXPECT_EQ(GetPixel(dc, 5, 5), kWhite);
}

TEST_F(Bitmaps, IconsDrawThroughTheirMask)
{
    // 4 x 4: the mask keeps the left half of the screen, the colour is blue.
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, nullptr);
    HBITMAP color = CreateBitmap(4, 4, 1, 32, nullptr);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, mask);
    // White in the mask keeps the screen, black lets the colour bitmap through, so the left half
    // is the transparent one.
    RECT left{0, 0, 2, 4}, right{2, 0, 4, 4};
    FillRect(mem, &left, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(mem, color);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(mem, &right, blue);
    SelectObject(mem, old);
    DeleteDC(mem);
    ICONINFO ii{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&ii);
    ASSERT_NE(icon, nullptr);
    // The icon has its own copies of both bitmaps, so they can go before it is drawn.
    DeleteObject(mask);
    DeleteObject(color);
    RECT bg{0, 0, 20, 20};
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    FillRect(dc, &bg, grey);
    // Drawing at 8 x 8 doubles the 4 x 4 icon: (1, 1) falls in source column 0 and (6, 6) in
    // column 3, while (8, 8) lies just outside.
    EXPECT_TRUE(DrawIconEx(dc, 0, 0, icon, 8, 8, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(128, 128, 128));  // transparent half
    EXPECT_EQ(GetPixel(dc, 6, 6), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 8, 8), RGB(128, 128, 128));
    ICONINFO back{};
    EXPECT_TRUE(GetIconInfo(icon, &back));
    EXPECT_TRUE(back.fIcon);
    // GetIconInfo hands out new bitmaps that belong to the caller; destroying the icon does not
    // free them.
    DeleteObject(back.hbmMask);
    DeleteObject(back.hbmColor);
    EXPECT_TRUE(DestroyIcon(icon));
    // The handle is dead after the first call, so destroying it again and drawing with it both
    // report failure.
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIcon(dc, 0, 0, icon));
    DeleteObject(grey);
    DeleteObject(blue);
}

// Bitmap and icon files store the low byte first. Together with put32 below, which writes the low
// half first, 0x12345678 comes out as 78 56 34 12.
void put16(std::string& s, uint16_t v)
{
    s += static_cast<char>(v & 0xFF), s += static_cast<char>(v >> 8);
}
void put32(std::string& s, uint32_t v)
{
    put16(s, static_cast<uint16_t>(v & 0xFFFF));
    put16(s, static_cast<uint16_t>(v >> 16));
}
// Writes the 40 bytes of a BITMAPINFOHEADER: 16 bytes up to the bit count, then six zero fields of
// 4 bytes, among them the compression, where zero means uncompressed, and the colour count.
void header(std::string& s, int w, int h, int bits)
{
    put32(s, 40);
    put32(s, static_cast<uint32_t>(w));
    put32(s, static_cast<uint32_t>(h));
    put16(s, 1);
    put16(s, static_cast<uint16_t>(bits));
    for (int i = 0; i < 6; ++i)
        put32(s, 0);
}

TEST_F(Bitmaps, ImagesLoadFromFilesAndBadFilesAreRefused)
{
    // A 2 x 2 24-bit bitmap file: bottom row red, top row green.
    std::string bmp = "BM";
    // The file header takes 14 bytes and the info header 40, followed by two rows of 8 bytes, 70
    // in all. The pixel offset written below is 54.
    put32(bmp, 14 + 40 + 16);
    put32(bmp, 0);
    put32(bmp, 14 + 40);
    header(bmp, 2, 2, 24);
    // The length is given because the row contains zero bytes. Each row is two pixels in blue,
    // green, red order plus two bytes of padding.
    bmp += std::string("\0\0\xff\0\0\xff\0\0", 8);
    bmp += std::string("\0\xff\0\0\xff\0\0\0", 8);
    std::string path = ::testing::TempDir() + "gdi_image_" + std::to_string(getpid()) + ".bmp";
    std::ofstream(path, std::ios::binary) << bmp;
    std::u16string wide(path.begin(), path.end());
    auto bm = static_cast<HBITMAP>(
        LoadImageW(nullptr, wide.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(bm, nullptr);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bm);
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(mem, 1, 1), RGB(255, 0, 0));
    SelectObject(mem, old);
    DeleteObject(bm);
    // Truncated pixel data, a lying offset, and a missing file.
    std::ofstream(path, std::ios::binary) << bmp.substr(0, bmp.size() - 3);
    // Three bytes are missing from the last row, and a partly filled picture is not accepted.
    EXPECT_EQ(LoadImageW(nullptr, wide.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    std::string lying = bmp;
    // Bytes 10 and 11 are the low half of the pixel offset. They now say 0x7F7F, or 32639, far
    // beyond the 70 bytes of the file.
    lying[10] = '\x7f';
    lying[11] = '\x7f';
    std::ofstream(path, std::ios::binary) << lying;
    EXPECT_EQ(LoadImageW(nullptr, wide.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    std::remove(path.c_str());
    EXPECT_EQ(LoadImageW(nullptr, wide.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // Without LR_LOADFROMFILE the text is a resource name and not a path, so the error code
    // differs from that of a missing file.
    EXPECT_EQ(LoadImageW(nullptr, u"picture", IMAGE_BITMAP, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);

    // A 2 x 2 32-bit icon: left column opaque yellow, right column masked out.
    std::string image;
    // The height in an icon's header counts colour and mask rows together: 2 + 2 = 4.
    header(image, 2, 4, 32);
    // Every alpha byte is zero and yellow must show all the same, so the mask decides here what is
    // drawn.
    for (int i = 0; i < 2; ++i)
        image += std::string("\0\xff\xff\0\0\0\0\0", 8);
    // The first byte, 0x40, is 01000000 in bits: pixel 0 is drawn and pixel 1 masked out. Each
    // mask row is padded to 4 bytes, which put32 supplies.
    put32(image, 0x40);  // mask rows (bottom up): the second pixel masked out
    put32(image, 0x40);
    std::string ico;
    put16(ico, 0);
    put16(ico, 1);
    put16(ico, 1);
    ico += std::string("\x02\x02\0\0", 4);
    put16(ico, 1);
    put16(ico, 32);
    put32(ico, static_cast<uint32_t>(image.size()));
    // The image starts at byte 22, after the 6-byte directory header and one 16-byte entry.
    put32(ico, 22);
    ico += image;
    path = ::testing::TempDir() + "gdi_image_" + std::to_string(getpid()) + ".ico";
    std::ofstream(path, std::ios::binary) << ico;
    wide.assign(path.begin(), path.end());
    auto icon =
        static_cast<HICON>(LoadImageW(nullptr, wide.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(icon, nullptr);
    // Zero width and height without DI_DEFAULTSIZE draw the icon at its own 2 x 2 size.
    DrawIconEx(dc, 50, 50, icon, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(GetPixel(dc, 50, 50), RGB(255, 255, 0));
    EXPECT_EQ(GetPixel(dc, 51, 51), kWhite);
    DestroyIcon(icon);
    // 30 bytes keep the directory whole but leave only 8 bytes of the image, less than its 40-byte
    // header.
    std::ofstream(path, std::ios::binary) << ico.substr(0, 30);
    EXPECT_EQ(LoadImageW(nullptr, wide.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
    std::remove(path.c_str());
    DeleteDC(mem);
}

TEST_F(Bitmaps, BitFieldMasksOfAnyWidth)
{
    // Red covers all 32 bits (its top byte is the colour), green and blue
    // one bit each.
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } info{};
    // Only the header is taken over, since the three masks have to follow it directly in memory.
    // The height of -1 makes the single row top-down.
    info.header = infoFor(2, -1, 32).header;
    info.header.biCompression = BI_BITFIELDS;
    // A mask 32 bits wide is the edge case for shifts, as 1 << 32 does not fit 32 bits. Of the
    // first pixel 0xAB000003 the top byte gives red 0xAB.
    info.masks[0] = 0xFFFFFFFF;
    info.masks[1] = 0x00000002;
    info.masks[2] = 0x00000001;
    const uint32_t pixels[2] = {0xAB000003, 0x12000000};
    HBITMAP bm = CreateCompatibleBitmap(dc, 2, 1);
    ASSERT_EQ(
        SetDIBits(dc, bm, 0, 1, pixels, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 1);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bm);
    // A one-bit channel has only the values 0 and 255: the low bits 11 of the first pixel turn
    // green and blue fully on, and in the second pixel both are off.
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0xAB, 255, 255));
    EXPECT_EQ(GetPixel(mem, 1, 0), RGB(0x12, 0, 0));
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bm);
}

// The CRC-32 that PNG chunks use, taken bit by bit. 0u - (crc & 1) is all ones when the lowest bit
// is set and zero otherwise, which applies the polynomial without a branch. The start value of all
// ones and the final inversion belong to the result.
uint32_t crc32Of(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// PNG numbers put the high byte first, unlike put32: 60000 is written as 00 00 EA 60.
void putBig32(std::string& s, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        s += static_cast<char>((v >> shift) & 0xFF);
}

// A real PNG of w x h pixels; a claimed size other than 0 replaces the one
// in its header (the checksum follows).
std::string pngOf(int w, int h, uint32_t claimedWidth = 0, uint32_t claimedHeight = 0)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    std::string png;
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* data, unsigned int length) {
            // cairo may deliver the file in several pieces, so each one is appended to the string
            // passed as the closure.
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(s);
    // The claimed width alone decides whether the header is changed; a claimed height without a
    // width has no effect.
    if (!claimedWidth)
        return png;
    // The PNG begins with 8 signature bytes and a 4-byte chunk length, so the chunk type is at 12,
    // the width at 16, the height at 20, five more bytes at 24 and the checksum at 29.
    std::string ihdr = png.substr(12, 4);  // "IHDR", the size, and 5 bytes more
    putBig32(ihdr, claimedWidth);
    putBig32(ihdr, claimedHeight);
    ihdr += png.substr(24, 5);
    std::string crc;
    // The checksum covers the chunk type and data but not the length before them. With it renewed,
    // the file can be refused only for its size and not for a bad checksum.
    putBig32(crc, crc32Of(ihdr));
    return png.substr(0, 12) + ihdr + crc + png.substr(33);
}

TEST_F(Bitmaps, PngIconsAreBoundedBeforeDecoding)
{
    // 60000 x 2400 pixels of 4 bytes would take 576,000,000 bytes, though the file itself is tiny.
    // A width of 300 is accepted under an entry of 0 and 1025 is not, and 17 is refused because
    // its entry promises 16.
    struct Case {
        int entrySide;  // 0: 256 or more
        std::string png;
        bool loads;
    } cases[] = {
        {1, pngOf(1, 1), true},
        {0, pngOf(300, 2), true},
        {0, pngOf(1, 1, 60000, 2400), false},  // would ask for more than half a gigabyte first
        {0, pngOf(1025, 1), false},
        {16, pngOf(17, 1), false},
    };
    const std::string path = ::testing::TempDir() + "gdi_png_" + std::to_string(getpid()) + ".ico";
    const std::u16string wide(path.begin(), path.end());
    for (const Case& c : cases) {
        const std::string& png = c.png;
        std::string ico;
        put16(ico, 0);
        put16(ico, 1);
        put16(ico, 1);
        ico += static_cast<char>(c.entrySide);
        ico += static_cast<char>(c.entrySide);
        ico += std::string("\0\0", 2);
        put16(ico, 1);
        put16(ico, 32);
        put32(ico, static_cast<uint32_t>(png.size()));
        put32(ico, 22);
        ico += png;
        // Opening the file again empties it, so a shorter icon keeps no tail of the previous one,
        // and the temporary stream is closed before the load.
        std::ofstream(path, std::ios::binary) << ico;
        auto icon = static_cast<HICON>(
            LoadImageW(nullptr, wide.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
        EXPECT_EQ(icon != nullptr, c.loads) << png.size() << " bytes, entry " << c.entrySide;
        if (icon)
            DestroyIcon(icon);
    }
    std::remove(path.c_str());
}

// The vector travels through the LPARAM as a pointer. Returning 1 keeps the enumeration going, and
// the last value returned here becomes the result of the whole call; a 0 would stop it after the
// first font.
int collect(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM data)
{
    auto* names = reinterpret_cast<std::vector<std::u16string>*>(data);
    names->push_back(lf->lfFaceName);
    EXPECT_EQ(type, TRUETYPE_FONTTYPE);
    EXPECT_GT(tm->tmHeight, 0);
    return 1;
}

TEST_F(Bitmaps, FontFamiliesAreEnumerated)
{
    std::vector<std::u16string> names;
    LOGFONTW lf{};
    // No face name is set, so the enumeration covers the families and not the styles of one.
    lf.lfCharSet = DEFAULT_CHARSET;
    EXPECT_EQ(EnumFontFamiliesExW(dc, &lf, collect, reinterpret_cast<LPARAM>(&names), 0), 1);
    EXPECT_NE(std::find(names.begin(), names.end(), u"Arial"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), u"Liberation Serif"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), u"DejaVu Sans"), names.end());
    names.clear();
    // sizeof on the literal counts bytes and includes the terminator, so the name ends correctly.
    // This also lets the shorter name below overwrite this one without showing its tail.
    std::memcpy(lf.lfFaceName, u"Liberation Sans", sizeof(u"Liberation Sans"));
    EnumFontFamiliesExW(dc, &lf, collect, reinterpret_cast<LPARAM>(&names), 0);
    EXPECT_GE(names.size(), 4u);  // regular, bold, italic, bold italic
    names.clear();
    std::memcpy(lf.lfFaceName, u"No Such Face", sizeof(u"No Such Face"));
    // An unknown face makes no callback at all, so the cleared list has to stay empty.
    EnumFontFamiliesExW(dc, &lf, collect, reinterpret_cast<LPARAM>(&names), 0);
    EXPECT_TRUE(names.empty());
}

}  // namespace

// Metafile DCs: what a scene drawn on them records plays back as the same
// pixels the scene draws on a bitmap, and the headers and records are laid
// out as their formats say.

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/gdi_owners.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/metafile_dc.h"
#include "platform/gdi/metafile_records.h"

using vx::gdi::EnhMetafileOwner;
using vx::gdi::GdiObject;
using vx::gdi::MemoryDc;
using vx::gdi::MetafileOwner;
using vx::gdi::readI32;
using vx::gdi::readU16;
using vx::gdi::readU32;

namespace {

// The scene, the canvases and the pixel comparison all share this page size.
constexpr int kWidth = 240;
constexpr int kHeight = 160;

// A page with what the report painter draws: fills, framed boxes, lines,
// shapes, text by both text calls, a picture and a monochrome mask from
// memory DCs, and a clipped part.
void drawScene(HDC dc)
{
    // This fill reaches every corner of the page, which is why the recorded bounds span 0 to 239
    // and 0 to 159.
    RECT all{0, 0, kWidth, kHeight};
    GdiObject<HBRUSH> paper(CreateSolidBrush(RGB(250, 248, 240)));
    FillRect(dc, &all, paper);

    GdiObject<HPEN> blue(CreatePen(PS_SOLID, 3, RGB(0, 0, 200)));
    GdiObject<HBRUSH> yellow(CreateSolidBrush(RGB(240, 220, 40)));
    {
        // A Selection puts the earlier object back at the end of its block, so pens and brushes
        // are out of the DC before their owners free them.
        vx::gdi::Selection pen(dc, blue), brush(dc, yellow);
        Rectangle(dc, 10, 10, 90, 50);
        Ellipse(dc, 100, 10, 150, 60);
        RoundRect(dc, 160, 10, 230, 50, 16, 16);
        POINT triangle[] = {{20, 140}, {60, 90}, {100, 140}};
        Polygon(dc, triangle, 3);
    }
    GdiObject<HPEN> dashed(CreatePen(PS_DASH, 1, RGB(200, 0, 0)));
    {
        vx::gdi::Selection pen(dc, dashed);
        MoveToEx(dc, 10, 70, nullptr);
        LineTo(dc, 230, 70);
    }

    GdiObject<HFONT> font(
        CreateFontW(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial"));
    {
        vx::gdi::Selection f(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(20, 90, 20));
        TextOutW(dc, 110, 80, u"Total 1,234", 11);
        // With these flags (230, 120) is the right end of the baseline instead of the top left
        // corner of the text. The default alignment is set again before DrawTextW.
        SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
        const std::u16string right = u"right";
        ExtTextOutW(
            dc, 230, 120, 0, nullptr, right.c_str(), static_cast<UINT>(right.size()), nullptr);
        SetTextAlign(dc, TA_LEFT | TA_TOP);
        RECT box{110, 122, 170, 158};
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, RGB(200, 230, 255));
        DrawTextW(dc, u"wrapped words in a box", -1, &box, DT_WORDBREAK);
    }

    // A picture from a memory DC, and a monochrome mask in text colours.
    MemoryDc memory(CreateCompatibleDC(dc));
    GdiObject<HBITMAP> picture(CreateBitmap(20, 20, 1, 32, nullptr));
    {
        vx::gdi::Selection bm(memory, picture);
        RECT left{0, 0, 10, 20}, right{10, 0, 20, 20};
        GdiObject<HBRUSH> red(CreateSolidBrush(RGB(220, 0, 0)));
        GdiObject<HBRUSH> green(CreateSolidBrush(RGB(0, 160, 0)));
        FillRect(memory, &left, red);
        FillRect(memory, &right, green);
        // The same picture goes out once pixel for pixel and once enlarged from 20 to 30 pixels,
        // so both kinds of copy are recorded.
        BitBlt(dc, 180, 80, 20, 20, memory, 0, 0, SRCCOPY);
        StretchBlt(dc, 200, 80, 30, 30, memory, 0, 0, 20, 20, SRCCOPY);
    }
    GdiObject<HBITMAP> mask(CreateBitmap(8, 8, 1, 1, nullptr));
    {
        vx::gdi::Selection bm(memory, mask);
        RECT half{0, 0, 4, 8};
        FillRect(memory, &half, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // Copying a one-bit bitmap to a colour DC turns 0 bits into the text colour and 1 bits
        // into the background colour, so the white half of the mask arrives as RGB(255, 128, 0).
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 128, 0));
        BitBlt(dc, 180, 120, 8, 8, memory, 0, 0, SRCCOPY);
    }

    // A clipped fill: only the part inside the clip shows.
    const int saved = SaveDC(dc);
    // Of the fill from y = 140 down, only x 10 to 59 and y 146 to 155 shows.
    IntersectClipRect(dc, 10, 146, 60, 156);
    GdiObject<HBRUSH> purple(CreateSolidBrush(RGB(128, 0, 128)));
    RECT wide{0, 140, kWidth, kHeight};
    FillRect(dc, &wide, purple);
    // The clip must be gone before the last pixel is set, since (5, 5) lies outside it.
    RestoreDC(dc, saved);
    SetPixelV(dc, 5, 5, RGB(1, 2, 3));
}

// A white 32-bit bitmap in a memory DC.
struct Canvas {
    Canvas()
        : dc(CreateCompatibleDC(nullptr)), bitmap(CreateBitmap(kWidth, kHeight, 1, 32, nullptr))
    {
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // Members are destroyed after this body, the bitmap before the DC, so the bitmap has to be
    // deselected here first.
    ~Canvas() { SelectObject(dc, old); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    MemoryDc dc;
    GdiObject<HBITMAP> bitmap;
    HGDIOBJ old;
};

// Pixels where two canvases differ.
int differences(const Canvas& a, const Canvas& b)
{
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            n += GetPixel(a.dc, x, y) != GetPixel(b.dc, x, y);
    return n;
}

std::vector<BYTE> enhBytes(HENHMETAFILE m)
{
    // The first call, without a buffer, only asks for the size; the second fills a vector of
    // exactly that size.
    std::vector<BYTE> bytes(GetEnhMetaFileBits(m, 0, nullptr));
    GetEnhMetaFileBits(m, static_cast<UINT>(bytes.size()), bytes.data());
    return bytes;
}

std::vector<BYTE> winBytes(HMETAFILE m)
{
    std::vector<BYTE> bytes(GetMetaFileBitsEx(m, 0, nullptr));
    GetMetaFileBitsEx(m, static_cast<UINT>(bytes.size()), bytes.data());
    return bytes;
}

EnhMetafileOwner recordScene()
{
    // The length is given because the text holds zeros: 9 + 1 + 4 + 1 = 15 characters. c_str()
    // adds one more zero, and that double zero ends the description.
    const std::u16string description(u"Scene app\0Page\0", 15);
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, description.c_str());
    // ASSERT_NE cannot be used in a function that returns a value, so callers check the returned
    // owner themselves.
    EXPECT_NE(dc, nullptr);
    drawScene(dc);
    return EnhMetafileOwner(CloseEnhMetaFile(dc));
}

TEST(MetafileDc, EnhancedMetafilePlaysBackAsTheScene)
{
    Canvas direct, played;
    drawScene(direct.dc);
    EnhMetafileOwner m = recordScene();
    ASSERT_NE(m.get(), nullptr);
    // The target is the page at its own size, so playback is one to one and the pixels can be
    // compared for exact equality.
    RECT target{0, 0, kWidth, kHeight};
    ASSERT_TRUE(PlayEnhMetaFile(played.dc, m, &target));
    EXPECT_EQ(GetMetafileSkippedRecords(m), 0u);
    EXPECT_EQ(differences(direct, played), 0);
}

TEST(MetafileDc, EnhancedHeaderDescribesTheRecords)
{
    EnhMetafileOwner m = recordScene();
    ASSERT_NE(m.get(), nullptr);
    const std::vector<BYTE> b = enhBytes(m);
    // The offsets read below are fields of ENHMETAHEADER, whose full form takes 108 bytes.
    ASSERT_GE(b.size(), 108u);
    EXPECT_EQ(readU32(b.data()), vx::gdi::EMR_HEADER);
    EXPECT_EQ(readU32(b.data() + 40), ENHMETA_SIGNATURE);
    EXPECT_EQ(readU32(b.data() + 48), b.size());
    // Bounds: the whole page, corners included; the frame in .01 mm of the
    // screen the metafile measured on.
    EXPECT_EQ(readI32(b.data() + 8), 0);
    // Bounds include their last pixel, so a page 240 wide ends at 239.
    EXPECT_EQ(readI32(b.data() + 16), kWidth - 1);
    EXPECT_EQ(readI32(b.data() + 20), kHeight - 1);
    // The header gives the device size in pixels at 72 and in millimetres at 80. On a screen 1920
    // pixels and 480 mm wide, for example, a pixel is 0.25 mm and the frame's right edge would be
    // 240 * 0.25 * 100 = 6000.
    const double mmPerPixel = double(readI32(b.data() + 80)) / readI32(b.data() + 72);
    EXPECT_NEAR(readI32(b.data() + 32), kWidth * mmPerPixel * 100, 1.0);
    // The description: both strings with their zeros.
    const uint32_t chars = readU32(b.data() + 60), at = readU32(b.data() + 64);
    ASSERT_EQ(chars, 15u);
    std::u16string text;
    for (uint32_t k = 0; k < chars; ++k)
        text.push_back(static_cast<char16_t>(readU16(b.data() + at + 2 * k)));
    EXPECT_EQ(text, std::u16string(u"Scene app\0Page\0", 15));
    // Every record a multiple of four bytes, counted, the last one EOF.
    size_t pos = 0;
    uint32_t records = 0, last = 0;
    while (pos < b.size()) {
        const uint32_t size = readU32(b.data() + pos + 4);
        // A record starts with its type and size, 8 bytes together. A size of 0 would keep the
        // loop in place and one too large would lead past the end, so the walk stops at the first
        // bad size and reports its position.
        ASSERT_TRUE(size >= 8 && size % 4 == 0 && size <= b.size() - pos) << pos;
        last = readU32(b.data() + pos);
        pos += size;
        ++records;
    }
    EXPECT_EQ(last, vx::gdi::EMR_EOF);
    // The walk began at offset 0, so the header itself is among the counted records, as is the EOF
    // record.
    EXPECT_EQ(readU32(b.data() + 52), records);
}

TEST(MetafileDc, WindowsMetafileRecordsPlayBackAsTheScene)
{
    Canvas direct, played;
    drawScene(direct.dc);
    HDC dc = CreateMetaFileW(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), OBJ_METADC);
    drawScene(dc);
    MetafileOwner m(CloseMetaFile(dc));
    ASSERT_NE(m.get(), nullptr);
    ASSERT_TRUE(PlayMetaFile(played.dc, m));
    EXPECT_EQ(GetMetafileSkippedRecords(m), 0u);
    EXPECT_EQ(differences(direct, played), 0);

    const std::vector<BYTE> b = winBytes(m);
    ASSERT_GE(b.size(), 18u);
    EXPECT_EQ(readU16(b.data()), 1);
    EXPECT_EQ(readU16(b.data() + 2), 9);
    // This format measures in 16-bit words, hence the doubling; the header's own 9 words are the
    // 18 bytes skipped below.
    EXPECT_EQ(readU32(b.data() + 6) * 2, b.size());
    size_t pos = 18;
    uint32_t largest = 0;
    // The end record has type 0, so the start value must differ or a file without records would
    // pass the check after the loop.
    WORD last = 0xFFFF;
    while (pos < b.size()) {
        const uint32_t words = readU32(b.data() + pos);
        // A record holds a 32-bit size and a 16-bit function number, so 3 words is the least it
        // can have.
        ASSERT_TRUE(words >= 3 && words * 2 <= b.size() - pos) << pos;
        largest = std::max(largest, words);
        last = readU16(b.data() + pos + 4);
        pos += words * 2;
    }
    EXPECT_EQ(last, vx::gdi::META_EOF);
    // The header states the size of the largest record in words, which the walk has to confirm.
    EXPECT_EQ(readU32(b.data() + 12), largest);
}

TEST(MetafileDc, ConvertedWindowsMetafileKeepsThePicture)
{
    Canvas direct, played;
    drawScene(direct.dc);
    EnhMetafileOwner m = recordScene();
    const UINT size = GetWinMetaFileBits(m, 0, nullptr, MM_ANISOTROPIC, nullptr);
    ASSERT_GT(size, 18u);
    std::vector<BYTE> bytes(size);
    ASSERT_EQ(GetWinMetaFileBits(m, size, bytes.data(), MM_ANISOTROPIC, nullptr), size);
    // A buffer one byte short gets 0, not a cut-off metafile.
    EXPECT_EQ(GetWinMetaFileBits(m, size - 1, bytes.data(), MM_ANISOTROPIC, nullptr), 0u);

    // Its window is the frame in .01 mm; played onto the page's pixels it
    // comes out nearly as drawn (lines and text land on rounded pixels).
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(m, sizeof h, &h);
    MetafileOwner wmf(SetMetaFileBitsEx(size, bytes.data()));
    ASSERT_NE(wmf.get(), nullptr);
    SetMapMode(played.dc, MM_ANISOTROPIC);
    // The window takes the frame's size and the viewport the page's, so recorded units of .01 mm
    // are scaled to 240 x 160 pixels.
    SetWindowExtEx(
        played.dc, h.rclFrame.right - h.rclFrame.left, h.rclFrame.bottom - h.rclFrame.top, nullptr);
    SetViewportExtEx(played.dc, kWidth, kHeight, nullptr);
    ASSERT_TRUE(PlayMetaFile(played.dc, wmf));
    // The comparison reads pixels by logical coordinates, so they have to mean pixels again.
    SetMapMode(played.dc, MM_TEXT);
    EXPECT_EQ(GetMetafileSkippedRecords(wmf), 0u);
    // The limit is 5 percent of the page: 38400 / 20 = 1920 pixels.
    EXPECT_LT(differences(direct, played), kWidth * kHeight / 20);
    // Both points lie within the wide purple fill, but only (30, 150) is inside its clip; paper at
    // (100, 150) shows that the clip survived the conversion.
    EXPECT_EQ(GetPixel(played.dc, 30, 150), RGB(128, 0, 128));
    EXPECT_EQ(GetPixel(played.dc, 100, 150), RGB(250, 248, 240));
}

TEST(MetafileDc, AnswersAsAMetafileOfTheScreen)
{
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    MemoryDc screen(CreateCompatibleDC(nullptr));
    EXPECT_EQ(GetObjectType(dc), OBJ_ENHMETADC);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_METAFILE);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(screen, HORZRES));
    // Its drawing area has no edge: a clip far down the page still holds.
    IntersectClipRect(dc, 0, 30000, 10, 30010);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.bottom, 30010);
    EnhMetafileOwner m(CloseEnhMetaFile(dc));
    ASSERT_NE(m.get(), nullptr);
    // Nothing drawn: empty bounds and frame.
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(m, sizeof h, &h);
    // Bounds include their last pixel, so an empty one needs a right edge of -1. Setting a clip
    // draws nothing and does not widen it.
    EXPECT_EQ(h.rclBounds.right, -1);
    EXPECT_EQ(h.rclFrame.right, 0);
}

TEST(MetafileDc, RefusesWhatItCannotDo)
{
    MemoryDc memory(CreateCompatibleDC(nullptr));
    const std::u16string file = u"/tmp/picture.emf";
    struct Case {
        const char* what;
        std::function<bool()> refused;
    };
    const Case cases[] = {
        {"an enhanced metafile on disk",
            [&] { return CreateEnhMetaFileW(nullptr, file.c_str(), nullptr, nullptr) == nullptr; }},
        {"a Windows metafile on disk", [&] { return CreateMetaFileW(file.c_str()) == nullptr; }},
        {"closing a memory DC", [&] { return CloseEnhMetaFile(memory) == nullptr; }},
        {"closing a memory DC as a Windows metafile",
            [&] { return CloseMetaFile(memory) == nullptr; }},
        {"converting no metafile",
            [&] { return GetWinMetaFileBits(nullptr, 0, nullptr, MM_ANISOTROPIC, nullptr) == 0; }},
    };
    // The message names the case that failed, and EXPECT lets the remaining ones still run.
    for (const Case& c : cases)
        EXPECT_TRUE(c.refused()) << c.what;
    // An enhanced-metafile DC is not closed as a Windows one.
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    // The refused close must leave the DC open, since the right call below still has to get a
    // metafile from it.
    EXPECT_EQ(CloseMetaFile(dc), nullptr);
    EnhMetafileOwner m(CloseEnhMetaFile(dc));
    EXPECT_NE(m.get(), nullptr);
}

}  // namespace

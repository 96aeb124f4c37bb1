// Metafile pictures made record by record (scripts/make_metafile_fixtures.py):
// their size in pixels, their playing into a rectangle clipped to it and to
// the DC's own clip, and the records the players skip.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/pictures/metafile_picture.h"
#include "platform/base/utf.h"
#include "platform/gdi/gdi_owners.h"
#include "runtime/memory/mem_context.h"

namespace {

const std::string kDir = std::string(VX_TEST_DATA_DIR) + "/pictures/";

std::vector<BYTE> bytesOf(const std::string& file)
{
    std::ifstream in(kDir + file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put16(std::vector<BYTE>& b, size_t at, int v)
{
    b[at] = static_cast<BYTE>(v & 0xFF);
    b[at + 1] = static_cast<BYTE>((v >> 8) & 0xFF);
}

// A white canvas of 32-bit pixels in a memory DC.
struct Canvas {
    Canvas(int w, int h)
        : dc(CreateCompatibleDC(nullptr)), bitmap(CreateBitmap(w, h, 1, 32, nullptr))
    {
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, w, h};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas() { SelectObject(dc, old); }
    uint32_t at(int x, int y) { return GetPixel(dc, x, y) & 0xFFFFFF; }
    vx::gdi::MemoryDc dc;
    vx::gdi::GdiObject<HBITMAP> bitmap;
    HGDIOBJ old;
};

constexpr uint32_t kWhite = 0xFFFFFF, kBlue = 0xFF0000, kRed = 0x0000FF;

TEST(MetafilePicture, PlaceableSizeAndPlaying)
{
    std::vector<BYTE> data = bytesOf("shapes.wmf");
    ASSERT_FALSE(data.empty());
    OsMetafile record;
    osInitMetafile(&record);
    Canvas canvas(120, 70);
    ASSERT_TRUE(osMetafileFromMemory(&record, canvas.dc, data.data(), data.size()));
    EXPECT_EQ(record.width, 96);  // 1440 by 720 units at 1440 per inch, 96 dpi
    EXPECT_EQ(record.height, 48);
    EXPECT_EQ(osDrawMetafile(&record, canvas.dc, 10, 10, 96, 48), 1);
    EXPECT_EQ(canvas.at(20, 30), kBlue);  // the left half
    EXPECT_EQ(canvas.at(82, 34), kRed);   // the ellipse's middle
    EXPECT_EQ(canvas.at(5, 5), kWhite);   // outside the rectangle
    EXPECT_EQ(canvas.at(110, 30), kWhite);
    EXPECT_EQ(GetMetafileSkippedRecords(record.metafile), 1u);  // the escape
    EXPECT_EQ(GetMapMode(canvas.dc), MM_TEXT);                  // the DC is as it was
    osDeleteMetafile(&record);
    EXPECT_EQ(record.metafile, nullptr);

    // A bounding box away from the origin measures the same.
    put16(data, 6, 100);
    put16(data, 8, 100);
    put16(data, 10, 1540);
    put16(data, 12, 820);
    ASSERT_TRUE(osMetafileFromMemory(&record, canvas.dc, data.data(), data.size()));
    EXPECT_EQ(record.width, 96);
    EXPECT_EQ(record.height, 48);
    osDeleteMetafile(&record);
}

TEST(MetafilePicture, RefusedMetafiles)
{
    std::vector<BYTE> data = bytesOf("shapes.wmf");
    OsMetafile record;
    osInitMetafile(&record);
    // Without the placeable header, from a file: refused.
    std::vector<BYTE> bare(data.begin() + 22, data.end());
    EXPECT_FALSE(osMetafileFromMemory(&record, nullptr, bare.data(), bare.size()));
    // No units per inch: no size, refused.
    std::vector<BYTE> noUnits = data;
    put16(noUnits, 14, 0);
    EXPECT_FALSE(osMetafileFromMemory(&record, nullptr, noUnits.data(), noUnits.size()));
    // Records past the end: refused.
    std::vector<BYTE> cut(data.begin(), data.end() - 8);
    EXPECT_FALSE(osMetafileFromMemory(&record, nullptr, cut.data(), cut.size()));
    EXPECT_EQ(record.metafile, nullptr);
}

TEST(MetafilePicture, DrawingKeepsToTheCallersClip)
{
    std::vector<BYTE> data = bytesOf("shapes.wmf");
    OsMetafile record;
    osInitMetafile(&record);
    Canvas canvas(120, 70);
    ASSERT_TRUE(osMetafileFromMemory(&record, canvas.dc, data.data(), data.size()));
    vx::gdi::GdiObject<HRGN> clip(CreateRectRgn(0, 0, 40, 70));
    SelectClipRgn(canvas.dc, clip);
    osDrawMetafile(&record, canvas.dc, 10, 10, 96, 48);
    EXPECT_EQ(canvas.at(20, 30), kBlue);
    EXPECT_EQ(canvas.at(50, 30), kWhite);  // blue there, but outside the DC's clip
    vx::gdi::GdiObject<HRGN> after(CreateRectRgn(0, 0, 0, 0));
    ASSERT_EQ(GetClipRgn(canvas.dc, after), 1);
    EXPECT_TRUE(EqualRgn(after, clip));
    osDeleteMetafile(&record);
}

// A placeable metafile of the given records (each its function and its
// parameter words) over the box (0, 0, side, side) at 1440 units per inch.
std::vector<BYTE> placeable(int side, const std::vector<std::vector<int>>& records)
{
    std::vector<int> words = {0xCDD7, 0x9AC6, 0, 0, 0, side, side, 1440, 0, 0, 0};
    int checksum = 0;
    for (size_t i = 0; i < 10; ++i)
        checksum ^= words[i];
    words[10] = checksum;
    std::vector<int> body;
    for (const std::vector<int>& r : records) {
        body.push_back(static_cast<int>(r.size()) + 2);  // size in words, low half
        body.push_back(0);
        body.insert(body.end(), r.begin(), r.end());
    }
    body.insert(body.end(), {3, 0, 0});  // the end record
    const int total = 9 + static_cast<int>(body.size());
    words.insert(words.end(), {1, 9, 0x300, total & 0xFFFF, total >> 16, 1, 64, 0, 0});
    words.insert(words.end(), body.begin(), body.end());
    std::vector<BYTE> bytes(words.size() * 2);
    for (size_t i = 0; i < words.size(); ++i)
        put16(bytes, 2 * i, words[i]);
    return bytes;
}

// Records that reach far past the picture cost only what the destination
// shows: a pattern inverted over the whole coordinate space and a 2-pixel
// bitmap inverted over a tall strip; a run-length bitmap whose two bytes
// claim 16000 x 16000 pixels is refused; the metafile's RestoreDC never
// reaches the states its caller saved.
TEST(MetafilePicture, PlayingIsBoundedByTheDestination)
{
    constexpr int kPatInvert[] = {0x0049, 0x005A}, kSrcInvert[] = {0x0046, 0x0066},
                  kSrcCopy[] = {0x0020, 0x00CC};
    // An 8-bit BITMAPINFOHEADER, black and white, then the bits, as words.
    auto dib = [](int w, int h, int compression, int sizeImage, std::vector<int> bits) {
        std::vector<int> d = {40, 0, w & 0xFFFF, w >> 16, h & 0xFFFF, h >> 16, 1, 8, compression, 0,
            sizeImage, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0xFFFF, 0x00FF};
        d.insert(d.end(), bits.begin(), bits.end());
        return d;
    };
    auto stretchDib = [](const int rop[2], int w, int h, int ws, int hs, std::vector<int> d) {
        std::vector<int> r = {0x0F43, rop[0], rop[1], 0, hs, ws, 0, 0, h, w, 0, 0};
        r.insert(r.end(), d.begin(), d.end());
        return r;
    };
    const std::vector<BYTE> data = placeable(100,
        {{0x061D, kPatInvert[0], kPatInvert[1], 32767, 32767, 0, 0},
            stretchDib(kSrcInvert, 50, 32767, 2, 1, dib(2, 1, 0, 0, {0x0001, 0})),
            stretchDib(kSrcCopy, 100, 100, 16000, 16000, dib(16000, 16000, 1, 2, {0x0100})),
            {0x0127, -2}, {0x0127, 1}, {0x061D, kPatInvert[0], kPatInvert[1], 50, 50, 0, 0}});
    OsMetafile record;
    osInitMetafile(&record);
    Canvas canvas(40, 40);
    ASSERT_TRUE(osMetafileFromMemory(&record, canvas.dc, data.data(), data.size()));
    const int saved = SaveDC(canvas.dc);
    SetTextColor(canvas.dc, kRed);
    osDrawMetafile(&record, canvas.dc, 10, 10, 20, 20);
    // The white brush inverts the white page to black, the bitmap's white
    // pixel back to white on the left; the last inversion covers the
    // top-left quarter.
    EXPECT_EQ(canvas.at(5, 5), kWhite);
    EXPECT_EQ(canvas.at(35, 35), kWhite);
    EXPECT_EQ(canvas.at(12, 25), kWhite);
    EXPECT_EQ(canvas.at(12, 15), 0u);
    EXPECT_EQ(canvas.at(17, 25), 0u);
    EXPECT_EQ(canvas.at(25, 25), 0u);
    EXPECT_EQ(GetTextColor(canvas.dc), kRed);
    EXPECT_TRUE(RestoreDC(canvas.dc, saved));
    osDeleteMetafile(&record);
}

TEST(MetafilePicture, EnhancedMetafilePlaysIntoAnyRectangle)
{
    MemContext* context = memContextCreate(0);
    std::u16string name = ::utf8ToUtf16(kDir + "shapes.emf");
    OsPictureRequest request;
    request.context = context;
    request.name = name.c_str();
    request.drawWidth = 100;
    request.drawHeight = 50;
    OsPicture* picture = osLoadPicture(&request);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->kind, OS_PICTURE_EMF);
    EXPECT_EQ(picture->width, 50);
    EXPECT_EQ(picture->height, 50);
    EXPECT_TRUE(picture->flags & OS_PICTURE_METAFILE);
    Canvas canvas(140, 80);
    EXPECT_EQ(osDrawPicture(picture, canvas.dc, 30, 20), 0);
    EXPECT_EQ(canvas.at(40, 40), kBlue);
    EXPECT_EQ(canvas.at(105, 45), kRed);
    EXPECT_EQ(canvas.at(25, 40), kWhite);
    EXPECT_EQ(canvas.at(135, 40), kWhite);
    EXPECT_EQ(GetMetafileSkippedRecords(picture->enhMetafile->metafile), 1u);  // the comment
    osFreePicture(picture);
    memContextDestroy(context);
}

}  // namespace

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

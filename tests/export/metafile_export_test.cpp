// Saving a report as a metafile: the whole report, every row, as one
// picture 8 pixels wider than the report, which the platform's players
// draw as the painter draws the report; the placeable header of the Windows
// metafile; a report too tall for a metafile, which is refused and keeps
// its view; a report without a window.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/save_as_args.h"
#include "engine/base/window_messages.h"
#include "engine/model/report_object.h"
#include "export/export_registration.h"
#include "export/metafile_export.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/metafile_dc.h"
#include "tests/engine/window/report_window_fixture.h"
#include "tests/support/scratch_directory.h"

namespace {

using namespace window_fixture;
using vx::gdi::readI16;
using vx::gdi::readU16;
using vx::gdi::readU32;

// A header of 24 pixels and rows of 20: the report is 430 pixels wide.
std::u16string ordersSource(int rows)
{
    // The customer column ends at x 40 plus width 390, which gives the 430 pixels that
    // kPictureWidth starts from. A change to the column positions, the header height or the row
    // height here has to be carried over to the picture constants.
    std::u16string s =
        u"release 11;\r\nreportflow(units=1 color=16777215 processing=0)\r\n"
        u"header(height=24 color=\"15790320\")\r\nsummary(height=0 color=\"16777215\")\r\n"
        u"footer(height=0 color=\"16777215\")\r\ndetail(height=20 color=\"16777215\")\r\n"
        u"table(column=(type=long name=id dbname=\"id\") "
        u"column=(type=char(40) name=customer dbname=\"customer\"))\r\n"
        u"text(band=header alignment=\"0\" text=\"Customer\" border=\"0\" color=\"0\" x=\"40\" "
        u"y=\"4\" height=\"16\" width=\"200\" name=t_customer font.face=\"Arial\" "
        u"font.height=\"-10\" font.weight=\"700\" background.mode=\"1\" "
        u"background.color=\"536870912\")\r\n"
        u"column(band=detail id=1 alignment=\"1\" border=\"0\" color=\"255\" x=\"4\" y=\"2\" "
        u"height=\"16\" width=\"30\" format=\"[general]\" name=id font.face=\"Arial\" "
        u"font.height=\"-10\" font.weight=\"400\" background.mode=\"1\" "
        u"background.color=\"536870912\")\r\n"
        u"column(band=detail id=2 alignment=\"0\" border=\"0\" color=\"0\" x=\"40\" y=\"2\" "
        u"height=\"16\" width=\"390\" format=\"[general]\" name=customer font.face=\"Arial\" "
        u"font.height=\"-10\" font.weight=\"400\" background.mode=\"1\" "
        u"background.color=\"536870912\")\r\ndata(";
    // Row 1 becomes 1, "Customer B", and row 10 starts again at 0, so one character is enough for
    // the digit and for the letter at any row count. The empty u16string in front makes the sum a
    // string; a bare literal plus a char16_t would move a pointer instead.
    for (int i = 1; i <= rows; ++i)
        s += std::u16string(u"") + char16_t(u'0' + i % 10) + u", \"Customer " +
            char16_t(u'A' + i % 26) + u"\",";
    return s + u")\r\n";
}
constexpr int kRows = 4;
constexpr int kPictureWidth = 430 + 8;
// Header, one pixel more, and the rows: 24 + 1 + 80 = 105.
constexpr int kPictureHeight = 24 + 1 + kRows * 20;

RFSaveAsArgs request(const std::u16string& path, int32_t type)
{
    // The braces zero the whole request. copy() writes no terminator, so the zero after the path
    // comes from here, and the path has to be shorter than the array.
    RFSaveAsArgs args{};
    path.copy(args.path, path.size());
    args.type = type;
    args.encoding = RF_ENCODING_UTF16LE;
    return args;
}

// A white bitmap of a size in a memory DC.
struct Canvas {
    // Members are built in the order they are declared and destroyed in reverse, so the selection
    // goes first, then the bitmap, then the DC. Keep that order: GDI does not delete a bitmap that
    // is still selected into a DC.
    Canvas(int w, int h)
        : width(w), height(h), dc(CreateCompatibleDC(nullptr)),
          bitmap(CreateBitmap(w, h, 1, 32, nullptr)), selected(dc, bitmap)
    {
        // A bitmap created without bits has undefined contents. Two canvases are compared over
        // their whole area, so both have to start from the same colour.
        RECT all{0, 0, w, h};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    int width, height;
    vx::gdi::MemoryDc dc;
    vx::gdi::GdiObject<HBITMAP> bitmap;
    vx::gdi::Selection selected;
};

// The share of pixels where two canvases of the same size differ.
double difference(const Canvas& a, const Canvas& b)
{
    // Loops over the size of a, so b must not be smaller: GetPixel answers CLR_INVALID outside a
    // bitmap, and those pixels would count as different.
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            n += GetPixel(a.dc, x, y) != GetPixel(b.dc, x, y);
    return double(n) / (a.width * a.height);
}

// The window's picture, pixel by pixel.
std::vector<COLORREF> pictureOf(HWND w, int width, int height)
{
    // Pixels are stored row by row from the top left, so two pictures compare equal only when they
    // were read with the same width and height.
    std::vector<COLORREF> px;
    HDC dc = GetDC(w);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            px.push_back(GetPixel(dc, x, y));
    ReleaseDC(w, dc);
    return px;
}

// Saves go through the window message, as a host program would send them, while paintWhole gives
// the reference picture that the played metafiles are measured against.
class MetafileExport : public ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        rfRegisterExport();
    }
    LRESULT save(HWND w, const RFSaveAsArgs& args)
    {
        // SendMessageW returns only after the window has handled the message, so the request may
        // live on the caller's stack. The answer is the row count or RF_SAVE_AS_FAILED.
        return SendMessageW(w, RF_MSG_SAVE_AS, 0, reinterpret_cast<LPARAM>(&args));
    }
    // The painter's picture of every row: a window as large as the picture.
    void paintWhole(Canvas& into)
    {
        // Opened without WS_VSCROLL and at the full picture size, so that no row lies outside the
        // window when it is painted.
        HWND whole = open(ordersSource(kRows), 0, into.width, into.height);
        // A failed ASSERT leaves only this helper, not the test that called it, and needs a void
        // function. That is why the picture goes out through the parameter; after a failure the
        // canvas is still white.
        ASSERT_NE(whole, nullptr);
        RECT all{0, 0, into.width, into.height};
        rfPaintWindowTo(whole, into.dc, &all);
        DestroyWindow(whole);
    }
    ScratchDirectory dir;
};

TEST_F(MetafileExport, EnhancedMetafileHoldsEveryRowAsThePainterDrawsThem)
{
    // A window too small for the rows: the picture still shows all of them.
    HWND w = open(ordersSource(kRows), WS_VSCROLL, 300, 60);
    ASSERT_NE(w, nullptr);
    // Taken before the save, to show afterwards that rendering all rows did not move or repaint
    // the view differently. Below the 24 pixel header at most 36 pixels are left, less than two
    // rows of 20.
    const std::vector<COLORREF> before = pictureOf(w, 300, 60);
    ASSERT_EQ(save(w, request(dir.wide("orders.emf"), RF_SAVE_AS_EMF)), kRows);
    pump();
    EXPECT_EQ(pictureOf(w, 300, 60), before);

    const vx::gdi::EnhMetafileOwner m(GetEnhMetaFileW(dir.wide("orders.emf").c_str()));
    ASSERT_NE(m.get(), nullptr);
    ENHMETAHEADER h{};
    ASSERT_TRUE(GetEnhMetaFileHeader(m, sizeof h, &h));
    // The bounds of an enhanced metafile include their last pixel, hence the + 1: 0 to 437 is a
    // width of 438.
    EXPECT_EQ(h.rclBounds.right - h.rclBounds.left + 1, kPictureWidth);
    EXPECT_EQ(h.rclBounds.bottom - h.rclBounds.top + 1, kPictureHeight);
    // The first call, without a buffer, answers the size; the second fills the buffer.
    const std::vector<char> bytes = [&] {
        std::vector<char> b(GetEnhMetaFileBits(m, 0, nullptr));
        GetEnhMetaFileBits(m, static_cast<UINT>(b.size()), reinterpret_cast<BYTE*>(b.data()));
        return b;
    }();
    // nDescription counts characters while offDescription counts bytes, so character k lies 2 * k
    // bytes after the offset.
    std::u16string description;
    for (DWORD k = 0; k < h.nDescription; ++k)
        description.push_back(static_cast<char16_t>(
            readU16(reinterpret_cast<const BYTE*>(bytes.data()) + h.offDescription + 2 * k)));
    // The explicit length keeps zero characters inside the constant; built from the pointer alone,
    // the string would end at the first one.
    EXPECT_EQ(description, std::u16string(kRFMetafileDescription, 43));

    Canvas painted(kPictureWidth, kPictureHeight), played(kPictureWidth, kPictureHeight);
    paintWhole(painted);
    RECT all{0, 0, kPictureWidth, kPictureHeight};
    ASSERT_TRUE(PlayEnhMetaFile(played.dc, m, &all));
    // Checked apart from the pixels, because a skipped record that draws very little could stay
    // below the limit of the next line.
    EXPECT_EQ(GetMetafileSkippedRecords(m), 0u);
    // The picture has 438 * 105 = 45990 pixels, so at most 459 of them may differ.
    EXPECT_LT(difference(painted, played), 0.01);
}

TEST_F(MetafileExport, WindowsMetafileOfAReportWithoutAWindowHasThePlaceableHeader)
{
    RFReportRecord* r = compile(ordersSource(kRows));
    ASSERT_NE(r, nullptr);
    // No window exists to receive the save-as message, so the report is prepared for windowless
    // use and SaveAs is called on the object itself.
    RFWindowlessSetup setup{r, nullptr};
    rfPrepareWindowless(&setup);
    RFSaveAsArgs args = request(dir.wide("orders.wmf"), RF_SAVE_AS_WMF);
    EXPECT_EQ(r->object->SaveAs(&args), kRows);
    EXPECT_EQ(r->window, nullptr);
    // The report is gone before the file is read: everything checked below comes from the file
    // alone.
    rfDestroyReport(r);

    const std::string file = dir.read("orders.wmf");
    // More than the 18 bytes of a standard metafile header must follow the placeable one. Being an
    // ASSERT, it also protects the fixed offsets read below.
    ASSERT_GT(file.size(), kRFPlaceableHeaderSize + 18);
    const auto* b = reinterpret_cast<const BYTE*>(file.data());
    EXPECT_EQ(readU32(b), kRFPlaceableKey);
    EXPECT_EQ(readU16(b + 14), 1000);
    // The checksum is the XOR of the ten words in bytes 0 to 19; it is stored at byte 20 and takes
    // no part itself.
    uint16_t check = 0;
    for (int k = 0; k < 10; ++k)
        check ^= readU16(b + 2 * k);
    EXPECT_EQ(readU16(b + 20), check);
    // The box is the picture in .01 mm of the screen: about 26.5 a pixel.
    const int right = readI16(b + 10), bottom = readI16(b + 12);
    // At 96 pixels an inch a pixel is 2540 / 96 = 26.46 hundredths of a millimetre, so the 438
    // pixels come to about 11590 units.
    EXPECT_NEAR(right / double(kPictureWidth), 26.46, 0.3);
    EXPECT_NEAR(bottom / double(kPictureHeight), 26.46, 0.3);

    // The records play back, through the box onto the picture's pixels, as
    // the painter draws the report.
    const vx::gdi::MetafileOwner m(SetMetaFileBitsEx(
        static_cast<UINT>(file.size() - kRFPlaceableHeaderSize), b + kRFPlaceableHeaderSize));
    // The handle was made from the bytes behind the placeable header, since SetMetaFileBitsEx
    // expects data that begins with the standard header.
    ASSERT_NE(m.get(), nullptr);
    Canvas painted(kPictureWidth, kPictureHeight), played(kPictureWidth, kPictureHeight);
    paintWhole(painted);
    // The mapping mode has to come first, because the extent calls have no effect in MM_TEXT. The
    // extents then map the box onto the picture, about 26.5 units to a pixel.
    SetMapMode(played.dc, MM_ANISOTROPIC);
    SetWindowExtEx(played.dc, right, bottom, nullptr);
    SetViewportExtEx(played.dc, kPictureWidth, kPictureHeight, nullptr);
    ASSERT_TRUE(PlayMetaFile(played.dc, m));
    // GetPixel takes logical coordinates. Left in the scaled mode, the comparison would read x =
    // 437 near pixel 17.
    SetMapMode(played.dc, MM_TEXT);
    EXPECT_EQ(GetMetafileSkippedRecords(m), 0u);
    // Wider than the limit for the enhanced metafile: 5 percent allows up to 2299 differing
    // pixels.
    EXPECT_LT(difference(painted, played), 0.05);
}

TEST_F(MetafileExport, AReportTooTallForAMetafileIsRefusedAndKeepsItsView)
{
    // 1700 rows of 20 pixels are more than 32767 pixels.
    HWND w = open(ordersSource(1700), WS_VSCROLL, 300, 100);
    ASSERT_NE(w, nullptr);
    const std::vector<COLORREF> before = pictureOf(w, 300, 100);
    for (int32_t type : {RF_SAVE_AS_EMF, RF_SAVE_AS_WMF}) {
        // Written anew for each format, so that the second check does not depend on what the first
        // save left.
        dir.write("tall", "old");
        EXPECT_EQ(save(w, request(dir.wide("tall"), type)), RF_SAVE_AS_FAILED) << type;
        EXPECT_EQ(dir.read("tall"), "old") << type;
    }
    pump();
    EXPECT_EQ(pictureOf(w, 300, 100), before);
    // Extents of 0 ask for the computed size, here at least 1700 * 20 = 34000 pixels high, and the
    // answer is a null handle.
    EXPECT_EQ(rfRenderWindowEnhMetafile(w, 0, 0), nullptr);
    // A given extent replaces the computed one, which was too tall.
    const vx::gdi::EnhMetafileOwner part(rfRenderWindowEnhMetafile(w, 200, 300));
    EXPECT_NE(part.get(), nullptr);
    EXPECT_EQ(rfRenderWindowEnhMetafile(nullptr, 0, 0), nullptr);
}

TEST(PlaceableHeader, SidesAreClampedAndTheChecksumCoversTheWordsBeforeIt)
{
    // The box starts at 0, so right and bottom are the frame's width and height. In the second
    // case 40010 - 10 = 40000 is cut to 32767 while 520 - 20 stays 500; in the third the height is
    // 0 - 600, which also becomes 32767 and not 0.
    struct Case {
        RECTL frame;
        uint16_t right, bottom;
    } cases[] = {
        {{0, 0, 1000, 500}, 1000, 500}, {{10, 20, 40010, 520}, 32767, 500},
        {{0, 600, 100, 0}, 100, 32767},  // a negative height
    };
    for (const Case& c : cases) {
        const std::array<BYTE, kRFPlaceableHeaderSize> h = rfPlaceableHeader(c.frame);
        EXPECT_EQ(readU32(h.data()), kRFPlaceableKey);
        // The handle, the left and top of the box and the two reserved words.
        for (int at : {4, 6, 8, 16, 18})
            EXPECT_EQ(readU16(h.data() + at), 0) << at;
        EXPECT_EQ(readU16(h.data() + 10), c.right);
        EXPECT_EQ(readU16(h.data() + 12), c.bottom);
        EXPECT_EQ(readU16(h.data() + 14), 1000);
        // The words that are zero change nothing in an XOR, so only the two halves of the key, the
        // two sides and the 1000 remain.
        const uint16_t expected =
            (kRFPlaceableKey & 0xFFFF) ^ (kRFPlaceableKey >> 16) ^ c.right ^ c.bottom ^ 1000;
        EXPECT_EQ(readU16(h.data() + 20), expected);
    }
}

}  // namespace

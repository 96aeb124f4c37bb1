// Pictures as the painter draws them, on real pixels: a picture control, a
// button's picture, a computed field's bitmap(...) and tree node pictures
// load their files through the installed picture drawing; an untrusted
// report reads only what the host's resolver maps a name to.

#include <cstdint>
#include <string>

#include "engine/pictures/picture.h"
#include "engine/pictures/picture_drawing_service.h"
#include "tests/engine/layout/layout_fixture.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/windowless_paint.h"

namespace {

using layout_fixture::pixelReport;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

void put16(std::string& s, uint32_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// An 8 x 8 24-bit BMP: the left half red, the right half blue.
std::string halvesBmp()
{
    constexpr uint32_t kSide = 8, kStride = kSide * 3, kPixels = kStride * kSide;
    std::string s = "BM";
    put32(s, 54 + kPixels);
    put32(s, 0);
    put32(s, 54);
    put32(s, 40);
    put32(s, kSide);
    put32(s, kSide);
    put16(s, 1);
    put16(s, 24);
    for (int i = 0; i < 6; ++i)
        put32(s, 0);
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
            s += x < kSide / 2 ? std::string("\x00\x00\xFF", 3) : std::string("\xFF\x00\x00", 3);
    return s;
}

// Maps one name to one path.
class OneName final : public OsPictureResolver {
public:
    OneName(std::u16string name, std::u16string path)
        : name_(std::move(name)), path_(std::move(path))
    {
    }
    int32_t resolvePicture(const WCHAR* name, WCHAR* path, uint32_t capacity) override
    {
        if (name_ != name || path_.size() >= capacity)
            return -1;
        path_.copy(path, path_.size());
        path[path_.size()] = 0;
        return 0;
    }

private:
    std::u16string name_, path_;
};

class PictureDrawing : public layout_fixture::LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        folder.write("halves.bmp", halvesBmp());
        file = folder.wide("halves.bmp");
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        old = SelectObject(dc, bitmap);
    }
    void TearDown() override
    {
        rfSetPictureResolver(nullptr);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        if (untrusted)
            rfDestroyReport(untrusted);
        LayoutTest::TearDown();
    }
    void paint(RFReportRecord* r) { ASSERT_TRUE(rfPaintWindowless(r, dc, kWidth, kHeight, 0)); }
    COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
    int count(COLORREF c, int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += at(x, y) == c;
        return n;
    }
    static std::u16string pictureControl(const std::u16string& name)
    {
        return u"bitmap(band=header filename=\"" + name +
            u"\" x=\"10\" y=\"5\" height=\"20\" width=\"40\" border=\"0\" name=p_logo)\r\n";
    }

    static constexpr int kWidth = 200, kHeight = 160;
    ScratchDirectory folder{"vx-pictures"};
    std::u16string file;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    RFReportRecord* untrusted = nullptr;
};

TEST_F(PictureDrawing, ControlsDrawTheirPictureFilesStretchedToTheirRectangles)
{
    RFReportRecord* r = compile(pixelReport(2,
        pictureControl(file) + u"button(band=header text=\"\" filename=\"" + file +
            u"\" x=\"100\" y=\"4\" height=\"30\" width=\"60\" border=\"0\" name=b_go)\r\n" +
            u"compute(band=detail expression=\"bitmap('" + file +
            u"')\" x=\"10\" y=\"2\" height=\"16\" width=\"80\" name=c_pic)\r\n"));
    ASSERT_NE(r, nullptr);
    paint(r);
    // The picture control: red on the left 20 pixels, blue on the right.
    EXPECT_EQ(at(12, 7), kRed);
    EXPECT_EQ(at(28, 22), kRed);
    EXPECT_EQ(at(32, 7), kBlue);
    EXPECT_EQ(at(48, 22), kBlue);
    EXPECT_NE(at(52, 10), kBlue);
    // The button's picture lies inside its face.
    EXPECT_GT(count(kRed, 100, 4, 130, 34), 100);
    EXPECT_GT(count(kBlue, 130, 4, 160, 34), 100);
    // The computed field draws the picture on each row.
    EXPECT_EQ(at(20, 40 + 10), kRed);
    EXPECT_EQ(at(80, 40 + 10), kBlue);
    EXPECT_EQ(at(20, 60 + 10), kRed);
}

TEST_F(PictureDrawing, TreeNodesDrawTheirLevelsPictures)
{
    RFReportRecord* r = compile(pixelReport(4,
        u"group(level=1 header.height=20 trailer.height=0 by=(\"g\"))\r\n"
        u"tree(type=1 indent=20 showtreenodeicon=yes defaultexpandtolevel=2 level=("
        u"treenodeiconname=\"" +
            file + u"\"))\r\n"));
    ASSERT_NE(r, nullptr);
    paint(r);
    // Each group's node shows the 16 x 16 picture, half red and half blue,
    // centred on the top of its header (the first one's upper part lies
    // above the detail area).
    EXPECT_GT(count(kRed, 0, 40, 100, 60), 0);
    EXPECT_EQ(count(kRed, 0, 104, 100, 140), 8 * 16);
    EXPECT_EQ(count(kBlue, 0, 104, 100, 140), 8 * 16);
}

TEST_F(PictureDrawing, UntrustedReportsReadOnlyWhatTheResolverMaps)
{
    WCHAR error[256] = {};
    const std::u16string source = pixelReport(1,
        pictureControl(file) +
            u"bitmap(band=header filename=\"logo.bmp\" x=\"100\" y=\"5\" height=\"20\" "
            u"width=\"40\" border=\"0\" name=p_named)\r\n");
    untrusted = rfCompile(source.c_str(), error, nullptr, 0);
    ASSERT_NE(untrusted, nullptr);
    RFWindowlessSetup setup{untrusted, nullptr};
    rfPrepareWindowless(&setup);
    paint(untrusted);
    EXPECT_EQ(count(kRed, 0, 0, kWidth, 40), 0);  // neither the path nor the name is read
    OneName resolver(u"logo.bmp", file);
    rfSetPictureResolver(&resolver);
    paint(untrusted);
    EXPECT_EQ(count(kRed, 0, 0, 100, 40), 0);  // the report's own path still is not
    EXPECT_EQ(at(105, 10), kRed);
    EXPECT_EQ(at(135, 10), kBlue);
}

}  // namespace

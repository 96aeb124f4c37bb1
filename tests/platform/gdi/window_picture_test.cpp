// Window device contexts and window pictures: a child draws into its
// top-level window's picture at its place, clipped to its client area, and
// the window with its children is written as a PNG file.

#include <cstdio>
#include <string>

#include <cairo.h>
#include <unistd.h>

#include "platform/display/system_metrics.h"
#include "platform/window/window.h"
#include "tests/platform/gdi/gdi_fixture.h"
#include "tests/support/test_window_class.h"

namespace {

class WindowPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        testWindowClass(u"VxGdiTestWindow");
        parent = CreateWindowExW(0, u"VxGdiTestWindow", u"Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
            100, 50, 300, 200, nullptr, nullptr, nullptr, nullptr);
        child = CreateWindowExW(0, u"VxGdiTestWindow", u"Child", WS_CHILD | WS_VISIBLE, 10, 20, 120,
            60, parent, nullptr, nullptr, nullptr);
        ASSERT_TRUE(parent && child);
        RECT wr;
        GetWindowRect(parent, &wr);
        POINT client{0, 0};
        ClientToScreen(parent, &client);
        clientX = client.x - wr.left;
        clientY = client.y - wr.top;
        path = ::testing::TempDir() + "gdi_window_" + std::to_string(getpid()) + ".png";
    }
    void TearDown() override
    {
        if (IsWindow(parent))
            DestroyWindow(parent);
        std::remove(path.c_str());
    }
    void fill(HWND w, COLORREF c, RECT r)
    {
        HDC dc = GetDC(w);
        HBRUSH b = CreateSolidBrush(c);
        FillRect(dc, &r, b);
        DeleteObject(b);
        ReleaseDC(w, dc);
    }
    // A pixel of the written picture, window coordinates.
    static COLORREF pixel(cairo_surface_t* s, int x, int y)
    {
        auto* row = reinterpret_cast<const uint32_t*>(
            cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
        uint32_t p = row[x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }

    HWND parent = nullptr, child = nullptr;
    int clientX = 0, clientY = 0;
    std::string path;
};

TEST_F(WindowPicture, ChildDrawsIntoItsPlaceAndThePictureIsWritten)
{
    fill(parent, RGB(255, 255, 255), {0, 0, 1000, 1000});
    // The child fills far beyond its client area: only its 120 x 60 pixels change.
    fill(child, RGB(255, 0, 0), {-50, -50, 1000, 1000});

    HDC dc = GetDC(child);
    EXPECT_EQ(WindowFromDC(dc), child);
    SetBkMode(dc, TRANSPARENT);
    HFONT f = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
    SelectObject(dc, f);
    SIZE extent;
    GetTextExtentPoint32W(dc, u"Child", 5, &extent);
    TextOutW(dc, 5, 5, u"Child", 5);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 120, 0), CLR_INVALID);  // outside the child's client area
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    ReleaseDC(child, dc);

    ASSERT_TRUE(WriteWindowPng(parent, path.c_str()));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 300);
    EXPECT_EQ(cairo_image_surface_get_height(png), 200);
    int cx = clientX + 10, cy = clientY + 20;  // the child's corner in the picture
    EXPECT_EQ(pixel(png, cx, cy), RGB(255, 0, 0));
    EXPECT_EQ(pixel(png, cx + 119, cy + 59), RGB(255, 0, 0));
    EXPECT_EQ(pixel(png, cx + 120, cy + 59), RGB(255, 255, 255));
    EXPECT_EQ(pixel(png, cx + 119, cy + 60), RGB(255, 255, 255));
    EXPECT_EQ(pixel(png, cx - 1, cy), RGB(255, 255, 255));
    // The text's ink lies within its measured extent.
    int left = 1000, right = -1;
    for (int y = cy + 5; y < cy + 5 + extent.cy; ++y)
        for (int x = cx; x < cx + 120; ++x)
            if (pixel(png, x, y) != RGB(255, 0, 0)) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
    EXPECT_GE(left, cx + 5);
    EXPECT_LE(right, cx + 5 + extent.cx);
    EXPECT_GT(right - left, extent.cx * 3 / 4);
    cairo_surface_destroy(png);

    // The child alone is its part of the picture.
    ASSERT_TRUE(WriteWindowPng(child, path.c_str()));
    png = cairo_image_surface_create_from_png(path.c_str());
    EXPECT_EQ(cairo_image_surface_get_width(png), 120);
    EXPECT_EQ(pixel(png, 0, 0), RGB(255, 0, 0));
    cairo_surface_destroy(png);
}

TEST_F(WindowPicture, HiddenResizedAndClippedWindows)
{
    fill(parent, RGB(255, 255, 255), {0, 0, 1000, 1000});
    ShowWindow(child, SW_HIDE);
    fill(child, RGB(0, 0, 255), {0, 0, 1000, 1000});
    HDC dc = GetDC(parent);
    EXPECT_EQ(GetPixel(dc, 15, 25), RGB(255, 255, 255));  // a hidden window draws nothing

    // The picture grows with the window and keeps what was drawn.
    fill(parent, RGB(0, 255, 0), {0, 0, 5, 5});
    ReleaseDC(parent, dc);
    MoveWindow(parent, 100, 50, 400, 260, FALSE);
    dc = GetDC(parent);
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 255, 0));
    RECT client;
    GetClientRect(parent, &client);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), GetSystemMetrics(SM_CXSCREEN));
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(box.right, client.right);
    EXPECT_EQ(box.bottom, client.bottom);
    ReleaseDC(parent, dc);

    // A child reaching past its parent's client area is cut at its edge.
    ShowWindow(child, SW_SHOW);
    MoveWindow(child, client.right - 20, 0, 100, 30, FALSE);
    fill(child, RGB(0, 0, 255), {0, 0, 100, 30});
    dc = GetDC(child);
    EXPECT_EQ(GetPixel(dc, 19, 5), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 20, 5), CLR_INVALID);
    ReleaseDC(child, dc);

    // Bad handles.
    EXPECT_FALSE(WriteWindowPng(nullptr, path.c_str()));
    DestroyWindow(parent);
    EXPECT_EQ(GetDC(child), nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, nullptr), 0);
}

}  // namespace

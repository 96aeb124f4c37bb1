// Painting through the message queue: WM_ERASEBKGND fills with the class
// brush, WM_PAINT draws only into what needs painting, and the result is
// the window's picture.

#include "platform/window/paint.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/window/system_metrics.h"

namespace {

COLORREF childFill = RGB(0, 0, 255);
RECT lastPaint{};
int paints = 0;

LRESULT CALLBACK childProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        lastPaint = ps.rcPaint;
        ++paints;
        // Fills everything; only what needs painting changes.
        RECT all{0, 0, 1000, 1000};
        HBRUSH b = CreateSolidBrush(childFill);
        FillRect(dc, &all, b);
        DeleteObject(b);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

COLORREF at(HWND w, int x, int y)
{
    HDC dc = GetDC(w);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(w, dc);
    return c;
}

TEST(Painting, EraseAndPaintGoThroughTheQueueIntoTheWindowPicture)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = u"VxPaintParent";
    ASSERT_NE(RegisterClassW(&wc), 0);
    wc.lpfnWndProc = childProc;
    wc.hbrBackground = nullptr;
    wc.lpszClassName = u"VxPaintChild";
    ASSERT_NE(RegisterClassW(&wc), 0);

    HWND parent = CreateWindowExW(0, u"VxPaintParent", u"Picture", WS_POPUP | WS_VISIBLE, 10, 10, 200, 150,
                                  nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExW(0, u"VxPaintChild", nullptr, WS_CHILD | WS_VISIBLE, 20, 30, 100, 60, parent,
                                 nullptr, nullptr, nullptr);
    pump();
    EXPECT_EQ(at(parent, 5, 5), GetSysColor(COLOR_WINDOW)) << "erased with the class brush";
    EXPECT_EQ(at(child, 50, 30), RGB(0, 0, 255));
    EXPECT_EQ(at(parent, 20 + 50, 30 + 30), RGB(0, 0, 255)) << "the child paints at its place";
    RECT r;
    EXPECT_FALSE(GetUpdateRect(child, &r, FALSE));

    // Only the invalidated part is painted again.
    childFill = RGB(0, 255, 0);
    RECT part{10, 10, 30, 20};
    InvalidateRect(child, &part, FALSE);
    pump();
    EXPECT_TRUE(EqualRect(&lastPaint, &part));
    EXPECT_EQ(at(child, 15, 15), RGB(0, 255, 0));
    EXPECT_EQ(at(child, 50, 30), RGB(0, 0, 255)) << "outside the update the old picture stays";

    // UpdateWindow paints at once, without the queue.
    int before = paints;
    InvalidateRect(child, nullptr, FALSE);
    UpdateWindow(child);
    EXPECT_EQ(paints, before + 1);
    EXPECT_EQ(at(child, 50, 30), RGB(0, 255, 0));

    std::string path = ::testing::TempDir() + "window_paint.png";
    ASSERT_TRUE(WriteWindowPng(parent, path.c_str()));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char magic[4] = {};
    EXPECT_EQ(std::fread(magic, 1, 4, f), 4u);
    std::fclose(f);
    EXPECT_EQ(magic[1], 'P');
    std::remove(path.c_str());
    DestroyWindow(parent);
}

}  // namespace

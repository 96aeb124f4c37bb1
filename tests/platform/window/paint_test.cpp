// Painting through the message queue: WM_ERASEBKGND fills with the class
// brush, WM_PAINT draws only into what needs painting, and the result is
// the window's picture.

#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/dialog.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/scroll_bar.h"
#include "tests/support/test_window_class.h"

namespace {

// The colour of the child's next paint. Changing it tells freshly painted pixels from ones left by
// an earlier paint.
COLORREF g_childFill = RGB(0, 0, 255);
RECT g_lastPaint{};
int g_paints = 0;

LRESULT CALLBACK childProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint validates the update region. Without it WM_PAINT would keep coming and pump()
        // would never end.
        HDC dc = BeginPaint(hwnd, &ps);
        g_lastPaint = ps.rcPaint;
        ++g_paints;
        // Fills everything; only what needs painting changes.
        RECT all{0, 0, 1000, 1000};
        HBRUSH b = CreateSolidBrush(g_childFill);
        FillRect(dc, &all, b);
        DeleteObject(b);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Handles messages until the queue is empty. WM_PAINT comes after other messages, so on return the
// windows have been erased and painted.
void pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

// Reads one pixel in client coordinates from what is already drawn; nothing is painted here, so
// pump() or UpdateWindow has to run first.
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
    // A class brush may be a system colour's index plus one; the one keeps index 0 apart from a
    // null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = u"VxPaintParent";
    ASSERT_NE(RegisterClassW(&wc), 0);
    wc.lpfnWndProc = childProc;
    // The child has no class brush, so its pixels can come only from childProc.
    wc.hbrBackground = nullptr;
    wc.lpszClassName = u"VxPaintChild";
    ASSERT_NE(RegisterClassW(&wc), 0);

    HWND parent = CreateWindowExW(0, u"VxPaintParent", u"Picture", WS_POPUP | WS_VISIBLE, 10, 10,
        200, 150, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExW(0, u"VxPaintChild", nullptr, WS_CHILD | WS_VISIBLE, 20, 30, 100,
        60, parent, nullptr, nullptr, nullptr);
    pump();
    EXPECT_EQ(at(parent, 5, 5), GetSysColor(COLOR_WINDOW)) << "erased with the class brush";
    EXPECT_EQ(at(child, 50, 30), RGB(0, 0, 255));
    EXPECT_EQ(at(parent, 20 + 50, 30 + 30), RGB(0, 0, 255)) << "the child g_paints at its place";
    RECT r;
    EXPECT_FALSE(GetUpdateRect(child, &r, FALSE));

    // Only the invalidated part is painted again.
    g_childFill = RGB(0, 255, 0);
    // Right and bottom are exclusive: columns 10 to 29 and rows 10 to 19. So (15, 15) turns green
    // and (50, 30) stays blue.
    RECT part{10, 10, 30, 20};
    InvalidateRect(child, &part, FALSE);
    pump();
    EXPECT_TRUE(EqualRect(&g_lastPaint, &part));
    EXPECT_EQ(at(child, 15, 15), RGB(0, 255, 0));
    EXPECT_EQ(at(child, 50, 30), RGB(0, 0, 255)) << "outside the update the old picture stays";

    // UpdateWindow paints at once, without the queue.
    int before = g_paints;
    InvalidateRect(child, nullptr, FALSE);
    UpdateWindow(child);
    EXPECT_EQ(g_paints, before + 1);
    EXPECT_EQ(at(child, 50, 30), RGB(0, 255, 0));

    std::string path = ::testing::TempDir() + "window_paint_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(WriteWindowPng(parent, path.c_str()));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char magic[4] = {};
    EXPECT_EQ(std::fread(magic, 1, 4, f), 4u);
    std::fclose(f);
    // A PNG starts with a non-ASCII byte followed by the letters PNG, so P is at index 1.
    EXPECT_EQ(magic[1], 'P');
    std::remove(path.c_str());
    DestroyWindow(parent);
}

}  // namespace

namespace {

TEST(Painting, ADialogDrawsItsControls)
{
    HWND dlg = CreateDialogParamW(
        nullptr, MAKEINTRESOURCEW(1001), nullptr,
        [](HWND d, UINT msg, WPARAM, LPARAM) -> INT_PTR {
            // Fills the list during creation, before the dialog is shown, so the first paint
            // already has a row.
            if (msg == WM_INITDIALOG)
                SendDlgItemMessageW(d, 100, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Laser"));
            return FALSE;
        },
        0);
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOW);
    pump();
    HWND ok = GetDlgItem(dlg, IDOK);
    HWND list = GetDlgItem(dlg, 100);
    ASSERT_TRUE(ok && list);
    EXPECT_NE(SendMessageW(ok, WM_GETFONT, 0, 0), 0) << "the template's font";
    RECT r;
    GetClientRect(ok, &r);
    EXPECT_EQ(at(ok, 3, r.bottom - 4), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(at(ok, 0, 0), GetSysColor(COLOR_WINDOWFRAME)) << "the default button's frame";
    GetClientRect(list, &r);
    // The list has one row only, so its bottom is empty background.
    EXPECT_EQ(at(list, r.right - 2, r.bottom - 2), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(at(dlg, 1, 1), GetSysColor(COLOR_BTNFACE)) << "the dialog's background";
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    // UpdateWindow draws the selection without another pump(). The pixel read next lies in the
    // first row, near the right edge, past the short text.
    UpdateWindow(list);
    EXPECT_EQ(at(list, r.right - 2, 2), GetSysColor(COLOR_HIGHLIGHT));
    DestroyWindow(dlg);
}

}  // namespace

namespace {

TEST(Painting, ScrollWindowMovesThePixelsAndTheChildren)
{
    testWindowClass(u"VxScrolled");
    HWND w = CreateWindowExW(0, u"VxScrolled", nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 100, 60,
        nullptr, nullptr, nullptr, nullptr);
    // Without WS_VISIBLE, so it draws nothing over the colours; only its position matters.
    HWND inner = CreateWindowExW(
        0, u"VxScrolled", nullptr, WS_CHILD, 70, 20, 10, 10, w, nullptr, nullptr, nullptr);
    // Gets the first erase and paint out of the way, or they would cover the bands and leave more
    // than the uncovered strip to update.
    pump();
    HDC dc = GetDC(w);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT top{0, 0, 100, 30}, bottom{0, 30, 100, 60};
    FillRect(dc, &top, red);
    FillRect(dc, &bottom, blue);
    ReleaseDC(w, dc);
    DeleteObject(red);
    DeleteObject(blue);

    // Red held rows 0 to 29 and blue 30 to 59; ten up, blue starts at 20. Rows 50 to 59 have no
    // source and are left to be painted.
    ASSERT_TRUE(ScrollWindow(w, 0, -10, nullptr, nullptr));
    EXPECT_EQ(at(w, 5, 15), RGB(255, 0, 0));
    EXPECT_EQ(at(w, 5, 25), RGB(0, 0, 255)) << "blue moved up by 10";
    RECT update;
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
    RECT uncovered{0, 50, 100, 60};
    EXPECT_TRUE(EqualRect(&update, &uncovered));
    RECT r;
    GetWindowRect(inner, &r);
    EXPECT_EQ(r.top, 10) << "the child moves along";

    // A rectangle scrolls alone; the children stay.
    RECT part{0, 0, 50, 60};
    ScrollWindow(w, 5, 0, &part, &part);
    GetWindowRect(inner, &r);
    EXPECT_EQ(r.top, 10);
    DestroyWindow(w);
}

}  // namespace

namespace {

TEST(Painting, TheFrameShowsBorderCaptionAndScrollBars)
{
    testWindowClass(u"VxFramed");
    HWND w =
        CreateWindowExW(0, u"VxFramed", u"Title", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 0,
            0, 200, 150, nullptr, nullptr, nullptr, nullptr);
    // Range 0 to 99 with a page of 10 and position 0: a short thumb at the top leaves most of the
    // track bare.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    pump();
    // A window DC starts at the window's corner and includes the frame, which GetDC leaves out.
    HDC dc = GetWindowDC(w);
    RECT client;
    GetClientRect(w, &client);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    RECT wr;
    GetWindowRect(w, &wr);
    // The client's top right corner in window coordinates, which is where the vertical scroll bar
    // begins.
    int x = origin.x - wr.left + client.right, y = origin.y - wr.top;
    EXPECT_EQ(GetPixel(dc, x + 3, y + 3), GetSysColor(COLOR_BTNFACE)) << "the up arrow's face";
    EXPECT_EQ(GetPixel(dc, x + 8, y + 40), GetSysColor(COLOR_SCROLLBAR)) << "the track";
    EXPECT_EQ(GetPixel(dc, 100, 10), GetSysColor(COLOR_ACTIVECAPTION)) << "shown, so active";
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    ReleaseDC(w, dc);
    DestroyWindow(w);
}

TEST(Painting, AScrollBarControlDrawsItsThumbAtItsPosition)
{
    HWND bar = CreateWindowExW(0, u"SCROLLBAR", nullptr, WS_POPUP | WS_VISIBLE | SBS_VERT, 0, 0, 20,
        100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(bar, nullptr);
    // A page of half the range: a thumb of half the track, at its far end.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 9, 5, 5, 0};
    // Ten units with a page of 5 make 5 the last position: 9 - 5 + 1. Arrows of equal size at both
    // ends leave the middle of the track at 50 of 100, where the thumb starts.
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    pump();
    EXPECT_EQ(at(bar, 10, 49), GetSysColor(COLOR_SCROLLBAR)) << "the track";
    EXPECT_EQ(at(bar, 10, 50), GetSysColor(COLOR_BTNHIGHLIGHT)) << "the thumb's raised top";
    EXPECT_EQ(at(bar, 10, 99), GetSysColor(COLOR_3DDKSHADOW)) << "the thumb's bottom";
    DestroyWindow(bar);
}

}  // namespace

/*
 * Copies a rectangle of a device context into a bitmap, reads that as a DIB of at most 16 colours,
 * greys the colour table and copies the result back over the same rectangle. The device context is
 * written only by the last step, so an earlier failure leaves the area as it was.
 */
#include "engine/pictures/gray_out_area.h"

#include <vector>

#include "engine/pictures/dib_bitmap.h"
#include "platform/gdi/gdi_owners.h"

void osGrayOutArea(MemContext*, RFReportRecord*, HDC dc, int left, int top, int right, int bottom)
{
    const int width = right - left, height = bottom - top;
    if (!dc || width <= 0 || height <= 0)
        return;
    vx::gdi::MemoryDc memory(CreateCompatibleDC(dc));
    vx::gdi::GdiObject<HBITMAP> copy(CreateCompatibleBitmap(dc, width, height));
    BITMAP bm{};
    if (!memory || !copy || !GetObjectW(copy, sizeof bm, &bm))
        return;
    {
        // GetDIBits and SetDIBits need the bitmap to be selected into no device context, so this
        // block ends the selection before they run.
        vx::gdi::Selection selected(memory, copy);
        BitBlt(memory, 0, 0, width, height, dc, left, top, SRCCOPY);
    }
    // A monochrome screen keeps its two colours; any other reads as 16.
    const WORD depth = bm.bmBitsPixel < 2 ? 1 : 4;
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[16];
    } info{};
    info.header = {sizeof(BITMAPINFOHEADER), width, height, 1, depth, BI_RGB, 0, 0, 0, 0, 0};
    const size_t stride = osDibStride(width, depth);
    if (stride == 0)
        return;
    std::vector<BYTE> bits(stride * static_cast<size_t>(height));
    auto* header = reinterpret_cast<BITMAPINFO*>(&info);
    vx::gdi::ScreenDc screen(GetDC(nullptr));
    if (GetDIBits(screen, copy, 0, static_cast<UINT>(height), bits.data(), header,
            DIB_RGB_COLORS) != height)
        return;
    for (RGBQUAD& c : info.colors) {
        // The weights sum to 100: white gives 25500 / 1600 = 15, hence 240, and black gives 90.
        const int grey = (c.rgbBlue * 11 + c.rgbRed * 30 + c.rgbGreen * 59) / 1600 * 10 + 90;
        c.rgbRed = c.rgbGreen = c.rgbBlue = static_cast<BYTE>(grey);
    }
    SetDIBits(screen, copy, 0, static_cast<UINT>(height), bits.data(), header, DIB_RGB_COLORS);
    vx::gdi::Selection selected(memory, copy);
    BitBlt(dc, left, top, width, height, memory, 0, 0, SRCCOPY);
}

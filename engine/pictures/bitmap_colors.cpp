// Recolouring bitmaps through the colour table of a DIB rendition, read with
// GetDIBits on the screen's DC and written back with SetDIBits, so that the
// bitmap's handle stays the same; probing the colours a bitmap holds.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/pictures/dib_bitmap.h"
#include "engine/pictures/transparent_bitmap.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"

namespace {

// A DIB rendition of a bitmap at one depth with its colour table.
struct Rendition {
    // The room is reserved at every depth, because GetDIBits writes the colour table behind the
    // header: 40 + 256 * 4 = 1064 bytes.
    std::vector<BYTE> info;  // BITMAPINFO with room for 256 colours
    std::vector<BYTE> bits;
    int height = 0;

    BITMAPINFO* header() { return reinterpret_cast<BITMAPINFO*>(info.data()); }
};

// Succeeds only when every row was read, so callers do not write back a partly filled buffer. The
// positive height asks for rows from the bottom up.
bool readRendition(HBITMAP bitmap, int depth, Rendition& r)
{
    BITMAP bm{};
    if (!GetObjectW(bitmap, sizeof bm, &bm))
        return false;
    r.info.assign(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    BITMAPINFOHEADER& h = r.header()->bmiHeader;
    h = {sizeof(BITMAPINFOHEADER), bm.bmWidth, bm.bmHeight, 1, static_cast<WORD>(depth), BI_RGB, 0,
        0, 0, 0, 0};
    r.height = bm.bmHeight;
    r.bits.assign(osDibStride(bm.bmWidth, depth) * static_cast<size_t>(bm.bmHeight), 0);
    vx::gdi::ScreenDc screen(GetDC(nullptr));
    return GetDIBits(screen, bitmap, 0, static_cast<UINT>(r.height), r.bits.data(), r.header(),
               DIB_RGB_COLORS) == r.height;
}

void writeRendition(HBITMAP bitmap, Rendition& r)
{
    vx::gdi::ScreenDc screen(GetDC(nullptr));
    SetDIBits(
        screen, bitmap, 0, static_cast<UINT>(r.height), r.bits.data(), r.header(), DIB_RGB_COLORS);
}

// RGBQUAD stores blue first, while COLORREF has red in its lowest byte, so the channels are placed
// one by one.
RGBQUAD quadOf(COLORREF c) { return {GetBValue(c), GetGValue(c), GetRValue(c), 0}; }

// A 32-bit top-down DIB section (rows from the top) with the bitmap's pixels; null when none
// could be made.
HBITMAP copy32(HBITMAP bitmap, uint32_t** pixels, int* width, int* height)
{
    BITMAP bm{};
    if (!GetObjectW(bitmap, sizeof bm, &bm))
        return nullptr;
    BITMAPINFO info{};
    // The negative height is what makes the rows run from the top.
    info.bmiHeader = {
        sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    vx::gdi::ScreenDc screen(GetDC(nullptr));
    HBITMAP copy = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!copy)
        return nullptr;
    vx::gdi::MemoryDc from(CreateCompatibleDC(screen)), to(CreateCompatibleDC(screen));
    {
        // The inner scope ends both selections before the copy is returned; a bitmap can be
        // selected into only one DC at a time, and osReplaceColorDib may select it into another.
        vx::gdi::Selection a(from, bitmap), b(to, copy);
        BitBlt(to, 0, 0, bm.bmWidth, bm.bmHeight, from, 0, 0, SRCCOPY);
    }
    *pixels = static_cast<uint32_t*>(bits);
    *width = bm.bmWidth;
    *height = bm.bmHeight;
    return copy;
}

}  // namespace

void osSetBitmapColor(MemContext*, MemSubPool*, HBITMAP bitmap, int index, COLORREF color)
{
    Rendition r;
    // A 4-bit table has 16 entries, hence the limit on the index.
    if (index < 0 || index >= 16 || !readRendition(bitmap, 4, r))
        return;
    r.header()->bmiColors[index] = quadOf(color);
    writeRendition(bitmap, r);
}

void osSetBitmapColorToSysColor(
    MemContext* context, MemSubPool* owner, HBITMAP bitmap, int index, int sysColor)
{
    osSetBitmapColor(context, owner, bitmap, index, GetSysColor(sysColor));
}

void osReplaceBitmapColors(
    MemContext*, MemSubPool*, HBITMAP bitmap, const COLORREF* from, const COLORREF* to, int count)
{
    Rendition r;
    if (!from || !to || count <= 0 || !readRendition(bitmap, 8, r))
        return;
    RGBQUAD* colors = r.header()->bmiColors;
    bool changed[256] = {};
    for (int i = 0; i < 256; ++i) {
        // The entry is read again for each pair, so replacements chain: with A to B followed by B
        // to C, an entry A ends as C.
        for (int k = 0; k < count; ++k) {
            // Each colour is compared as its four bytes: red, green, blue, fourth.
            const COLORREF entry = RGB(colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue) |
                (static_cast<COLORREF>(colors[i].rgbReserved) << 24);
            if (entry == from[k]) {
                colors[i] = quadOf(to[k]);
                changed[i] = true;
            }
        }
    }
    // The pixels are written back only when one of them takes a new colour:
    // a bitmap of more colours than the rendition holds would otherwise lose
    // them to the 256-colour table.
    const int width = r.header()->bmiHeader.biWidth;
    const size_t stride = osDibStride(width, 8);
    // Each pixel byte is an index into the table, so a changed entry that no pixel uses does not
    // cause a write.
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < width; ++x)
            if (changed[r.bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x)]]) {
                writeRendition(bitmap, r);
                return;
            }
}

void osRecolor3DBitmap(MemContext* context, MemSubPool* owner, HBITMAP bitmap)
{
    // Three fixed greys stand for shadow, face and highlight, and take the current system colours
    // for those roles.
    const COLORREF from[3] = {RGB(0x80, 0x80, 0x80), RGB(0xC0, 0xC0, 0xC0), RGB(0xDF, 0xDF, 0xDF)};
    const COLORREF to[3] = {
        GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNHIGHLIGHT)};
    osReplaceBitmapColors(context, owner, bitmap, from, to, 3);
}

// The bitmap supplies only its dimensions. An 8-bit section of that size gets a table filled with
// the colour, and the first pixel's entry is read back from it. The colour comes back unchanged if
// the section cannot be made.
COLORREF osMatchBitmapColor(MemContext*, MemSubPool*, HBITMAP bitmap, COLORREF color)
{
    BITMAP bm{};
    if (!GetObjectW(bitmap, sizeof bm, &bm))
        return color;
    std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    info->bmiHeader = {
        sizeof(BITMAPINFOHEADER), bm.bmWidth, bm.bmHeight, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
    for (int i = 0; i < 256; ++i)
        info->bmiColors[i] = quadOf(color);
    vx::gdi::ScreenDc screen(GetDC(nullptr));
    void* bits = nullptr;
    vx::gdi::GdiObject<HBITMAP> copy(
        CreateDIBSection(screen, info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!copy)
        return color;
    std::vector<BYTE> pixels(osDibStride(bm.bmWidth, 8) * static_cast<size_t>(bm.bmHeight), 0);
    SetDIBits(screen, copy, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), info, DIB_RGB_COLORS);
    std::vector<BYTE> back(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* out = reinterpret_cast<BITMAPINFO*>(back.data());
    out->bmiHeader = info->bmiHeader;
    GetDIBits(screen, copy, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), out, DIB_RGB_COLORS);
    const RGBQUAD& q = out->bmiColors[pixels.empty() ? 0 : pixels[0]];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// On success the passed bitmap is taken over and the caller owns the returned copy; on null the
// passed bitmap is still the caller's.
HBITMAP osReplaceColorDib(HBITMAP bitmap, COLORREF from, COLORREF to, HDC dc)
{
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    HBITMAP copy = copy32(bitmap, &pixels, &width, &height);
    if (!copy)
        return nullptr;
    const vx::gdi::GdiObject<HBITMAP> replaced(bitmap);
    // Pixels hold red in the high byte, COLORREF in the low one: RGB(0x12, 0x34, 0x56) is 0x563412
    // as a COLORREF and 0x123456 as a pixel.
    const uint32_t was = (GetRValue(from) << 16) | (GetGValue(from) << 8) | GetBValue(from);
    const uint32_t now = (GetRValue(to) << 16) | (GetGValue(to) << 8) | GetBValue(to);
    // GDI may batch the copy's BitBlt, so it must be flushed before the section's memory is
    // touched directly.
    GdiFlush();
    // The fourth byte is ignored in the comparison and becomes 0 in replaced pixels.
    for (size_t i = 0, n = static_cast<size_t>(width) * static_cast<size_t>(height); i < n; ++i)
        if ((pixels[i] & 0xFFFFFF) == was)
            pixels[i] = now;
    // Selecting the copy pushes out whatever bitmap the DC held, before `replaced` goes out of
    // scope.
    if (dc)
        SelectObject(dc, copy);
    return copy;
}

// Returns the colour as 0xRRGGBB, not as a COLORREF, and takes over the bitmap once the copy
// exists. The 0 for a failed copy equals black.
uint32_t osFirstPixelColor(HBITMAP bitmap)
{
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    vx::gdi::GdiObject<HBITMAP> copy(copy32(bitmap, &pixels, &width, &height));
    if (!copy)
        return 0;
    const vx::gdi::GdiObject<HBITMAP> read(bitmap);
    GdiFlush();
    // First means first in bottom-up order, the left pixel of the lowest row: in a top-down copy
    // of 10 by 4 that is index 3 * 10 = 30.
    const uint32_t first =
        pixels[static_cast<size_t>(height - 1) * static_cast<size_t>(width)] & 0xFFFFFF;
    return first;
}

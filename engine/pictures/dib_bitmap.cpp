/*
 * Works out where the parts of a DIB lie and turns it into GDI objects. osSetPictureDib joins the
 * steps: it builds a palette from the colour table, makes the device bitmap through it, then
 * stores both in the picture. The table is located from biSize and biCompression, so the header
 * must be filled in before osDibColors is called.
 */
#include "engine/pictures/dib_bitmap.h"

#include <cstdlib>
#include <vector>

#include "platform/gdi/gdi_owners.h"

size_t osDibStride(int64_t width, int bitCount)
{
    if (width <= 0 || bitCount <= 0)
        return 0;
    // Rounds the row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // is 4, so 16 bytes.
    const int64_t stride = (width * bitCount + 31) / 32 * 4;
    return stride > 0x7FFFFFFF ? 0 : static_cast<size_t>(stride);
}

RGBQUAD* osDibColors(BITMAPINFO* info)
{
    auto* at = reinterpret_cast<BYTE*>(info) + info->bmiHeader.biSize;
    if (info->bmiHeader.biCompression == BI_BITFIELDS)
        at += 3 * sizeof(DWORD);
    return reinterpret_cast<RGBQUAD*>(at);
}

const RGBQUAD* osDibColors(const BITMAPINFO* info)
{
    return osDibColors(const_cast<BITMAPINFO*>(info));
}

uint16_t osDibColorCount(const BITMAPINFOHEADER* header)
{
    int bits = header->biBitCount;
    // A 12-byte core header has no biClrUsed field, so its count comes from the depth alone.
    if (header->biSize != 12 && header->biClrUsed != 0)
        return static_cast<uint16_t>(header->biClrUsed);
    // Palettes belong to the 1, 4 and 8 bit formats: a colour for each value.
    if (bits == 1 || bits == 4 || bits == 8)
        return static_cast<uint16_t>(1u << bits);
    return 0;
}

HPALETTE osCreateDibPalette(MemContext*, MemSubPool*, const BITMAPINFO* info)
{
    if (!info || info->bmiHeader.biSize != sizeof(BITMAPINFOHEADER))
        return nullptr;
    const uint16_t count = osDibColorCount(&info->bmiHeader);
    std::vector<BYTE> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = 0x300;
    if (count > 0) {
        const RGBQUAD* colors = osDibColors(info);
        palette->palNumEntries = count > 256 ? 256 : count;
        for (int i = 0; i < palette->palNumEntries; ++i)
            palette->palPalEntry[i] = {colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 0};
    } else if (info->bmiHeader.biBitCount == 24) {
        // A 3-3-2 colour cube for true-colour pictures on palette devices.
        palette->palNumEntries = 256;
        // Red changes fastest, then green, then blue: entry 255 is 224, 224, 192.
        for (int i = 0; i < 256; ++i)
            palette->palPalEntry[i] = {static_cast<BYTE>(32 * (i % 8)),
                static_cast<BYTE>(32 * ((i / 8) % 8)), static_cast<BYTE>(64 * (i / 64)), 0};
    } else {
        return nullptr;
    }
    return CreatePalette(palette);
}

HBITMAP osDibToBitmap(HDC dc, const BITMAPINFO* info, const void* bits, HPALETTE palette)
{
    vx::gdi::ScreenDc screen;
    if (!dc || GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE) {
        screen.reset(GetDC(nullptr));
        dc = screen;
    }
    HPALETTE old = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
    // The palette must be realised before CreateDIBitmap, which converts the pixels to the colours
    // of the DC.
    if (palette)
        RealizePalette(dc);
    HBITMAP bitmap = CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
    // The old palette goes back because the DC may be the caller's, and a palette should not be
    // deleted while selected.
    if (palette)
        SelectPalette(dc, old, FALSE);
    return bitmap;
}

bool osSetPictureDib(OsPicture* picture, HDC dc, OsBlock header, OsBlock bits)
{
    const auto* info = header.as<BITMAPINFO>();
    vx::gdi::GdiObject<HPALETTE> palette(
        osCreateDibPalette(picture->context, picture->owner, info));
    HBITMAP bitmap = osDibToBitmap(dc, info, bits.get(), palette);
    // Nothing in the picture has changed yet, so a failure keeps its earlier bitmap, palette and
    // size.
    if (!bitmap)
        return false;
    picture->bitmap.reset(bitmap);
    picture->palette = std::move(palette);
    picture->width = info->bmiHeader.biWidth;
    // A top-down DIB has a negative height; the picture stores the number of rows.
    picture->height = std::abs(info->bmiHeader.biHeight);
    // info points into the header block, so its fields are read before the block is moved away.
    if (!(picture->flags & OS_PICTURE_DROP_DIB)) {
        picture->dibHeader = std::move(header);
        picture->dibBits = std::move(bits);
    }
    return true;
}

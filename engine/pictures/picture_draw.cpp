// Drawing pictures: bitmaps stretched to the draw size through their
// palettes (with a transparent colour on screens), metafiles played into the
// draw rectangle; printers get the DIB, converted for the device once.

#include <cstdlib>

#include "engine/pictures/dib_bitmap.h"
#include "engine/pictures/metafile_picture.h"
#include "engine/pictures/picture.h"
#include "engine/pictures/transparent_bitmap.h"
#include "platform/gdi/gdi_owners.h"

namespace {

int low16(int32_t v) { return static_cast<int16_t>(v & 0xFFFF); }

// Selects a palette as a background palette and realises it for a scope.
class PaletteScope {
public:
    PaletteScope(HDC dc, HPALETTE palette) : dc_(dc)
    {
        if (palette) {
            old_ = SelectPalette(dc, palette, TRUE);
            RealizePalette(dc);
        }
    }
    ~PaletteScope()
    {
        if (old_)
            SelectPalette(dc_, old_, TRUE);
    }
    PaletteScope(const PaletteScope&) = delete;
    PaletteScope& operator=(const PaletteScope&) = delete;

private:
    HDC dc_;
    HPALETTE old_ = nullptr;
};

int playMetafile(OsPicture* picture, HDC dc, int x, int y)
{
    const int w = low16(picture->drawWidth), h = low16(picture->drawHeight);
    if (picture->kind == OS_PICTURE_WMF && picture->metafile)
        osDrawMetafile(picture->metafile, dc, x, y, w, h);
    else if (picture->kind == OS_PICTURE_EMF && picture->enhMetafile)
        osDrawEnhMetafile(picture->enhMetafile, dc, x, y, w, h);
    return 0;
}

// The source DC of a stretch: a memory DC compatible with the target, or
// with the screen when the target records a metafile.
HDC sourceDcFor(HDC dc)
{
    return CreateCompatibleDC(GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE ? nullptr : dc);
}

// The memory DC through which this thread's stretches read their bitmaps:
// made once rather than for every picture drawn.
HDC stretchSourceDc()
{
    thread_local vx::gdi::MemoryDc dc(CreateCompatibleDC(nullptr));
    return dc;
}

}  // namespace

void osStretchBitmap(HDC dc, HBITMAP bitmap, int x, int y, int width, int height)
{
    BITMAP bm{};
    if (!GetObjectW(bitmap, sizeof bm, &bm))
        return;
    vx::gdi::Selection selected(stretchSourceDc(), bitmap);
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, x, y, width, height, stretchSourceDc(), 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
}

void osStretchDib(
    HDC dc, int x, int y, int width, int height, const void* bits, const BITMAPINFO* header)
{
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, x, y, width, height, 0, 0, header->bmiHeader.biWidth,
        std::abs(header->bmiHeader.biHeight), bits, header, DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
}

HBITMAP osScaleBitmap(HDC dc, HBITMAP bitmap, int width, int height)
{
    BITMAP bm{};
    if (width <= 0 || height <= 0 || !GetObjectW(bitmap, sizeof bm, &bm))
        return nullptr;
    BITMAP scaled = bm;
    scaled.bmWidth = width;
    scaled.bmHeight = height;
    scaled.bmWidthBytes = static_cast<LONG>(osDibStride(width, bm.bmBitsPixel * bm.bmPlanes));
    scaled.bmBits = nullptr;
    vx::gdi::GdiObject<HBITMAP> result(CreateBitmapIndirect(&scaled));
    if (!result)
        return nullptr;
    vx::gdi::MemoryDc target(sourceDcFor(dc));
    vx::gdi::Selection selected(target, result);
    osStretchBitmap(target, bitmap, 0, 0, width, height);
    return result.release();
}

HPALETTE osSelectPicturePalette(OsPicture* picture, HDC dc)
{
    if (!picture || !picture->palette)
        return nullptr;
    HPALETTE old = SelectPalette(dc, picture->palette, TRUE);
    RealizePalette(dc);
    return old;
}

int osDrawPicture(OsPicture* picture, HDC dc, int x, int y)
{
    if (!picture || !dc)
        return 0;
    if (!picture->bitmap)
        return playMetafile(picture, dc, x, y);
    PaletteScope palette(dc, picture->palette);
    const int w = low16(picture->drawWidth), h = low16(picture->drawHeight);
    if (picture->flags & OS_PICTURE_TRANSPARENT) {
        // No device here draws a transparent colour by itself: the scaled copy
        // goes through the masks of the transparent drawer.
        vx::gdi::GdiObject<HBITMAP> frameCopy;
        vx::gdi::GdiObject<HBITMAP>& scaled = picture->firstFrame ? frameCopy : picture->drawCopy;
        BITMAP kept{};
        if (!scaled || !GetObjectW(scaled, sizeof kept, &kept) || kept.bmWidth != w ||
            kept.bmHeight != h)
            scaled.reset(osScaleBitmap(dc, picture->bitmap, w, h));
        osDrawTransparentBitmap(
            dc, scaled ? scaled.get() : picture->bitmap.get(), x, y, picture->transparentColor);
    } else {
        osStretchBitmap(dc, picture->bitmap, x, y, w, h);
    }
    return 1;
}

int osPrintPicture(OsPicture* picture, HDC dc, int x, int y)
{
    if (!picture || !dc)
        return 0;
    if (!picture->bitmap || !picture->dibBits || !picture->dibHeader)
        return playMetafile(picture, dc, x, y);
    // The DIB is converted for the device once, at the first print: every
    // later print of the picture draws the same device bitmap.
    HBITMAP source = picture->dibBitmap;
    if (!source && picture->dibBits.borrowed())
        source = picture->bitmap;  // the DIB section of the bits
    if (!source) {
        picture->dibBitmap.reset(osDibToBitmap(
            dc, picture->dibHeader.as<BITMAPINFO>(), picture->dibBits.get(), picture->palette));
        source = picture->dibBitmap;
    }
    if (!source)
        return 0;
    PaletteScope palette(dc, picture->palette);
    osStretchBitmap(dc, source, x, y, low16(picture->drawWidth), low16(picture->drawHeight));
    return 1;
}

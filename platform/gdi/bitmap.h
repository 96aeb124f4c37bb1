#pragma once
// Bitmaps: every bitmap keeps its pixels in a cairo RGB24 image surface.  A
// device-independent bitmap (DIB section) also has the caller-visible bits in
// its own format; they are copied to the surface before the surface is used
// and back after it was drawn on, except for 32-bit top-down DIBs, whose bits
// are the surface's own memory.

#include <vector>

#include <cairo.h>

#include "platform/gdi/gdi_object.h"

namespace vx::gdi {

struct Bitmap : Object {
    Bitmap() : Object(OBJ_BITMAP) { }
    ~Bitmap() override;

    int width = 0;
    int height = 0;
    int bitsPixel = 32;  // 1 for monochrome bitmaps
    CairoSurface surface;
    HDC selectedInto = nullptr;

    // DIB sections.
    bool dib = false;
    bool shared = false;  // bits are the surface memory
    BITMAPINFOHEADER header{};
    std::vector<RGBQUAD> colors;
    DWORD masks[3] = {0, 0, 0};
    BYTE* bits = nullptr;
    size_t bitsSize = 0;

    // DIB bits -> surface and surface -> DIB bits; nothing to do unless the
    // bitmap is a DIB section with bits of its own.
    void loadFromDib();
    void storeToDib();
    // Bytes per row of the device-dependent bits (GetBitmapBits): 32-bit
    // pixels or 1-bit rows, aligned to 16 bits.
    size_t deviceRowBytes() const;
};

inline Bitmap* findBitmap(const void* h) { return find<Bitmap>(h, OBJ_BITMAP); }

// Makes a bitmap of the given size and depth filled with black (depth 1:
// with black too, as a cleared monochrome bitmap is); not cleared at all when
// the caller writes every pixel at once.
HBITMAP newBitmap(int width, int height, int bitsPixel, bool cleared = true);

// A new RGB24 surface holding the bitmap's pixels.
CairoSurface copyOfBitmap(Bitmap& b);
// A new bitmap of the given depth holding the pixels of an image surface.
HBITMAP bitmapOfSurface(cairo_surface_t* s, int bitsPixel);

// Bytes per row of a DIB of the given width and depth (rows are 4-byte aligned).
size_t dibStride(LONG width, int bitCount);
// Whether a DIB is run-length encoded (BI_RLE8 or BI_RLE4, bottom-up, with
// its byte count in biSizeImage).
bool isRleDib(const BITMAPINFOHEADER& h);
// The rows of a run-length encoded DIB as plain bottom-up rows of its depth;
// runs that go past a row or the image are cut, and missing rows stay 0.
std::vector<BYTE> expandRle(const BITMAPINFOHEADER& h, const BYTE* data, size_t size);
// Checks a BITMAPINFO for a supported format; fills the colour table count.
bool validDibHeader(const BITMAPINFOHEADER& h, size_t* colorCount);
// Whether `available` bytes of bits hold a DIB's pixels: all its rows, or the
// byte count of a run-length encoded one, which must be able to code the
// pixels it declares (a run codes at most 255 in two bytes), so that a few
// bytes never stand for a huge picture.
bool dibBitsFit(const BITMAPINFOHEADER& h, size_t available);
// The colour table of a BITMAPINFO as RGB values (palette indexes resolved
// through the DC's palette for DIB_PAL_COLORS).
std::vector<RGBQUAD> dibColorTable(HDC dc, const BITMAPINFO* info, size_t count, UINT usage);
// Copies DIB rows (in the header's format) into an RGB24 surface region.
// lines rows starting at scan line start (counted from the bottom for
// bottom-up DIBs).
void dibToSurface(const BITMAPINFOHEADER& h, const RGBQUAD* colors, const BYTE* bits,
    size_t bitsSize, cairo_surface_t* s, int start, int lines);
void surfaceToDib(cairo_surface_t* s, const BITMAPINFOHEADER& h, const RGBQUAD* colors, BYTE* bits,
    int start, int lines);

}  // namespace vx::gdi

#pragma once
// A bitmap drawn with one transparent colour (exported for other programs of
// the product), and bitmaps recoloured through their colour tables so that
// they follow the user's system colours.

#include "platform/gdi/gdi.h"

struct MemContext;
struct MemSubPool;

// Draws the whole bitmap at (x, y), taken as 16-bit values, leaving the
// target's pixels where the bitmap has the transparent colour.
VX_EXPORT void osDrawTransparentBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent);

// Entry `index` of the bitmap's 16-colour rendition becomes the colour
// (the system colour of sysColor for the first); the pixels are written back.
void osSetBitmapColorToSysColor(
    MemContext* context, MemSubPool* owner, HBITMAP bitmap, int index, int sysColor);
void osSetBitmapColor(
    MemContext* context, MemSubPool* owner, HBITMAP bitmap, int index, COLORREF color);
// Every entry of the bitmap's 256-colour rendition equal to one of the
// from-colours (red, green, blue and a fourth byte each) takes the matching
// to-colour, the pairs in order.
void osReplaceBitmapColors(MemContext* context, MemSubPool* owner, HBITMAP bitmap,
    const COLORREF* from, const COLORREF* to, int count);
// The greys 0x808080, 0xC0C0C0 and 0xDFDFDF become the button shadow, face
// and highlight colours.
void osRecolor3DBitmap(MemContext* context, MemSubPool* owner, HBITMAP bitmap);
// The colour as the bitmap can hold it.
COLORREF osMatchBitmapColor(MemContext* context, MemSubPool* owner, HBITMAP bitmap, COLORREF color);
// A 32-bit copy of the bitmap with every pixel of from-colour made
// to-colour, selected into dc in place of the bitmap, which is deleted.
HBITMAP osReplaceColorDib(HBITMAP bitmap, COLORREF from, COLORREF to, HDC dc);
// The bottom-left pixel (0x00RRGGBB); the bitmap is deleted when a copy
// could be made, and 0 answers when none could.
uint32_t osFirstPixelColor(HBITMAP bitmap);

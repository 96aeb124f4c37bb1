#pragma once
// DIBs held by pictures: one block with the 40-byte header, the colour masks
// of a BI_BITFIELDS DIB and the colour table, one block with the pixels; and
// the device bitmap made from them through the DIB's palette.

#include <cstddef>

#include "engine/pictures/picture.h"

// Bytes of the header block: header, three masks, 256 colour entries.
inline constexpr size_t kDibHeaderBlock =
    sizeof(BITMAPINFOHEADER) + 3 * sizeof(DWORD) + 256 * sizeof(RGBQUAD);

// Bytes per row of a DIB of the width and depth (rows are 4-byte aligned);
// 0 when that does not fit 32 bits.
size_t osDibStride(int64_t width, int bitCount);

// The colour table of a header block (after the masks for BI_BITFIELDS).
RGBQUAD* osDibColors(BITMAPINFO* info);
const RGBQUAD* osDibColors(const BITMAPINFO* info);

// A device bitmap of the DIB, made with its palette selected and realised
// (on the screen's DC when dc draws into a metafile); null when it fails.
HBITMAP osDibToBitmap(HDC dc, const BITMAPINFO* info, const void* bits, HPALETTE palette);

// Gives the picture its DIB: the palette and the device bitmap are made,
// width and height set, and the blocks kept unless the picture drops them.
bool osSetPictureDib(OsPicture* picture, HDC dc, OsBlock header, OsBlock bits);

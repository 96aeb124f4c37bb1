#pragma once
// JPEG pictures through libjpeg: a source that feeds the decoder from the
// bytes in memory (with an end-of-image marker of its own after them), an
// error manager whose messages go to a message box, and the decoded rows
// turned into a DIB suited to the target device's colours.

#include <cstddef>

#include "engine/pictures/picture.h"

// What the decoder needs to know of the target device.
struct OsJpegDevice {
    int colors = -1;     // GetDeviceCaps(NUMCOLORS): -1 true colour
    int rasterCaps = 0;  // GetDeviceCaps(RASTERCAPS)
};

// 1 with the picture filled (width, height, DIB, bitmap, palette), or 0.
int osDecodeJpeg(MemContext* context, MemSubPool* owner, HDC dc, const BYTE* bytes, size_t length,
    OsPicture* picture);
// The same for a device described by its colours.
int osDecodeJpegFor(MemContext* context, MemSubPool* owner, HDC dc, const OsJpegDevice& device,
    const BYTE* bytes, size_t length, OsPicture* picture);

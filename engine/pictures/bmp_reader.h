#pragma once
// Windows bitmap files (also with the extension "rle"): the 14-byte file
// header, a core (12-byte), info (40-byte) or later header, the colour table
// and the pixels, uncompressed or run-length encoded.

#include <cstddef>

#include "engine/pictures/picture.h"

// The DIB of a bitmap file as the picture keeps it: a 40-byte header (core
// and later headers converted), masks for BI_BITFIELDS, the colour table and
// the pixels.  False when the bytes are no bitmap file or do not hold what
// their headers say.
bool osParseBmp(MemContext* context, MemSubPool* owner, const BYTE* bytes, size_t length,
    OsBlock& header, OsBlock& bits);

// Loads a bitmap file held in memory into the picture; false when it is none.
bool osReadBmpMemory(OsPicture* picture, HDC dc, const BYTE* bytes, size_t length);

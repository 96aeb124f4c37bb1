#pragma once
// GIF pictures (GIF87a and GIF89a): the first image becomes the picture's
// DIB and bitmap; with OS_PICTURE_ALL_FRAMES every further image becomes an
// animation frame with its own bitmap and, where it has transparent pixels,
// a mask.

#include <cstddef>

#include "engine/pictures/picture.h"

// 1 with the picture filled, 0 when the bytes are no GIF or end early.
int osDecodeGif(MemContext* context, MemSubPool* owner, HDC dc, const BYTE* bytes, size_t length,
    OsPicture* picture);

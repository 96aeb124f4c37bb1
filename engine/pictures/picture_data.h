#pragma once
// The bytes of a picture file or object-library entry, read whole into one
// block of a memory context.

#include <cstddef>

#include "engine/pictures/picture.h"

struct OsPictureData {
    OsBlock bytes;  // empty when nothing was read
    size_t length = 0;
};

// The whole file; nothing on a missing file, a short read or a failed
// allocation.
OsPictureData osReadWholeFile(MemContext* context, MemSubPool* owner, const WCHAR* name);

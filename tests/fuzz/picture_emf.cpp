// Enhanced metafiles made from bytes and played into a rectangle.

#include "engine/pictures/metafile_picture.h"
#include "tests/fuzz/picture_common.h"

// Input that SetEnhMetaFileBits accepts is drawn once on the scope's memory DC and then deleted.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    fuzz::PictureScope scope;
    OsEnhMetafile record;
    osInitEnhMetafile(&record);
    record.metafile = SetEnhMetaFileBits(static_cast<UINT>(size), data);
    // The handle is null when the bytes are refused, which leaves nothing to draw or delete.
    if (record.metafile) {
        osDrawEnhMetafile(&record, scope.dc(), 4, 4, 50, 40);
        osDeleteEnhMetafile(&record);
    }
    return 0;
}

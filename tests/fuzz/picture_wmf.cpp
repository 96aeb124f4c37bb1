// Placeable Windows metafiles read from memory and played into a rectangle.

#include "engine/pictures/metafile_picture.h"
#include "tests/fuzz/picture_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    fuzz::PictureScope scope;
    OsMetafile record;
    osInitMetafile(&record);
    if (osMetafileFromMemory(&record, scope.dc(), data, size)) {
        osDrawMetafile(&record, scope.dc(), 4, 4, 50, 40);
        osDeleteMetafile(&record);
    }
    return 0;
}

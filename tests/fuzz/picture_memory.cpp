// Pictures loaded from bytes in memory, as object libraries and report files
// hand them over: every kind is tried in turn (bitmap, placeable metafile,
// GIF, JPEG), the picture scaled to the draw size of the request, and drawn
// on the screen and printed.

#include "tests/fuzz/picture_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    fuzz::PictureScope scope;
    if (OsPicture* picture = osLoadPictureFromMemory(&scope.request, data, size)) {
        scope.draw(picture);
        osFreePicture(picture);
    }
    return 0;
}

// Windows bitmap files (and run-length encoded ones) read from memory and
// drawn.

#include "engine/pictures/bmp_reader.h"
#include "tests/fuzz/picture_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    fuzz::PictureScope scope;
    OsPicture* picture = scope.newPicture();
    if (osReadBmpMemory(picture, scope.dc(), data, size))
        scope.draw(picture);
    osFreePicture(picture);
    return 0;
}

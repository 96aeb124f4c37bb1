// GIF files decoded with every frame, drawn and animated.

#include "engine/pictures/gif_decoder.h"
#include "tests/fuzz/picture_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    fuzz::PictureScope scope;
    OsPicture* picture = scope.newPicture();
    if (osDecodeGif(scope.context(), nullptr, scope.dc(), data, size, picture))
        scope.draw(picture);
    osFreePicture(picture);
    return 0;
}

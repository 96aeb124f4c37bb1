// JPEG files through the decoding glue: the first byte picks the device's
// colours (true colour, a 256-colour palette or 16 colours), the rest is the
// file.

#include "engine/pictures/jpeg_decoder.h"
#include "tests/fuzz/picture_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    fuzz::PictureScope scope;
    OsJpegDevice device;
    switch (data[0] % 3) {
    case 1:
        device = {256, RC_PALETTE};
        break;
    case 2:
        device = {16, 0};
        break;
    default:
        break;
    }
    OsPicture* picture = scope.newPicture();
    if (osDecodeJpegFor(scope.context(), nullptr, scope.dc(), device, data + 1, size - 1, picture))
        scope.draw(picture);
    osFreePicture(picture);
    return 0;
}

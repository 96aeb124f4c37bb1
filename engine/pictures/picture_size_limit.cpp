/*
 * Asks the profile for the pixel limit on each call, takes the default when the answer is 0, and
 * compares a picture's area with it in 64 bits.
 */
#include "engine/pictures/picture_size_limit.h"

#include "platform/settings/profile.h"

int64_t osMaxPicturePixels()
{
    const UINT value = GetProfileIntW(
        u"reportflow", u"MaxPicturePixels", static_cast<INT>(kDefaultMaxPicturePixels));
    return value > 0 ? int64_t{value} : kDefaultMaxPicturePixels;
}

bool osPictureSizeAllowed(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width * height <= osMaxPicturePixels();
}

#pragma once
// The largest picture the readers decode: WIN.INI's [reportflow]
// MaxPicturePixels, in pixels (32 megapixels when it is not set).  A picture
// whose decoding takes more is refused as a damaged one is, so that a small
// file can never claim gigabytes.

#include <cstdint>

inline constexpr int64_t kDefaultMaxPicturePixels = int64_t{1} << 25;

// The setting, read when a picture is decoded.
int64_t osMaxPicturePixels();
// Whether `width` x `height` pixels lie within the setting (and are positive).
bool osPictureSizeAllowed(int64_t width, int64_t height);

// Unit conversions.  Products are formed in 64 bits, so coordinates near the
// ends of the 32-bit range convert without overflow, and a zero resolution
// counts as 96 dots per inch.

#include "engine/expr/units.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int64_t kDefaultResolution = 96;

// Negative resolutions fall back to the default too, so the result is at least 1 and can serve as
// a divisor.
int64_t resolution(int16_t dpi) { return dpi > 0 ? dpi : kDefaultResolution; }

int32_t toInt32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(
        v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t toInt32(long double v)
{
    // std::clamp passes a NaN through, and converting that to an integer is undefined.
    if (std::isnan(v))
        return 0;
    return toInt32(static_cast<int64_t>(std::clamp<long double>(
        v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
}

// Division rounding half away from zero by the offset given for each sign.
int64_t divide(int64_t numerator, int64_t offset, int64_t divisor)
{
    // Integer division cuts toward zero, so the offset takes the numerator's sign: with 192 and
    // 384, a numerator of 192 gives 1 and -192 gives -1.
    return (numerator >= 0 ? numerator + offset : numerator - offset) / divisor;
}

// The zoom step toward pixels: the ceiling of zoom x value x 0.01, with the
// single-precision 0.01 and the product in extended precision.
int64_t zoomUp(int64_t value, int16_t zoom)
{
    if (zoom == 0 || zoom == 100)
        return value;
    const long double product = static_cast<long double>(zoom) * value * 0.01f;
    // 0.01f lies just below one hundredth: 200 at 50 percent gives about 99.999998, which the
    // ceiling brings to 100. A factor just above would give 101.
    return toInt32(std::ceil(product));
}

int64_t zoomDown(int64_t value, int16_t zoom)
{
    // A zoom of 0 counts as 100 percent, which also keeps it out of the divisor below.
    if (zoom == 0 || zoom == 100)
        return value;
    // Does not exactly undo zoomUp: 3 at 50 percent goes up to 2 pixels and comes back as 4.
    return toInt32(std::trunc(value * 100.0L / zoom));
}

int32_t toPixels(const RFUnitScale& scale, int32_t value, bool across)
{
    const int64_t v = value;
    const int64_t s = resolution(across ? scale.screenX : scale.screenY);
    const int64_t p = resolution(across ? scale.printerX : scale.printerY);
    const int64_t r = scale.printing ? p : s;
    int64_t result;
    switch (scale.units) {
    case RF_UNITS_PIXELS:
        // Pixel units are screen pixels: 100 of them at 96 dots print as 625 at 600 dots.
        result = scale.printing ? v * p / s : v;
        break;
    case RF_UNITS_THOUSANDTHS_INCH:
        // For products from zero up this rounds to the nearest pixel, an exact half going down:
        // 500 gives 0 and 501 gives 1.
        result = (v * r + 499) / 1000;
        break;
    case RF_UNITS_THOUSANDTHS_CM:
        result = (v * r + 1269) / 2540;
        break;
    default:
        // At 96 dots, 3072 units across give 672 pixels and 384 down give 96. Printing scales the
        // already rounded screen pixel, so 4 units down become 1 pixel and then 6 at 600 dots.
        result = across ? divide(v * s * 7, 1536, 3072) : divide(v * s, 192, 384);
        if (scale.printing)
            result = result * p / s;
        break;
    }
    result = zoomUp(toInt32(result), scale.zoom);
    if (scale.preview)
        result = zoomUp(result, scale.previewZoom);
    return toInt32(result);
}

int32_t toUnits(const RFUnitScale& scale, int32_t value, bool across)
{
    const int64_t v = value;
    const int64_t s = resolution(across ? scale.screenX : scale.screenY);
    const int64_t p = resolution(across ? scale.printerX : scale.printerY);
    const int64_t r = scale.printing ? p : s;
    int64_t result;
    switch (scale.units) {
    case RF_UNITS_PIXELS:
        result = scale.printing ? v * s / p : v;
        break;
    case RF_UNITS_THOUSANDTHS_INCH:
        result = v * 1000 / r;
        break;
    case RF_UNITS_THOUSANDTHS_CM:
        result = v * 2540 / r;
        break;
    default:
        // Numerator and divisor are both doubled so that half the divisor is a whole number even
        // for an odd resolution. 672 pixels across at 96 dots give 3072 units.
        result = across ? divide(v * 6144, 7 * s, 14 * s) : divide(v * 768, s, 2 * s);
        if (scale.printing)
            result = result * s / p;
        break;
    }
    // The zooms come off the converted units, not the pixels, and each step cuts toward zero.
    result = zoomDown(toInt32(result), scale.zoom);
    if (scale.preview)
        result = zoomDown(result, scale.previewZoom);
    return toInt32(result);
}

}  // namespace

int32_t rfUnitsToPixelsX(const RFUnitScale& scale, int32_t value)
{
    return toPixels(scale, value, true);
}

int32_t rfUnitsToPixelsY(const RFUnitScale& scale, int32_t value)
{
    return toPixels(scale, value, false);
}

int32_t rfPixelsToUnitsX(const RFUnitScale& scale, int32_t value)
{
    return toUnits(scale, value, true);
}

int32_t rfPixelsToUnitsY(const RFUnitScale& scale, int32_t value)
{
    return toUnits(scale, value, false);
}

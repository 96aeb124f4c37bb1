#pragma once
// Where a value lies on an axis: numbers (linear, common or natural
// logarithm) and date-time values mapped onto the pixels between the two
// ends of the axis, clamped to them; the pixel of the origin; and the
// positions of the minor tics inside a logarithmic decade.

#include <cstdint>

class BGRAxis;
class BGRValue;

// The pixel of a number between a (the minimum's pixel) and b (the
// maximum's), rounded to nearest away from a.
int32_t bgrAxisNumberToPixel(const BGRAxis* axis, int32_t a, int32_t b, double number);
// The same without rounding.
double bgrAxisNumberToFraction(const BGRAxis* axis, double first, double last, double number);
// The pixel of 0 (1 on logarithmic axes), or -1 when the axis does not
// hold it.
int32_t bgrAxisOriginPixel(const BGRAxis* axis, int32_t a, int32_t b);
// The same unrounded into `out`: 0, or -1 when the axis does not hold it.
int32_t bgrAxisOriginFraction(const BGRAxis* axis, double first, double last, double* out);
// The pixel of a value between the pixels of the axis's first and last
// value: numbers as above, date-times by the axis's step unit.
int32_t bgrAxisValueToPixel(
    const BGRAxis* axis, const BGRValue* value, int32_t first, int32_t last);
// The pixel of log10(i) of the decade from a to b, for i from 2 to 9 (a
// below 2, b above 9).
int32_t bgrAxisLogMinorPixel(int32_t a, int32_t b, int32_t i);

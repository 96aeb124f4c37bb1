#include "web/render/format_length.h"

#include <cstdio>

#include "engine/expr/units.h"

namespace {

constexpr size_t kFractionDigits = 3;  // thousandths

std::u16string widen(const char* text)
{
    std::u16string out;
    for (; *text; ++text)
        out.push_back(static_cast<char16_t>(*text));
    return out;
}

}  // namespace

std::u16string rfFormatLength(int32_t length, int16_t units)
{
    char text[32];
    if (units == RF_UNITS_PIXELS) {
        std::snprintf(text, sizeof text, "%ldpx", static_cast<long>(length));
        return widen(text);
    }
    // At least four digits, so that the point has a digit or a sign before it.
    std::snprintf(text, sizeof text, "%04ld", static_cast<long>(length));
    std::u16string out = widen(text);
    out.insert(out.size() - kFractionDigits, 1, u'.');
    return out + u"in";
}

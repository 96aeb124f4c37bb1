#pragma once
// Case-insensitive comparison of wide text, as the platform compares the
// names of ini sections, ini keys and registry keys: unit by unit after
// CharUpperW (Unicode simple case mapping, independent of the process
// locale).

#include <string_view>

namespace vx::nls {

// <0, 0 or >0 comparing both texts unit by unit after upper-casing.
int compareNoCase(std::u16string_view a, std::u16string_view b);

inline bool equalNoCase(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && compareNoCase(a, b) == 0;
}

// Ordering functor for maps keyed by case-insensitive names.
struct LessNoCase {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const
    {
        return compareNoCase(a, b) < 0;
    }
};

}  // namespace vx::nls

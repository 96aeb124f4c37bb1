/*
 * Orders two texts by their upper-cased units: the first difference decides, and a text that is a
 * prefix of the other sorts first, so "ab" precedes "ABC".
 */
#include "platform/nls/case_fold.h"

#include "platform/base/wide_string.h"

namespace vx::nls {

int compareNoCase(std::u16string_view a, std::u16string_view b)
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        char16_t x = CharUpperW(static_cast<WCHAR>(a[i]));
        char16_t y = CharUpperW(static_cast<WCHAR>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace vx::nls

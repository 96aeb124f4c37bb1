#include "platform/nls/case_fold.h"

#include <cwctype>

#include "platform/nls/unicode_ctype.h"

namespace vx::nls {

char16_t upperCase(char16_t c)
{
    if (c < 0x80)
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c;
    if (c >= 0xD800 && c <= 0xDFFF)
        return c;
    wint_t up = towupper_l(static_cast<wint_t>(c), unicodeCtype());
    return up <= 0xFFFF ? static_cast<char16_t>(up) : c;
}

int compareNoCase(std::u16string_view a, std::u16string_view b)
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        char16_t x = upperCase(a[i]);
        char16_t y = upperCase(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace vx::nls

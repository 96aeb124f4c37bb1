#include "runtime/strings/char_case.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace {

// The locale is made once and kept for the life of the process.
locale_t unicodeLocale()
{
    static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return loc;
}

bool isSurrogate(WCHAR c) { return c >= 0xD800 && c <= 0xDFFF; }

WCHAR mapped(wint_t result, WCHAR c)
{
    return result <= 0xFFFF && !isSurrogate(static_cast<WCHAR>(result)) ? static_cast<WCHAR>(result) : c;
}

}  // namespace

WCHAR osCharLower(WCHAR c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c + 32) : c;
    if (isSurrogate(c) || unicodeLocale() == static_cast<locale_t>(0))
        return c;
    return mapped(towlower_l(c, unicodeLocale()), c);
}

WCHAR osCharUpper(WCHAR c)
{
    if (c < 0x80)
        return c >= u'a' && c <= u'z' ? static_cast<WCHAR>(c - 32) : c;
    if (isSurrogate(c) || unicodeLocale() == static_cast<locale_t>(0))
        return c;
    return mapped(towupper_l(c, unicodeLocale()), c);
}

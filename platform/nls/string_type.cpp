/*
 * Classifies UTF-16 text one unit at a time. GetStringTypeW checks its arguments before it writes
 * anything, then passes each unit to classOf, which builds the class bits from the C library's
 * wide-character tests under the locale of unicodeLocale.
 */
#include "platform/nls/string_type.h"

#include <cwctype>

#include "platform/base/error_codes.h"
#include "platform/base/unicode_locale.h"
#include "platform/base/utf.h"
#include "platform/base/wide_string.h"

namespace {

WORD classOf(char16_t unit)
{
    if (isSurrogate(unit))
        return 0;  // half of a pair: no class of its own
    const locale_t loc = unicodeLocale();
    const auto c = static_cast<wint_t>(unit);
    // iswspace_l and iswblank_l leave U+00A0 out, so it is added to both classes by hand.
    const bool noBreakSpace = c == 0xA0;
    WORD bits = 0;
    if (iswupper_l(c, loc))
        bits |= C1_UPPER;
    if (iswlower_l(c, loc))
        bits |= C1_LOWER;
    if (c >= u'0' && c <= u'9')
        bits |= C1_DIGIT | C1_XDIGIT;
    if ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))
        bits |= C1_XDIGIT;
    if (iswspace_l(c, loc) || noBreakSpace)
        bits |= C1_SPACE;
    if (iswblank_l(c, loc) || noBreakSpace)
        bits |= C1_BLANK;
    if (iswpunct_l(c, loc) && !iswalnum_l(c, loc))
        bits |= C1_PUNCT;
    if (iswcntrl_l(c, loc))
        bits |= C1_CNTRL;
    if (iswalpha_l(c, loc))
        bits |= C1_ALPHA;
    // Control characters are not printable but already carry C1_CNTRL, so they count as defined
    // too.
    if (bits || iswprint_l(c, loc))
        bits |= C1_DEFINED;
    return bits;
}

}  // namespace

BOOL GetStringTypeW(DWORD dwInfoType, LPCWSTR lpSrcStr, int cchSrc, LPWORD lpCharType)
{
    if (!lpSrcStr || !lpCharType || cchSrc == 0 || cchSrc < -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (dwInfoType != CT_CTYPE1) {
        SetLastError(ERROR_INVALID_FLAGS);
        return FALSE;
    }
    // With -1 the terminator is classified too, so "ab" needs room for three words.
    const size_t count = cchSrc == -1 ? crt::wcslen(lpSrcStr) + 1 : static_cast<size_t>(cchSrc);
    for (size_t i = 0; i < count; ++i)
        lpCharType[i] = classOf(lpSrcStr[i]);
    return TRUE;
}

/*
 * Orders texts by the numeric values of their lower-cased characters. osStrCollate breaks a tie by
 * case, and the character forms wrap their arguments into short texts and use the same two
 * functions.
 */
#include "runtime/strings/collate.h"

#include "runtime/strings/char_case.h"

namespace {

// A null text orders like the empty text.
const WCHAR* orEmpty(const WCHAR* s) { return s != nullptr ? s : u""; }

}  // namespace

int osStrCollateNoCase(const WCHAR* a, const WCHAR* b)
{
    a = orEmpty(a);
    b = orEmpty(b);
    for (;; ++a, ++b) {
        const WCHAR la = osCharLower(*a);
        const WCHAR lb = osCharLower(*b);
        // The terminator is the smallest value, so "ab" comes before "abc".
        if (la != lb)
            return la < lb ? -1 : 1;
        if (la == 0)
            return 0;
    }
}

int osStrCollate(const WCHAR* a, const WCHAR* b)
{
    const int folded = osStrCollateNoCase(a, b);
    if (folded != 0)
        return folded;
    a = orEmpty(a);
    b = orEmpty(b);
    // Texts that tie without case have the same length, so testing the end of a is enough.
    for (; *a != 0; ++a, ++b) {
        if (*a != *b) {
            // Same letter in another case: the lower-case form comes first.
            const bool aLower = osCharUpper(*a) != *a;
            // For "aB" against "ab" the first difference is 'B', which upper-casing leaves alone,
            // so the answer is 1.
            return aLower ? -1 : 1;
        }
    }
    return 0;
}

int osCharCompare(WCHAR a, WCHAR b)
{
    const WCHAR sa[2] = {a, 0};
    const WCHAR sb[2] = {b, 0};
    return osStrCollate(sa, sb);
}

int osCharCompareNoCase(WCHAR a, WCHAR b)
{
    const WCHAR sa[2] = {a, 0};
    const WCHAR sb[2] = {b, 0};
    return osStrCollateNoCase(sa, sb);
}

/*
 * Maps and compares single characters through system calls; the comparisons build one-character
 * texts because lstrcmpW and lstrcmpiW take zero-terminated strings.
 */
#include "runtime/strings/char_case.h"

#include "platform/base/wide_string.h"

WCHAR osCharLower(WCHAR c) { return CharLowerW(c); }

WCHAR osCharUpper(WCHAR c) { return CharUpperW(c); }

int osCharCompare(WCHAR a, WCHAR b)
{
    const WCHAR sa[2] = {a, 0};
    const WCHAR sb[2] = {b, 0};
    return lstrcmpW(sa, sb);
}

int osCharCompareNoCase(WCHAR a, WCHAR b)
{
    const WCHAR sa[2] = {a, 0};
    const WCHAR sb[2] = {b, 0};
    return lstrcmpiW(sa, sb);
}

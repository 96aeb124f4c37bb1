/*
 * Copies, searches and edits zero-terminated UTF-16 text without allocating. The in-place editors
 * shorten the text or keep its length, so they need no extra room and return the pointer they were
 * given. The trims share one white space test.
 */
#include "runtime/strings/wide_text.h"

#include <cstring>

#include "platform/base/wide_string.h"

bool osIsSpace(WCHAR c)
{
    if (c < 0x80)
        return c == u' ' || (c >= u'\t' && c <= u'\r');
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
        c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

WCHAR* osWcsCopy(WCHAR* target, const WCHAR* source) { return crt::wcscpy(target, source); }

size_t osWcsLength(const WCHAR* text) { return crt::wcslen(text); }

WCHAR* osWcsNCopy(WCHAR* target, const WCHAR* source, size_t count)
{
    crt::wcsncpy(target, source, count);
    if (crt::wcslen(source) >= count)
        target[count] = 0;
    return target;
}

const WCHAR* osWcsChar(const WCHAR* text, WCHAR c)
{
    return c != 0 ? crt::wcschr(text, c) : nullptr;
}

// The count rules here, not a terminator: the search runs on past a NUL, so count units must be
// readable unless c comes earlier.
const WCHAR* osWcsCharN(const WCHAR* text, WCHAR c, size_t count)
{
    if (text == nullptr)
        return nullptr;
    for (size_t i = 0; i < count; ++i)
        if (text[i] == c)
            return text + i;
    return nullptr;
}

const WCHAR* osWcsFind(const WCHAR* text, const WCHAR* find) { return crt::wcsstr(text, find); }

WCHAR* osWcsRemoveChar(WCHAR* text, WCHAR c)
{
    // The write position never overtakes the read position, so no unit is overwritten before it is
    // read.
    WCHAR* to = text;
    for (const WCHAR* from = text; *from != 0; ++from)
        if (*from != c)
            *to++ = *from;
    *to = 0;
    return text;
}

WCHAR* osStrTrimRight(WCHAR* text)
{
    size_t n = crt::wcslen(text);
    while (n > 0 && osIsSpace(text[n - 1]))
        --n;
    text[n] = 0;
    return text;
}

WCHAR* osStrTrimLeft(WCHAR* text)
{
    size_t skip = 0;
    while (text[skip] != 0 && osIsSpace(text[skip]))
        ++skip;
    // The two ranges can overlap, hence memmove; the added 1 carries the terminator along.
    if (skip != 0)
        std::memmove(text, text + skip, (crt::wcslen(text + skip) + 1) * sizeof(WCHAR));
    return text;
}

// Trimming the right end first leaves fewer units for the left trim to move.
WCHAR* osStrTrim(WCHAR* text) { return osStrTrimLeft(osStrTrimRight(text)); }

WCHAR* osStrTitleCase(WCHAR* text)
{
    bool startsWord = true;
    for (WCHAR* p = text; *p != 0; ++p) {
        const WCHAR c = *p;
        const bool separator =
            c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'-' || c == u'_';
        if (c == u'-' || c == u'_')
            *p = u' ';
        else
            *p = startsWord ? CharUpperW(c) : CharLowerW(c);
        // Taken from the character as read, before a hyphen became a blank: "foo-BAR" gives "Foo
        // Bar".
        startsWord = separator;
    }
    return text;
}

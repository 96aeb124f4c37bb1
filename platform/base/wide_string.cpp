/*
 * Supplies string, case and number routines for zero-terminated 16-bit text. Case mapping works
 * one unit at a time, ASCII by arithmetic and the rest through the tables of unicodeLocale,
 * whereas the crt comparisons without case fold ASCII only. Both integer conversions share
 * readInteger and then apply their own 32-bit limits. wcstod first tries a fast path for plain
 * decimals and leaves everything else to the C library. The copying routines without a count rely
 * on the caller for enough room.
 */
#include "platform/base/wide_string.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <locale.h>
#include <wctype.h>

#include "platform/base/ascii_case.h"
#include "platform/base/unicode_locale.h"
#include "platform/base/utf.h"

namespace {

// One unit always maps to one unit, so a text keeps its length and can be changed in place. A
// result above U+FFFF would not fit, and the character is then returned unchanged.
WCHAR mapUpper(WCHAR ch)
{
    if (ch < 0x80)
        return vx::asciiUpper(ch);
    // Half of a pair is not a character by itself; letters beyond U+FFFF therefore keep their
    // case.
    if (isSurrogate(ch))
        return ch;
    const wint_t up = towupper_l(ch, unicodeLocale());
    return up <= 0xFFFF ? static_cast<WCHAR>(up) : ch;
}

WCHAR mapLower(WCHAR ch)
{
    if (ch < 0x80)
        return vx::asciiLower(ch);
    if (isSurrogate(ch))
        return ch;
    const wint_t low = towlower_l(ch, unicodeLocale());
    return low <= 0xFFFF ? static_cast<WCHAR>(low) : ch;
}

// Tells a character packed into a pointer argument from a real address: a value below 0x10000,
// such as 0x41 for A, is a character. Null also counts as one and maps to null, so it is not
// dereferenced.
bool isSingleCharacter(const void* p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }

bool isAsciiSpace(char16_t ch) { return ch == u' ' || (ch >= u'\t' && ch <= u'\r'); }

int digitValue(char16_t ch)
{
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'a' && ch <= u'z')
        return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'Z')
        return ch - u'A' + 10;
    // Larger than any base readInteger accepts, so its digit loop stops at any other character,
    // the terminator included.
    return 99;
}

// Reads an integer as strtol does; the magnitude saturates above 2^64 - 1.
struct IntegerText {
    uint64_t magnitude = 0;
    bool negative = false;
    // Once this is set, magnitude no longer holds the number read, so callers have to test it as
    // well as the magnitude.
    bool overflow = false;
    // Stays at the start of the text when no digit was read, even if spaces or a sign were passed.
    const char16_t* end = nullptr;
};

IntegerText readInteger(const char16_t* text, int base)
{
    IntegerText r;
    r.end = text;
    // A null text or an unusable base gives zero with nothing consumed.
    if (!text || base < 0 || base == 1 || base > 36)
        return r;
    const char16_t* p = text;
    while (isAsciiSpace(*p))
        ++p;
    if (*p == u'+' || *p == u'-') {
        r.negative = *p == u'-';
        ++p;
    }
    // The prefix counts only if a hexadecimal digit follows. For "0xg" the result is 0 and the end
    // is at the x, as only the zero was a number.
    if ((base == 0 || base == 16) && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') &&
        digitValue(p[2]) < 16) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        base = p[0] == u'0' ? 8 : 10;
    }
    const char16_t* digits = p;
    for (; digitValue(*p) < base; ++p) {
        const auto d = static_cast<uint64_t>(digitValue(*p));
        // The limit is divided instead of multiplying first, because the product itself could wrap
        // round. Digits after an overflow are still consumed, so the end lies behind the whole
        // number.
        if (r.magnitude > (std::numeric_limits<uint64_t>::max() - d) / static_cast<uint64_t>(base))
            r.overflow = true;
        else
            r.magnitude = r.magnitude * static_cast<uint64_t>(base) + d;
    }
    if (p != digits)
        r.end = p;
    return r;
}

// A plain decimal number at the start of a short ASCII text (an optional
// "-", then digits or a point, but no "0x"), read as the C library reads
// it: std::from_chars rounds the same way.  False for anything else, and for
// a value that is out of range or subnormal, where the C library also sets
// errno.
bool readPlainDecimal(const char16_t* text, double* value, const char16_t** end)
{
    char ascii[64];
    size_t n = 0;
    while (n < sizeof ascii && text[n] && text[n] < 0x80) {
        ascii[n] = static_cast<char>(text[n]);
        ++n;
    }
    // A full buffer may have cut the number short, so texts with 64 or more leading ASCII
    // characters go to the slower path.
    if (n == sizeof ascii)
        return false;
    const size_t digits = n > 0 && ascii[0] == '-' ? 1 : 0;
    // Leading spaces, a plus sign, "inf" and "nan" are turned away here, since strtod accepts them
    // and std::from_chars does not treat them all alike.
    if (digits >= n || !((ascii[digits] >= '0' && ascii[digits] <= '9') || ascii[digits] == '.'))
        return false;
    // std::from_chars would read "0x1A" as 0 and stop at the x, while strtod reads it as 26. The
    // OR with 0x20 folds X to x.
    if (ascii[digits] == '0' && digits + 1 < n && (ascii[digits + 1] | 0x20) == 'x')
        return false;
    const auto [stop, error] = std::from_chars(ascii, ascii + n, *value);
    if (error != std::errc() || (*value != 0 && std::fabs(*value) < DBL_MIN))
        return false;
    *end = text + (stop - ascii);
    return true;
}

}  // namespace

int lstrlenW(LPCWSTR text) { return text ? static_cast<int>(crt::wcslen(text)) : 0; }

LPWSTR lstrcpyW(LPWSTR target, LPCWSTR source) { return crt::wcscpy(target, source); }

// max counts the terminator: with max 4, "abcdef" is stored as "abc". A null source stores an
// empty text, and a max of zero or less writes nothing, not even the terminator.
LPWSTR lstrcpynW(LPWSTR target, LPCWSTR source, int max)
{
    if (!target || max <= 0)
        return target;
    int i = 0;
    if (source)
        for (; i < max - 1 && source[i]; ++i)
            target[i] = source[i];
    target[i] = 0;
    return target;
}

LPWSTR lstrcatW(LPWSTR target, LPCWSTR source) { return crt::wcscat(target, source); }

// Takes either a text, changed in place, or a single character in the low word of the pointer,
// returned in the same form.
LPWSTR CharUpperW(LPWSTR text)
{
    if (isSingleCharacter(text))
        return reinterpret_cast<LPWSTR>(
            static_cast<uintptr_t>(mapUpper(LOWORD(reinterpret_cast<uintptr_t>(text)))));
    for (LPWSTR p = text; *p; ++p)
        *p = mapUpper(*p);
    return text;
}

LPWSTR CharLowerW(LPWSTR text)
{
    if (isSingleCharacter(text))
        return reinterpret_cast<LPWSTR>(
            static_cast<uintptr_t>(mapLower(LOWORD(reinterpret_cast<uintptr_t>(text)))));
    for (LPWSTR p = text; *p; ++p)
        *p = mapLower(*p);
    return text;
}

WCHAR CharUpperW(WCHAR ch) { return mapUpper(ch); }

WCHAR CharLowerW(WCHAR ch) { return mapLower(ch); }

// Maps exactly count units and does not stop at a zero, so the buffer has to hold that many.
DWORD CharUpperBuffW(LPWSTR text, DWORD count)
{
    for (DWORD i = 0; text && i < count; ++i)
        text[i] = mapUpper(text[i]);
    return text ? count : 0;
}

DWORD CharLowerBuffW(LPWSTR text, DWORD count)
{
    for (DWORD i = 0; text && i < count; ++i)
        text[i] = mapLower(text[i]);
    return text ? count : 0;
}

BOOL IsCharAlphaW(WCHAR ch)
{
    // The letters of ASCII are A to Z in either case; the source lexer asks
    // of every character, and most are ASCII.
    if (ch < 0x80)
        return (ch | 0x20) >= u'a' && (ch | 0x20) <= u'z' ? TRUE : FALSE;
    // The C library would see only half of a pair, so surrogates are never letters here.
    return !isSurrogate(ch) && iswalpha_l(ch, unicodeLocale()) ? TRUE : FALSE;
}

BOOL IsCharAlphaNumericW(WCHAR ch)
{
    return !isSurrogate(ch) && iswalnum_l(ch, unicodeLocale()) ? TRUE : FALSE;
}

BOOL IsCharUpperW(WCHAR ch)
{
    return !isSurrogate(ch) && iswupper_l(ch, unicodeLocale()) ? TRUE : FALSE;
}

BOOL IsCharLowerW(WCHAR ch)
{
    return !isSurrogate(ch) && iswlower_l(ch, unicodeLocale()) ? TRUE : FALSE;
}

namespace crt {

size_t wcslen(const char16_t* text)
{
    const char16_t* p = text;
    while (*p)
        ++p;
    return static_cast<size_t>(p - text);
}

// Orders by unit value without any locale; the result is the difference of the first unequal
// units, not just -1, 0 or 1.
int wcscmp(const char16_t* a, const char16_t* b)
{
    // Testing a alone is enough: if b ends first, its zero differs from the unit in a and stops
    // the loop.
    for (; *a && *a == *b; ++a, ++b) {
    }
    return static_cast<int>(*a) - static_cast<int>(*b);
}

int wcsncmp(const char16_t* a, const char16_t* b, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        // The second test ends the comparison at a terminator both texts share, so nothing behind
        // it is read.
        if (a[i] != b[i] || !a[i])
            return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    }
    return 0;
}

char16_t* wcscpy(char16_t* target, const char16_t* source)
{
    char16_t* p = target;
    while ((*p++ = *source++) != 0) {
    }
    return target;
}

// Writes exactly count units: a short source is padded with zeros, but one of count or more
// characters leaves no terminator. "abcd" with count 3 stores a, b, c only, unlike lstrcpynW.
char16_t* wcsncpy(char16_t* target, const char16_t* source, size_t count)
{
    size_t i = 0;
    for (; i < count && source[i]; ++i)
        target[i] = source[i];
    for (; i < count; ++i)
        target[i] = 0;
    return target;
}

char16_t* wcscat(char16_t* target, const char16_t* source)
{
    wcscpy(target + wcslen(target), source);
    return target;
}

const char16_t* wcschr(const char16_t* text, char16_t ch)
{
    for (;; ++text) {
        // Compared before the end test, so a search for zero finds the terminator instead of
        // answering null.
        if (*text == ch)
            return text;
        if (!*text)
            return nullptr;
    }
}

char16_t* wcschr(char16_t* text, char16_t ch)
{
    return const_cast<char16_t*>(wcschr(static_cast<const char16_t*>(text), ch));
}

const char16_t* wcsrchr(const char16_t* text, char16_t ch)
{
    const char16_t* found = nullptr;
    for (;; ++text) {
        // The terminator is compared too before the loop ends, so a search for zero returns the
        // end of the text.
        if (*text == ch)
            found = text;
        if (!*text)
            return found;
    }
}

char16_t* wcsrchr(char16_t* text, char16_t ch)
{
    return const_cast<char16_t*>(wcsrchr(static_cast<const char16_t*>(text), ch));
}

const char16_t* wcsstr(const char16_t* text, const char16_t* find)
{
    if (!*find)
        return text;
    for (; *text; ++text) {
        size_t i = 0;
        // The terminator of text cannot equal a nonzero unit of find, so the inner loop does not
        // run past the end.
        while (find[i] && text[i] == find[i])
            ++i;
        if (!find[i])
            return text;
    }
    return nullptr;
}

char16_t* wcsstr(char16_t* text, const char16_t* find)
{
    return const_cast<char16_t*>(wcsstr(static_cast<const char16_t*>(text), find));
}

int _wcsicmp(const char16_t* a, const char16_t* b)
{
    // With the largest possible count, only a difference or the terminator ends the comparison.
    return _wcsnicmp(a, b, std::numeric_limits<size_t>::max());
}

// Only A to Z are folded, so É and é differ here, although lstrcmpiW treats them as the same
// letter.
int _wcsnicmp(const char16_t* a, const char16_t* b, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const char16_t ca = vx::asciiLower(a[i]);
        const char16_t cb = vx::asciiLower(b[i]);
        if (ca != cb || !ca)
            return static_cast<int>(ca) - static_cast<int>(cb);
    }
    return 0;
}

int32_t wcstol(const char16_t* text, char16_t** end, int base)
{
    const IntegerText r = readInteger(text, base);
    if (end)
        *end = const_cast<char16_t*>(r.end);
    // The limits are those of 32 bits, whatever the width of the compiler's long.
    constexpr uint64_t maxPositive = 0x7FFFFFFFu;
    if (!r.negative) {
        if (r.overflow || r.magnitude > maxPositive) {
            // errno is set on overflow but not cleared on success, so a caller that tests it must
            // clear it first.
            errno = ERANGE;
            return std::numeric_limits<int32_t>::max();
        }
        return static_cast<int32_t>(r.magnitude);
    }
    // The negative side reaches one further: -2147483648 has the magnitude 0x80000000 and is still
    // in range.
    if (r.overflow || r.magnitude > maxPositive + 1) {
        errno = ERANGE;
        return std::numeric_limits<int32_t>::min();
    }
    // Negated in 64 bits, because 0x80000000 has no positive int32_t form.
    return static_cast<int32_t>(-static_cast<int64_t>(r.magnitude));
}

uint32_t wcstoul(const char16_t* text, char16_t** end, int base)
{
    const IntegerText r = readInteger(text, base);
    if (end)
        *end = const_cast<char16_t*>(r.end);
    // The range test looks at the magnitude before the sign is applied, so "-1" passes and wraps
    // to 0xFFFFFFFF. Overflow returns the same value, and only errno tells the two apart.
    if (r.overflow || r.magnitude > 0xFFFFFFFFu) {
        errno = ERANGE;
        return 0xFFFFFFFFu;
    }
    const auto value = static_cast<uint32_t>(r.magnitude);
    return r.negative ? static_cast<uint32_t>(0u - value) : value;
}

// Both paths stop at the first character that cannot belong to the number. The text must not be
// null, as it is read without a test.
double wcstod(const char16_t* text, char16_t** end)
{
    double plain = 0;
    const char16_t* plainEnd = nullptr;
    if (readPlainDecimal(text, &plain, &plainEnd)) {
        if (end)
            *end = const_cast<char16_t*>(plainEnd);
        return plain;
    }
    // The C library reads the ASCII form of the text; characters outside
    // ASCII end a number anyway.
    std::string ascii;
    for (const char16_t* p = text; *p && *p < 0x80; ++p)
        ascii.push_back(static_cast<char>(*p));
    // Created once and kept. The "C" locale fixes the decimal point as a full stop, even if the
    // process locale uses a comma.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    char* asciiEnd = nullptr;
    const double value = strtod_l(ascii.c_str(), &asciiEnd, cLocale);
    // Each unit became one byte in the copy, so the offset there is also the offset in text.
    if (end)
        *end = const_cast<char16_t*>(text + (asciiEnd - ascii.c_str()));
    return value;
}

// Text without a number gives 0, the same as "0"; a value out of range gives the nearest 32-bit
// limit and sets errno.
int32_t _wtol(const char16_t* text) { return wcstol(text, nullptr, 10); }

int32_t _wtoi(const char16_t* text) { return wcstol(text, nullptr, 10); }

}  // namespace crt

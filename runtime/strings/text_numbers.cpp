/*
 * Turns UTF-16 text into numbers. The signed, unsigned and floating-point readers pass straight to
 * the crt functions, while the plain decimal reader and the hexadecimal digit helpers do their own
 * arithmetic and keep no state.
 */
#include "runtime/strings/text_numbers.h"

#include "platform/base/wide_string.h"

int32_t osWcstol(const WCHAR* text, WCHAR** end, int base) { return crt::wcstol(text, end, base); }

uint32_t osWcstoul(const WCHAR* text, WCHAR** end, int base)
{
    return crt::wcstoul(text, end, base);
}

double osWcstod(const WCHAR* text, WCHAR** end) { return crt::wcstod(text, end); }

double osWcstodNoEnd(const WCHAR* text) { return crt::wcstod(text, nullptr); }

int32_t osWcstolDec(const WCHAR* text) { return crt::wcstol(text, nullptr, 10); }

uint32_t osParseUInt(const WCHAR* text)
{
    while (*text == u' ' || (*text >= u'\t' && *text <= u'\r'))
        ++text;
    uint64_t value = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text) {
        // The value going in is at most 4294967296, so ten times that plus 9 is far below the
        // 64-bit limit. Digit strings of any length therefore saturate: "4294967296" and
        // "99999999999" both give 0xFFFFFFFF.
        value = value * 10 + static_cast<uint32_t>(*text - u'0');
        if (value > UINT32_MAX)
            value = UINT32_MAX + uint64_t{1};  // stays above the limit without wrapping
    }
    return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

WCHAR osHexDigit(uint32_t value)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    return kDigits[value & 0xF];
}

int osHexValue(WCHAR c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

/*
 * Converts wide text to a byte-wide escape form and back, each time into a new block from the
 * caller's context and sub-pool. Both directions measure the text, allocate for the worst case and
 * fill the block in one pass; the encoder then gives back the unused tail.
 */
#include "runtime/strings/uplus.h"

#include <cstring>

#include "platform/base/wide_string.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/text_numbers.h"

char* osWcsToUPlus(MemContext* context, const WCHAR* text, MemSubPool* subPool)
{
    if (text == nullptr)
        return nullptr;
    // At most six bytes per unit, then shrunk to what was written.
    const size_t n = crt::wcslen(text);
    auto* out = static_cast<char*>(memAlloc(context, n * 6 + 1, subPool));
    if (out == nullptr)
        return nullptr;
    char* p = out;
    for (size_t i = 0; i < n; ++i) {
        const WCHAR c = text[i];
        if (c >= 256) {
            *p++ = 'U';
            *p++ = '+';
            // The shifts 12, 8, 4, 0 give the highest digit first, so 0x20AC becomes "U+20AC".
            for (int shift = 12; shift >= 0; shift -= 4)
                *p++ = static_cast<char>(osHexDigit(c >> shift));
        } else if (c == u'U' && text[i + 1] == u'+') {
            // Doubling keeps literal text apart from an escape: "U+0041" becomes "U+U+0041" and
            // decodes to the same six characters, not to "A".
            std::memcpy(p, "U+U+", 4);
            p += 4;
            ++i;
        } else {
            *p++ = static_cast<char>(c & 0xFF);
        }
    }
    *p++ = 0;
    void* shrunk = memRealloc(context, out, static_cast<size_t>(p - out), subPool);
    return shrunk != nullptr ? static_cast<char*>(shrunk) : out;
}

WCHAR* osUPlusToWcs(MemContext* context, const char* text, MemSubPool* subPool)
{
    if (text == nullptr)
        return nullptr;
    const size_t n = std::strlen(text);
    // Each branch below consumes at least one byte per unit it writes, so n units and a terminator
    // are enough.
    auto* out = static_cast<WCHAR*>(memAlloc(context, (n + 1) * sizeof(WCHAR), subPool));
    if (out == nullptr)
        return nullptr;
    WCHAR* p = out;
    for (size_t i = 0; i < n;) {
        if (text[i] == 'U' && text[i + 1] == '+') {
            if (text[i + 2] == 'U' && text[i + 3] == '+') {
                *p++ = u'U';
                *p++ = u'+';
                i += 4;
                continue;
            }
            // Reading stops at the first non-digit, so it never passes the terminator.
            int value = 0;
            int digits = 0;
            for (; digits < 4; ++digits) {
                const int v = osHexValue(static_cast<unsigned char>(text[i + 2 + digits]));
                if (v < 0)
                    break;
                value = value * 16 + v;
            }
            // With fewer than four digits this is no escape: for "U+12G" only the "U" is copied
            // here, and the rest follows as plain bytes.
            if (digits == 4) {
                *p++ = static_cast<WCHAR>(value);
                i += 6;
                continue;
            }
        }
        *p++ = static_cast<unsigned char>(text[i++]);
    }
    *p = 0;
    return out;
}

/*
 * Converts whole texts between UTF-16 and UTF-8 and encodes single code points. The whole-text
 * functions convert everything into a temporary string, copy what fits and return the full length,
 * so a caller can pass a null target to learn the size and then supply one more element for the
 * terminator.
 */
#include "runtime/strings/utf8.h"

#include <cstring>
#include <string>

#include "platform/base/utf.h"

size_t osWcsToUtf8(char* target, const WCHAR* text, size_t targetSize)
{
    if (text == nullptr)
        return 0;
    const std::string bytes = utf16ToUtf8(text);
    if (target != nullptr && targetSize != 0) {
        size_t n = bytes.size() < targetSize - 1 ? bytes.size() : targetSize - 1;
        // Cut before a continuation byte so that no sequence is split.
        while (n < bytes.size() && n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80)
            --n;
        std::memcpy(target, bytes.data(), n);
        target[n] = 0;
    }
    return bytes.size();
}

// The caller must provide the room; no terminator is written.
void osUtf8Encode(char** cursor, uint32_t codePoint)
{
    unsigned char* out = reinterpret_cast<unsigned char*>(*cursor);
    if (codePoint < 0x80) {
        *out++ = static_cast<unsigned char>(codePoint);
    } else {
        // Number of continuation bytes and the lead byte's marker.
        int extra = codePoint < 0x800 ? 1
            : codePoint < 0x10000     ? 2
            : codePoint < 0x200000    ? 3
            : codePoint < 0x4000000   ? 4
                                      : 5;
        // For 0x20AC extra is 2: the lead byte is 0xE0 | 2 = 0xE2, then 0x82 and 0xAC follow.
        static constexpr unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
        *out++ = static_cast<unsigned char>(kLead[extra] | (codePoint >> (6 * extra)));
        while (extra-- > 0)
            *out++ = static_cast<unsigned char>(0x80 | ((codePoint >> (6 * extra)) & 0x3F));
    }
    *cursor = reinterpret_cast<char*>(out);
}

size_t osUtf8ToWcs(WCHAR* target, const char* utf8, size_t targetSize)
{
    if (utf8 == nullptr)
        return 0;
    const std::u16string units = utf8ToUtf16(utf8);
    if (target != nullptr && targetSize != 0) {
        size_t n = units.size() < targetSize - 1 ? units.size() : targetSize - 1;
        // The partner of a high surrogate here lies beyond the cut, so both are left out.
        if (n > 0 && n < units.size() && isHighSurrogate(units[n - 1]))
            --n;
        std::memcpy(target, units.data(), n * sizeof(WCHAR));
        target[n] = 0;
    }
    return units.size();
}

/*
 * Converts text between UTF-16 and UTF-8. Everything going to UTF-8 passes through encode, which
 * appends the bytes and reports whether a lone surrogate had to be replaced; its callers ignore
 * that report, discard the result or cut the output back. The way to UTF-16 decodes byte by byte
 * and takes the limits for each sequence from utf8SequenceRule.
 */
#include "platform/base/utf.h"

#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Writes the UTF-8 bytes of `cp` at `p`; the position after them.
char* putUtf8(char* p, char32_t cp)
{
    // U+20AC takes the three-byte branch and gives E2 82 AC. Nothing here checks the space at p;
    // encode provides it beforehand.
    if (cp < 0x80) {
        *p++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *p++ = static_cast<char>(0xC0 | (cp >> 6));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (cp >> 12));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (cp >> 18));
        *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return p;
}

void appendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // With 0x10000 taken off, 20 bits remain, ten for each half: U+1F600 leaves 0xF600 and
        // gives D83D DE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// Appends the text to `out` (written in place: no character takes more
// than three bytes, a pair four for two units); false when a lone surrogate
// was replaced.
bool encode(std::u16string_view text, std::string& out)
{
    bool exact = true;
    const size_t start = out.size();
    out.resize(start + text.size() * 3);
    // Taken only after the resize, which may move the buffer.
    char* begin = out.data();
    char* p = begin + start;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u < 0x80) {
            *p++ = static_cast<char>(u);
        } else if (isHighSurrogate(u) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            p = putUtf8(p, codePointOfPair(u, text[i + 1]));
            ++i;
        } else if (isSurrogate(u)) {
            p = putUtf8(p, kReplacement);
            exact = false;
        } else {
            p = putUtf8(p, u);
        }
    }
    out.resize(static_cast<size_t>(p - begin));
    return exact;
}

}  // namespace

std::string utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    encode(text, out);
    return out;
}

std::optional<std::string> utf16ToUtf8Exact(std::u16string_view text)
{
    std::string out;
    if (!encode(text, out))
        return std::nullopt;
    return out;
}

int utf8SequenceRule(uint8_t lead, uint8_t& low, uint8_t& high)
{
    low = 0x80;
    high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After E0 a second byte below A0 would be an overlong form, and after ED one above 9F
        // would encode a surrogate.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // After F0 a second byte below 90 would encode a value under U+10000, and after F4 one
        // above 8F a value past U+10FFFF.
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
        return 4;
    }
    return 0;
}

bool utf8ToUtf16(std::string_view in, std::u16string& out, bool strict)
{
    // One reservation is enough, as a byte yields at most one unit: even four bytes become only
    // two.
    out.reserve(out.size() + in.size());
    size_t i = 0;
    const size_t n = in.size();
    while (i < n) {
        auto b0 = static_cast<unsigned char>(in[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        uint8_t lo;
        uint8_t hi;
        const int length = utf8SequenceRule(b0, lo, hi);
        if (length == 0) {
            if (strict)
                return false;
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        const int need = length - 1;
        char32_t cp = b0 & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= n) {
                ok = false;
                break;
            }
            auto b = static_cast<unsigned char>(in[j]);
            if (b < lo || b > hi) {
                ok = false;
                break;
            }
            // Only the second byte has a narrowed range; later ones may be anything from 80 to BF.
            lo = 0x80;
            hi = 0xBF;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok) {
            if (strict)
                return false;
            out.push_back(kReplacement);
            // Decoding resumes at the byte that did not fit, since it may start a character: E2 82
            // 41 gives U+FFFD and then A.
            i = j;
            continue;
        }
        appendUtf16(out, cp);
        i = j;
    }
    return true;
}

std::u16string utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    utf8ToUtf16(text, out);
    return out;
}

bool utf16ToUtf8(std::u16string_view in, std::string& out, bool strict)
{
    const size_t start = out.size();
    // encode stands first because it does the conversion; behind strict it would be skipped in the
    // lenient case.
    if (!encode(in, out) && strict) {
        // Drops only what this call appended; the earlier contents of out remain.
        out.resize(start);
        return false;
    }
    return true;
}

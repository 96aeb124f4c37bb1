/*
 * Converts between UTF-8 and UTF-16, appending to the caller's string. Decoding goes through the
 * bytes by hand, one sequence per loop turn, and appendCodePoint writes each multi-byte result;
 * encoding is left to the platform's encoder. Both directions either replace ill-formed input or,
 * when strict, answer false.
 */
#include "platform/nls/utf8.h"

#include "platform/base/utf.h"

namespace vx::nls {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

void appendCodePoint(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // Leaves 20 bits, ten for each half: U+1F600 becomes 0xF600, which gives 0xD83D and
        // 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

}  // namespace

bool utf8ToUtf16(std::string_view in, std::u16string& out, bool strict)
{
    // No input byte yields more than one UTF-16 unit, so this is room enough.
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
        int need;
        char32_t cp;
        // The allowed range of the second byte narrows for E0, ED, F0 and F4
        // so that overlong forms, surrogates and values past U+10FFFF are
        // rejected at the earliest byte (maximal subpart).
        unsigned char lo = 0x80, hi = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            need = 1;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            need = 2;
            cp = b0 & 0x0F;
            if (b0 == 0xE0)
                lo = 0xA0;
            else if (b0 == 0xED)
                hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            need = 3;
            cp = b0 & 0x07;
            if (b0 == 0xF0)
                lo = 0x90;
            else if (b0 == 0xF4)
                hi = 0x8F;
        } else {
            if (strict)
                return false;
            out.push_back(kReplacement);
            ++i;
            continue;
        }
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
            // Only the second byte can have a narrowed range; later ones take the full 80 to BF.
            lo = 0x80;
            hi = 0xBF;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok) {
            if (strict)
                return false;
            out.push_back(kReplacement);
            // The byte that broke the sequence is not consumed: E2 82 41 gives one U+FFFD and then
            // A.
            i = j;
            continue;
        }
        appendCodePoint(out, cp);
        i = j;
    }
    return true;
}

bool utf16ToUtf8(std::u16string_view in, std::string& out, bool strict)
{
    if (!strict) {
        out += ::utf16ToUtf8(in);
        return true;
    }
    // Nothing is appended until the whole input has converted, so a strict failure leaves out as
    // it was.
    std::optional<std::string> exact = utf16ToUtf8Exact(in);
    if (!exact)
        return false;
    out += *exact;
    return true;
}

}  // namespace vx::nls

#include "platform/base/utf.h"

#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void appendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// Encodes the text; false when a lone surrogate was replaced.
bool encode(std::u16string_view text, std::string& out)
{
    bool exact = true;
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
            exact = false;
        } else {
            appendUtf8(out, u);
        }
    }
    return exact;
}

} // namespace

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

bool utf8ToUtf16(std::string_view in, std::u16string& out, bool strict)
{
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
            lo = 0x80;
            hi = 0xBF;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok) {
            if (strict)
                return false;
            out.push_back(kReplacement);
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
    std::string converted;
    if (!encode(in, converted) && strict)
        return false;
    out += converted;
    return true;
}

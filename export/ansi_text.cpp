#include "export/ansi_text.h"

#include <algorithm>
#include <climits>

#include "platform/base/utf.h"
#include "platform/nls/code_pages.h"

std::string rfAnsiText(std::u16string_view text)
{
    if (text.empty() || text.size() > static_cast<size_t>(INT_MAX))
        return {};
    // ASCII is the same in every ANSI code page.
    constexpr char16_t kFirstNonAscii = 0x80;
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < kFirstNonAscii; }))
        return std::string(text.begin(), text.end());
    const int units = static_cast<int>(text.size());
    const int bytes =
        WideCharToMultiByte(CP_ACP, 0, text.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string out(static_cast<size_t>(bytes), '\0');
    const int written =
        WideCharToMultiByte(CP_ACP, 0, text.data(), units, out.data(), bytes, nullptr, nullptr);
    out.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return out;
}

size_t rfAnsiCut(std::string_view bytes, size_t limit)
{
    if (bytes.size() <= limit)
        return bytes.size();
    size_t at = 0;
    while (at < limit) {
        const size_t step = IsDBCSLeadByte(static_cast<BYTE>(bytes[at])) ? 2 : 1;
        if (at + step > limit)
            break;
        at += step;
    }
    return at;
}

std::string rfAnsiTextCut(std::u16string_view text, size_t limit)
{
    // Every unit gives at least one byte: no more than `limit` units fit,
    // and a surrogate pair is not split where the units are cut.
    size_t units = std::min(text.size(), limit);
    if (units > 0 && units < text.size() && isHighSurrogate(text[units - 1]))
        --units;
    std::string bytes = rfAnsiText(text.substr(0, units));
    bytes.resize(rfAnsiCut(bytes, limit));
    return bytes;
}

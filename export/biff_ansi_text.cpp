#include "export/biff_ansi_text.h"

#include <algorithm>

#include "platform/nls/code_pages.h"

namespace {

// The bytes of the first n units in the ANSI code page (0 for none).
int ansiBytes(std::u16string_view text, size_t n, char* out, int room)
{
    if (n == 0)
        return 0;
    return WideCharToMultiByte(
        CP_ACP, 0, text.data(), static_cast<int>(n), out, room, nullptr, nullptr);
}

bool highSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

std::string rfBiffAnsiText(std::u16string_view text, size_t maxBytes)
{
    // Every unit gives at least one byte: no more than maxBytes units fit.
    size_t units = std::min(text.size(), maxBytes);
    std::string out(maxBytes * 2 + 2, '\0');
    const int room = static_cast<int>(out.size());
    for (;;) {
        if (units > 0 && units < text.size() && highSurrogate(text[units - 1]))
            --units;
        const int n = ansiBytes(text, units, out.data(), room);
        if (n >= 0 && static_cast<size_t>(n) <= maxBytes) {
            out.resize(static_cast<size_t>(n));
            return out;
        }
        --units;  // a double-byte character too many
    }
}

// The pattern compiler and matcher: the input is a pattern, a NUL byte and
// a text.  A compiled pattern matches within the text and in polynomial
// time (the fuzzer's time-out catches a match that backtracks without end),
// the one-pass search agrees with the count, and a class of one character matches exactly that
// character.

#include "runtime/format/pattern.h"

#include <algorithm>

#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Matching may take time quadratic in the text: texts stay short.
    size = std::min<size_t>(size, 1024);
    const auto* nul = std::find(data, data + size, uint8_t{0});
    const auto cut = static_cast<size_t>(nul - data);
    const std::u16string pattern = fuzz::terminatedText(data, cut);
    std::u16string text = cut < size ? fuzz::terminatedText(data + cut + 1, size - cut - 1) : u"";
    text.resize(std::min<size_t>(text.size(), 256));
    for (int capacity : {8, 256}) {
        std::u16string compiled(static_cast<size_t>(capacity), u'\0');
        if (shPatternCompile(compiled.data(), pattern.c_str(), capacity) != PAT_OK)
            continue;
        const WCHAR* start = text.c_str();
        const WCHAR* end = start + text.size();
        for (const WCHAR* at = start; at <= end; at += std::max<size_t>(1, text.size() / 2)) {
            const WCHAR* r = shPatternMatch(start, at, compiled.c_str());
            if (r && (r < at || r > end))
                __builtin_trap();
        }
        const int count = shPatternCountMatches(start, compiled.c_str());
        if (count < 0 || static_cast<size_t>(count) > text.size() + 1)
            __builtin_trap();
        // The one-pass search finds a match exactly where the count finds one.
        if (shPatternFind(start, compiled.c_str()) != (count > 0))
            __builtin_trap();
    }
    // A class of one escaped character matches that character, and its
    // negation does not, whatever the character.
    for (size_t i = 0; i < std::min<size_t>(text.size(), 4); ++i) {
        const std::u16string one = text.substr(i, 1);
        WCHAR in[16], out[16];
        if (shPatternCompile(in, (u"[\\" + one + u"]").c_str(), 16) != PAT_OK ||
            shPatternCompile(out, (u"[^\\" + one + u"]").c_str(), 16) != PAT_OK)
            __builtin_trap();
        if (shPatternMatch(one.c_str(), one.c_str(), in) != one.c_str() + 1 ||
            shPatternMatch(one.c_str(), one.c_str(), out) != nullptr)
            __builtin_trap();
    }
    return 0;
}

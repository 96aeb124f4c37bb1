// The locale-aware comparisons lstrcmpW and lstrcmpiW.
//
// Text is compared level by level, as the platform's default sort does:
//   1. base characters: white space and punctuation before other symbols,
//      symbols before digits, digits before letters; letters without regard
//      to case or accent (Latin letters with accents weigh as their base
//      letter); hyphen and apostrophe count on no level but the last;
//   2. accents;
//   3. case, lower case first (lstrcmpiW stops after level 2);
//   4. the UTF-16 units themselves, so only identical texts compare equal
//      on the case-sensitive comparison.

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/base/utf.h"
#include "platform/base/wide_string.h"

namespace {

// Punctuation and symbols in their sort order; the control characters of
// white space come first.
constexpr std::u16string_view kSymbolOrder = u"\t\n\v\f\r !\"#$%&()*,./:;?@[\\]^_`{|}~+<=>";

// Base letters of U+00C0..U+017F ('.': the character weighs as itself).
constexpr std::u16string_view kLatinBase =
    u"AAAAAAACEEEEIIIIDNOOOOO.OUUUUY.s"
    u"aaaaaaaceeeeiiiidnooooo.ouuuuy.y"
    u"AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsS"
    u"sSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

static_assert(kLatinBase.size() == 0x180 - 0xC0);

enum Class : uint32_t { Symbol = 1, Digit = 2, Letter = 3, Other = 4 };

struct Weight {
    uint32_t primary;
    uint32_t secondary;
    uint32_t tertiary;
};

bool ignoredUntilLastLevel(char16_t ch)
{
    return ch == u'-' || ch == u'\'' || (ch < 0x20 && !(ch >= 9 && ch <= 13)) || ch == 0x7F;
}

Weight weigh(char16_t ch)
{
    if (ch >= u'0' && ch <= u'9')
        return {(Digit << 24) | ch, 0, 0};
    const size_t symbol = kSymbolOrder.find(ch);
    if (symbol != std::u16string_view::npos)
        return {(Symbol << 24) | static_cast<uint32_t>(symbol), 0, 0};
    if (isSurrogate(ch))
        return {(Other << 24) | ch, 0, 0};
    if (!IsCharAlphaW(ch))
        return {(Symbol << 24) | (0x100u + ch), 0, 0};

    const char16_t lower = CharLowerW(ch);
    const uint32_t caseWeight = lower != ch ? 1 : 0;
    char16_t base = lower;
    if (ch >= 0xC0 && ch <= 0x17F && kLatinBase[ch - 0xC0] != u'.')
        base = CharLowerW(kLatinBase[ch - 0xC0]);
    const uint32_t accent = base == lower ? 0 : lower;
    return {(Letter << 24) | base, accent, caseWeight};
}

std::vector<Weight> weights(LPCWSTR text)
{
    std::vector<Weight> out;
    for (; *text; ++text)
        if (!ignoredUntilLastLevel(*text))
            out.push_back(weigh(*text));
    return out;
}

int sign(long long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

template <typename Field>
int compareLevel(const std::vector<Weight>& a, const std::vector<Weight>& b, Field field)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (field(a[i]) != field(b[i]))
            return sign(static_cast<long long>(field(a[i])) - static_cast<long long>(field(b[i])));
    return sign(static_cast<long long>(a.size()) - static_cast<long long>(b.size()));
}

int compare(LPCWSTR a, LPCWSTR b, bool ignoreCase)
{
    if (!a || !b)
        return a ? 1 : (b ? -1 : 0);
    const std::vector<Weight> wa = weights(a);
    const std::vector<Weight> wb = weights(b);
    if (int r = compareLevel(wa, wb, [](const Weight& w) { return w.primary; }))
        return r;
    if (int r = compareLevel(wa, wb, [](const Weight& w) { return w.secondary; }))
        return r;
    if (ignoreCase) {
        // Only hyphens, apostrophes and control characters may differ now;
        // compare them as lower-case units.
        for (; *a && CharLowerW(*a) == CharLowerW(*b); ++a, ++b) {
        }
        return sign(
            static_cast<long long>(CharLowerW(*a)) - static_cast<long long>(CharLowerW(*b)));
    }
    if (int r = compareLevel(wa, wb, [](const Weight& w) { return w.tertiary; }))
        return r;
    return sign(crt::wcscmp(a, b));
}

}  // namespace

int lstrcmpW(LPCWSTR a, LPCWSTR b) { return compare(a, b, false); }

int lstrcmpiW(LPCWSTR a, LPCWSTR b) { return compare(a, b, true); }

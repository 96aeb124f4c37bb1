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

#include <array>
#include <string_view>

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

Weight weighAny(char16_t ch)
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

// The weights of the ASCII characters, worked out once: sorts compare the
// same short texts millions of times.
Weight weigh(char16_t ch)
{
    static const std::array<Weight, 128> ascii = [] {
        std::array<Weight, 128> table{};
        for (char16_t c = 0; c < 128; ++c)
            table[c] = weighAny(c);
        return table;
    }();
    return ch < 128 ? ascii[ch] : weighAny(ch);
}

// The characters of a text that weigh on the first three levels, in order.
class Weighed {
public:
    explicit Weighed(LPCWSTR text) : at_(text) { skip(); }
    bool done() const { return *at_ == 0; }
    Weight next()
    {
        const Weight w = weigh(*at_++);
        skip();
        return w;
    }

private:
    void skip()
    {
        while (*at_ && ignoredUntilLastLevel(*at_))
            ++at_;
    }
    LPCWSTR at_;
};

int sign(long long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// One level: the first weight that differs decides, else the text with
// fewer weighed characters comes first.
template <typename Field>
int compareLevel(LPCWSTR a, LPCWSTR b, Field field)
{
    Weighed wa(a), wb(b);
    while (!wa.done() && !wb.done()) {
        const uint32_t x = field(wa.next());
        const uint32_t y = field(wb.next());
        if (x != y)
            return sign(static_cast<long long>(x) - static_cast<long long>(y));
    }
    return wa.done() ? (wb.done() ? 0 : -1) : 1;
}

int compare(LPCWSTR a, LPCWSTR b, bool ignoreCase)
{
    if (!a || !b)
        return a ? 1 : (b ? -1 : 0);
    // Identical texts are equal on every level.
    if (crt::wcscmp(a, b) == 0)
        return 0;
    if (int r = compareLevel(a, b, [](const Weight& w) { return w.primary; }))
        return r;
    if (int r = compareLevel(a, b, [](const Weight& w) { return w.secondary; }))
        return r;
    if (ignoreCase) {
        // Only hyphens, apostrophes and control characters may differ now;
        // compare them as lower-case units.
        for (; *a && CharLowerW(*a) == CharLowerW(*b); ++a, ++b) {
        }
        return sign(
            static_cast<long long>(CharLowerW(*a)) - static_cast<long long>(CharLowerW(*b)));
    }
    if (int r = compareLevel(a, b, [](const Weight& w) { return w.tertiary; }))
        return r;
    return sign(crt::wcscmp(a, b));
}

}  // namespace

int lstrcmpW(LPCWSTR a, LPCWSTR b) { return compare(a, b, false); }

int lstrcmpiW(LPCWSTR a, LPCWSTR b) { return compare(a, b, true); }

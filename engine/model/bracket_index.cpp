/*
 * Looks for the first "[" in a text and decides on that one alone: "a[x]b[3]" gives 0.
 */
#include "engine/model/bracket_index.h"

int rfParseBracketIndex(const WCHAR* text, int32_t* index)
{
    *index = 0;
    for (const WCHAR* p = text; p && *p; ++p) {
        if (*p != u'[')
            continue;
        const WCHAR* q = p + 1;
        int64_t n = 0;
        // Stopping once n passes INT32_MAX keeps the 64-bit product from overflowing.
        while (*q >= u'0' && *q <= u'9' && n <= INT32_MAX)
            n = n * 10 + (*q++ - u'0');
        if (q == p + 1 || *q != u']' || n > INT32_MAX)
            return 0;
        *index = static_cast<int32_t>(n);
        return 1;
    }
    return 0;
}

#include "engine/sql/sql_lexical.h"

#include "engine/database/sql_helpers.h"
#include "platform/base/ascii_case.h"

namespace vx::sql {

const WCHAR* skipQuoted(const WCHAR* p, bool* closed)
{
    bool done = false;
    if (*p == u'\'') {
        for (++p; *p; ++p) {
            if (*p != u'\'')
                continue;
            if (p[1] != u'\'') {
                ++p;
                done = true;
                break;
            }
            ++p;  // a doubled quote stays in the literal
        }
    } else if (*p == u'"') {
        for (++p; *p; ++p) {
            if (*p == u'"') {
                ++p;
                done = true;
                break;
            }
        }
    } else if (p[0] == u'/' && p[1] == u'*') {
        for (p += 2; *p; ++p) {
            if (p[0] == u'*' && p[1] == u'/') {
                p += 2;
                done = true;
                break;
            }
        }
    }
    if (closed)
        *closed = done;
    return p;
}

bool wordAt(const WCHAR* text, const WCHAR* p, const WCHAR* word)
{
    if (!word[0] || !word[1])
        return sqlMatchWord(p, word) != 0;
    // Most places hold no word start: they are passed over at once.
    if (vx::asciiLower(*p) != vx::asciiLower(word[0]))
        return false;
    // The start of the text counts as an edge.
    if (p == text)
        return sqlStartsWithWord(p, word) != 0;
    return isWordEdge(p[-1]) && sqlMatchWord(p, word) != 0;
}

}  // namespace vx::sql

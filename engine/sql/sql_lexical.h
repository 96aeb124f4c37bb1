#pragma once
// The lexical rules that the SQL scanners share: tabs, line feeds, carriage
// returns and blanks separate words; a single quote opens a string literal
// that ends at the next single quote that is not doubled; a double quote
// opens a quoted identifier that ends at the next double quote; "/*" opens a
// comment that ends after "*/"; keywords match only as whole words.  No
// scanner reads past the end of its text: an unclosed literal, identifier or
// comment runs to the end.

#include "platform/base/types.h"

namespace vx::sql {

inline bool isBlank(WCHAR c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
// A character that may stand before or after a whole word.
inline bool isWordEdge(WCHAR c) { return isBlank(c) || c == u','; }

// Whether a literal, a quoted identifier or a comment begins at `p`.
inline bool opensQuoted(const WCHAR* p)
{
    return *p == u'\'' || *p == u'"' || (p[0] == u'/' && p[1] == u'*');
}

// The position after the literal, quoted identifier or comment that begins
// at `p`; `closed` (when given) tells whether it was closed before the end.
const WCHAR* skipQuoted(const WCHAR* p, bool* closed = nullptr);

// Whether `word` stands at `p` as a whole word (case-insensitive; the start
// of `text` counts as an edge).
bool wordAt(const WCHAR* text, const WCHAR* p, const WCHAR* word);

}  // namespace vx::sql

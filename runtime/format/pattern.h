#pragma once
// A small regular-expression language for matching text against a user's
// pattern: literals, "^", "$", ".", classes "[...]" and "[^...]", and the
// repeats "*", "+" and "?".  A pattern is compiled once into a string of
// 16-bit units and then matched at text positions or counted over a text.
// Matching is case-sensitive.

#include "platform/base/types.h"

// Units of a compiled pattern.
enum : WCHAR {
    PAT_LITERAL = 1,   // followed by the character
    PAT_START = 2,     // "^"
    PAT_END = 3,       // "$"
    PAT_ANY = 4,       // "."
    PAT_CLASS = 5,     // followed by n = 1 + member units, then the members
    PAT_NOTCLASS = 6,  // as PAT_CLASS, negated
    PAT_STAR = 7,      // item, PAT_CLOSE
    PAT_PLUS = 8,      // item, PAT_CLOSE
    PAT_QUESTION = 9,  // item, PAT_CLOSE
    PAT_RANGE = 10,    // class member: first, last
    PAT_CLOSE = 11,    // ends a repeated item and the whole pattern
};

// Compile results.
enum : int {
    PAT_OK = 0,
    PAT_ERR_TOO_LONG = 1,    // the compiled pattern does not fit in capacity units
    PAT_ERR_OPEN_CLASS = 2,  // the pattern ends inside a class
    PAT_ERR_CLASS_SIZE = 3,  // a class of 256 or more units
    PAT_ERR_BAD_REPEAT = 5,  // a repeat with nothing to repeat
};

// Compiles `pattern` into `out` of `capacity` units (the final PAT_CLOSE and
// the terminator included).
int shPatternCompile(WCHAR* out, const WCHAR* pattern, int capacity);

// Matches `compiled` at `position` of the text that begins at `textStart`:
// the position just after the match, or null when it does not match there.
const WCHAR* shPatternMatch(const WCHAR* textStart, const WCHAR* position, const WCHAR* compiled);

// Whether `compiled` matches somewhere in the text, starting before its end.
// One pass over the text: time linear in the text for a given pattern.
bool shPatternFind(const WCHAR* text, const WCHAR* compiled);

// The number of non-overlapping matches of `compiled` over `text`; counting
// stops at the first empty match.
int shPatternCountMatches(const WCHAR* text, const WCHAR* compiled);

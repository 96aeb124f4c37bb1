#pragma once
// LIKE patterns: "%" matches any run of characters, "_" any one character,
// an escape character makes the next pattern character a literal.  Matching
// is exact on UTF-16 code units and takes time linear in the text for a
// given pattern.

#include <cstddef>
#include <string>
#include <vector>

// The escape character of a LIKE without ESCAPE: no pattern can use it.
inline constexpr char16_t RF_LIKE_NO_ESCAPE = 1;

struct RFLikePattern {
    // The pattern split at its "%" signs into segments; in each, a 0 unit
    // stands for "_" and any other unit is a literal.  One segment means the
    // pattern has no "%".
    std::vector<std::u16string> segments;
};

// False for a pattern in error: an escape character at its end, or two "%"
// in a row.
bool rfLikeCompile(RFLikePattern* out, const char16_t* pattern, char16_t escape);
bool rfLikeMatch(const RFLikePattern& pattern, const char16_t* text, size_t length);

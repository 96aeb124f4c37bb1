#pragma once
// Conversions between UTF-8 and UTF-16 for the platform layer's own use
// (file names, command lines, module paths).  Surrogate pairs map to
// four-byte sequences.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The halves of a surrogate pair, and the code point a pair stands for.
constexpr bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool isSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
constexpr char32_t codePointOfPair(char32_t high, char32_t low)
{
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Malformed input (a lone surrogate; in UTF-8 a bad, overlong or cut
// sequence) becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);
std::u16string utf8ToUtf16(std::string_view text);

// Appending forms.  Ill-formed UTF-8 (overlong forms, encoded surrogates,
// values above U+10FFFF, cut sequences) becomes one U+FFFD per maximal
// ill-formed subpart; with `strict` the conversion answers false instead,
// `out` holding what was converted before the fault.  A lone surrogate in
// UTF-16 becomes U+FFFD, or with `strict` fails without appending.
bool utf8ToUtf16(std::string_view in, std::u16string& out, bool strict = false);
bool utf16ToUtf8(std::u16string_view in, std::string& out, bool strict = false);

// The length of a UTF-8 sequence by its lead byte (0 for a byte that starts
// none) and the range its second byte must lie in, which excludes overlong
// forms, encoded surrogates and values above U+10FFFF.
int utf8SequenceRule(uint8_t lead, uint8_t& low, uint8_t& high);

// As utf16ToUtf8, but nothing for text holding a lone surrogate: a name
// that cannot be written exactly must not reach the file system changed.
std::optional<std::string> utf16ToUtf8Exact(std::u16string_view text);

#pragma once
// Conversions between UTF-8 and UTF-16 for the platform layer's own use
// (file names, command lines, module paths).  Surrogate pairs map to
// four-byte sequences.

#include <optional>
#include <string>
#include <string_view>

// Malformed input (a lone surrogate; in UTF-8 a bad, overlong or cut
// sequence) becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);
std::u16string utf8ToUtf16(std::string_view text);

// As utf16ToUtf8, but nothing for text holding a lone surrogate: a name
// that cannot be written exactly must not reach the file system changed.
std::optional<std::string> utf16ToUtf8Exact(std::u16string_view text);

#pragma once
// UTF-8 <-> UTF-16 conversion of the code page CP_UTF8: ill-formed input
// (overlong forms, encoded surrogates, values above U+10FFFF, cut sequences,
// lone surrogates in UTF-16) becomes U+FFFD, one per maximal ill-formed
// subpart, or makes a strict conversion fail.

#include <string>
#include <string_view>

namespace vx::nls {

// Appends the UTF-16 form of `in` to `out`; false (with `out` holding what was
// decoded before the fault) when `strict` and the input is ill-formed.
bool utf8ToUtf16(std::string_view in, std::u16string& out, bool strict = false);

// Appends the UTF-8 form of `in` to `out` (through the platform's UTF-8
// encoder of platform/base/utf.h); false when `strict` and the text holds a
// lone surrogate.
bool utf16ToUtf8(std::u16string_view in, std::string& out, bool strict = false);

}  // namespace vx::nls

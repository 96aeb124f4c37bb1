#pragma once
// Text in the process's ANSI code page, as the single-byte formats (SYLK,
// the Lotus worksheet, dBASE) store it: a character the code page lacks
// becomes its default character, and a text cut to a number of bytes is
// never cut inside a double-byte character.  The worksheets' labels and
// sheet names are such texts too.

#include <cstddef>
#include <string>
#include <string_view>

// The text's bytes in the ANSI code page.
std::string rfAnsiText(std::u16string_view text);
// The length of the longest start of the bytes that holds at most `limit`
// bytes and ends on a character boundary.
size_t rfAnsiCut(std::string_view bytes, size_t limit);
// The text's bytes in the ANSI code page, cut to at most `limit` bytes on a
// character boundary; only the start that can fit is converted.
std::string rfAnsiTextCut(std::u16string_view text, size_t limit);

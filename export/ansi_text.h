#pragma once
// Text in the process's ANSI code page, as the single-byte formats (SYLK,
// the Lotus worksheet, dBASE) store it: a character the code page lacks
// becomes its default character, and a text cut to a number of bytes is
// never cut inside a double-byte character.

#include <cstddef>
#include <string>
#include <string_view>

// The text's bytes in the ANSI code page.
std::string rfAnsiText(std::u16string_view text);
// The length of the longest start of the bytes that holds at most `limit`
// bytes and ends on a character boundary.
size_t rfAnsiCut(std::string_view bytes, size_t limit);

#pragma once
// The text of a BIFF2 or BIFF5 string: the characters in the process's
// ANSI code page, cut to what the record's byte count can say without
// splitting a character.

#include <cstddef>
#include <string>
#include <string_view>

// The longest text of a label or a sheet name of the older worksheets.
inline constexpr size_t RF_BIFF_LABEL_BYTES = 255;

std::string rfBiffAnsiText(std::u16string_view text, size_t maxBytes);

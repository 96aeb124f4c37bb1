#pragma once
// Whether a text can be shown in the western code page 1252: the XSL-FO
// renderer chooses a font with wider coverage for a text that cannot, and
// the FOP road formats such a document with FOP's configured fonts.

#include <string_view>

// True when the text holds a character that code page 1252 cannot show.
bool rfHasCharsOutside1252(std::u16string_view text);

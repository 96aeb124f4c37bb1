#pragma once
// The values that the style rules of an XHTML page write: colours as CSS
// colour texts, and the texts of the cursor kinds of a render cell.

#include <cstdint>
#include <string>
#include <string_view>

// A report colour as CSS: an RGB value (red in the low byte) as "#rrggbb";
// for Internet Explorer the system colours it names as their CSS system
// colour names ("buttonface", ...); any other system colour resolved to its
// RGB value first.
std::u16string rfCssColorText(uint32_t color, bool internetExplorer);

// The CSS cursor of a render cell's cursor kind (1 to 24), or null for any
// other kind.
const char16_t* rfCssCursorName(int32_t kind);

// A name made usable as a CSS class or id: ASCII letters, digits, "_" and
// "-" and characters above 127 stay, every other character becomes "_".
std::u16string rfCssName(std::u16string_view name);
// A font face made usable inside a quoted CSS font value: quotes,
// backslashes, ";", "{", "}", "<" and ">" and control characters are dropped.
std::u16string rfCssFontFace(std::u16string_view face);

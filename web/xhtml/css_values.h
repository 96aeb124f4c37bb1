#pragma once
// The values that the style rules of an XHTML page write: colours as CSS
// colour texts, and the texts of the cursor kinds of a render cell.

#include <cstdint>
#include <string>

// A report colour as CSS: an RGB value (red in the low byte) as "#rrggbb";
// for Internet Explorer the system colours it names as their CSS system
// colour names ("buttonface", ...); any other system colour resolved to its
// RGB value first.
std::u16string rfCssColorText(uint32_t color, bool internetExplorer);

// The CSS cursor of a render cell's cursor kind (1 to 24), or null for any
// other kind.
const char16_t* rfCssCursorName(int32_t kind);

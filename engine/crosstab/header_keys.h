#pragma once
// The header keys of a crosstab: the column key texts of its value columns,
// kept in the table section as "crosstabdata" texts.  Text 0 holds the
// innermost key of each value column, separated by tabs; text n (n >= 1)
// the keys of the level n steps outward, each followed by a blank and the
// number of value columns it spans, the items separated by tabs.  A span
// ends where a group of that level ends (so, with three column levels, the
// outer line's spans follow the outer level, not the middle one).
//
// The texts are set on the table directly, never through a statement, so a
// key holding quotes, "~", tabs or line ends changes nothing but its own
// text (a tab in a key is written as a blank, the texts' separator being
// the tab).

#include <cstdint>
#include <string>
#include <vector>

// The texts for value columns whose key lists (outermost level first) are
// `keys`, one list per value column, all of `levels` entries.
std::vector<std::u16string> rfCrosstabHeaderTexts(
    const std::vector<std::vector<std::u16string>>& keys, int32_t levels);

// The key lists of `columns` value columns read back from the texts
// (outermost level first, as many levels as texts); false when the texts do
// not fit: text 0 with too few keys, a span that is no number, negative,
// larger than the columns or running past the last column, or spans that do
// not add up to the columns.  An item without a blank is skipped.
bool rfCrosstabReadHeaderTexts(const std::vector<std::u16string>& texts, int32_t columns,
    std::vector<std::vector<std::u16string>>* keys);

#pragma once
// The texts a posted context gives for items, by the column's type code:
// stored into a row as values of that type, and written as literals of the
// report's expression language for the search of a row by its key.  Both
// read a text only when it is well formed whole: a number is digits with at
// most a sign, a fraction and (for number and real columns) an exponent; a
// date, time or date-time is of the ISO shape (store also takes the
// locale's) and a real day and time.  A string becomes a literal between
// apostrophes with "~", "'" and '"' escaped by "~", so posted text never
// reaches the expression as anything but a literal.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/handles.h"

struct RFWebItem;

// The result of a store whose text is no value of the column's type.
inline constexpr int32_t RF_WEB_BAD_VALUE = -5;

// Whether the text is a whole number of the column type (2, 10, 11, 12 or
// 13); false for any other type.
bool rfWebNumberText(uint8_t type, std::u16string_view text);
// The literal of a key value for a column of the type: the string literal,
// the number or the ISO date-time as posted; none when the text is not
// well formed, or the type has no literal (the key then matches no row).
std::optional<std::u16string> rfWebKeyLiteral(uint8_t type, std::u16string_view text);
// A string literal of the expression language: '...' with "~", "'" and '"'
// escaped.
std::u16string rfWebStringLiteral(std::u16string_view text);
// Stores an item into row `row` (from 1) of the report in the window, its
// text converted by the column's type (null for an item without text): 0
// when stored (also for a type that takes no posted value, which stores
// nothing), RF_WEB_BAD_VALUE for a text that is no value of the type,
// else the row operation's negative result.
int32_t rfWebStoreItem(HWND window, int32_t row, uint8_t type, const RFWebItem& item);

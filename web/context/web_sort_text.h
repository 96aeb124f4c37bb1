#pragma once
// The sort text a page posts ("SORTSTRING") reaches the report's sort only
// as a list of its own columns: each comma-separated part is a column's
// name (any case) or "#N" (1 to the column count) with an optional order
// "A", "D", "ASC" or "DESC"; the text handed on is rebuilt from the
// report's names ("name A, #3 D"), so posted text never becomes an
// expression of its own.

#include <optional>
#include <string>
#include <string_view>

struct RFTableRecord;

// The sort text rebuilt, or none when some part names no column or has
// another shape.  An empty (or blank) text stays empty.
std::optional<std::u16string> rfWebSortText(const RFTableRecord* table, std::u16string_view text);

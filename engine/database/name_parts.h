#pragma once
// The parts of a dotted SQL name ("owner.table", "\"a.b\".c"): split at
// each point outside double quotes.  Drivers use the same split.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

std::vector<std::u16string_view> dbiNameParts(std::u16string_view name);
// A part in double quotes, inner double quotes doubled.
std::u16string dbiQuotedPart(std::u16string_view part);
// The name with every part that does not begin with a double quote quoted;
// upper-cased first with case mode 2; as it is with `leaveAsIs`.
std::u16string dbiQuotedName(std::u16string_view name, bool leaveAsIs, int32_t caseMode);

#pragma once
// The connection parameters of a block: a text of items "name=value"
// separated by commas, a value in single quotes keeping its commas (a
// doubled quote stands for one quote).  Names compare without regard to
// case.  Drivers read the same text.

#include <optional>
#include <string>

// The value of parameter `name` in `parameters`, or nothing.
std::optional<std::u16string> dbiParameterValue(const char16_t* parameters, const char16_t* name);

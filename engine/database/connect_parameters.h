#pragma once
// The connection parameters of a block: a text of items "name=value"
// separated by commas, a value in single quotes keeping its commas (a
// doubled quote stands for one quote).  Names compare without regard to
// case.  Drivers read the same text.

#include <optional>
#include <string>
#include <string_view>

// The value of parameter `name` in `parameters`, or nothing.
std::optional<std::u16string> dbiParameterValue(const char16_t* parameters, const char16_t* name);

// Whether an item "name=value" carries a password (its name is "pwd" or
// holds "pass", in any case).
bool dbiSecretParameter(std::u16string_view item);
// The parameters without the items that carry a password.
std::u16string dbiWithoutSecrets(const char16_t* parameters);

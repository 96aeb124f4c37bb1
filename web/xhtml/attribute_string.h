#pragma once
// The attribute string of the element writer: attributes given as one text,
// as template sections expand event lists, for example
//   onclick="a b" disabled ONCHANGE='x'
// Names are lower-cased; a value in double or single quotes runs to the next
// quote of the same kind, any other value to the next white space; a name
// without "=" is its own value (disabled="disabled").  A name that is not an
// XML name (it would break the page's markup) is skipped with its value.

#include <string>
#include <string_view>
#include <vector>

struct RFXhtmlAttribute {
    std::u16string name;
    std::u16string value;
};

std::vector<RFXhtmlAttribute> rfParseAttributeString(std::u16string_view text);

// Whether the text is usable as an element or attribute name: a letter, "_"
// or ":" first, then letters, digits, "-", ".", "_" and ":".
bool rfIsXhtmlName(std::u16string_view name);

#pragma once
// Modify statements made of texts from outside (a host's format, a page
// range or file name a person typed): the text goes between single quotes
// with "~" before every "~", "'" and "\"", so that a quote in it can never
// end the text and start a statement of its own.

#include <string>
#include <string_view>

// "PATH='text'" with the text escaped.
std::u16string rfModifyStatement(std::u16string_view path, std::u16string_view text);

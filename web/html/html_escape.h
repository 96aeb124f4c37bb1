#pragma once
// Text made safe for the place it goes in a generated page: element text
// and attribute values get entity escapes (every "&" of data included, so a
// value holding "&amp;" or "&nbsp;" shows as typed); a text inside a
// script string literal gets script escapes (also for the line and
// paragraph separators and the "</" that would end the script element);
// a value inside a URL gets percent escapes of its UTF-8 bytes.

#include <string>
#include <string_view>

// Element text or an attribute value: "&", "<", ">", "\"" and "'" as
// entities; a line end becomes "<BR>" unless `keepLineEnds` (a CR LF pair
// makes one).
void rfHtmlEscape(std::u16string& out, std::u16string_view text, bool keepLineEnds = false);
// An attribute value: as rfHtmlEscape with line ends kept as character
// references, so that a value never leaves its quotes.
void rfHtmlAttributeEscape(std::u16string& out, std::u16string_view text);
// A text inside a double- or single-quoted script string.
void rfScriptStringEscape(std::u16string& out, std::u16string_view text);
// A value that becomes one part of a URL (a query value, a path segment):
// every character but the unreserved ones (letters, digits, "-", ".", "_",
// "~") as "%XX" of its UTF-8 bytes.
void rfUrlEscape(std::u16string& out, std::u16string_view text);
// A whole URL taken from a report or its data (HREF, SRC): controls,
// blanks, characters outside ASCII and those a URL never holds raw as "%XX"
// of their UTF-8 bytes, the URL's own delimiters kept; the result still
// needs rfHtmlAttributeEscape inside an attribute.
void rfUrlTextEscape(std::u16string& out, std::u16string_view text);

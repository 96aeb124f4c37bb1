#pragma once
// The escapes of texts that an XHTML page carries outside its document
// object model: into a URL (a link's arguments), into a client script string
// (values, context text and names that reach the page's JavaScript), into an
// attribute or text of markup written as text (the text-form tags), and
// script bodies split into CDATA sections.

#include <string>
#include <string_view>
#include <vector>

// Space, the quote, "#", "%", "&", "/", ":", ";", "<", "=", ">", "?", "@",
// "[", "\", "]", "^", "`", "{", "|", "}" and "~" become "%" and two upper-case
// hexadecimal digits; control characters too.  Every other character, also
// above 127, is copied.
void rfXhtmlEscapeURL(std::u16string& out, std::u16string_view text);

// A text made safe inside a JavaScript string literal in either quote kind,
// also when the script sits in an HTML script element or an attribute: line
// feed "\n", carriage return "\r", backslash "\\", the quotes "\"" and "\'",
// and "<", ">", "&", the other control characters, U+2028 and U+2029 as
// "\uXXXX".
void rfXhtmlEscapeScriptString(std::u16string& out, std::u16string_view text);

// A text made safe as the value of an attribute in double quotes or as the
// text of an element: "&" "&amp;" (always, so that a value holding "&amp;"
// shows as typed), "<" "&lt;", ">" "&gt;", the double quote "&quot;";
// carriage returns are dropped, line feeds stay.
void rfXhtmlEscapeEntities(std::u16string& out, std::u16string_view text);

// The pieces of a script body each of which goes into one CDATA section:
// a body holding "]]>" is cut between "]]" and ">", so that consecutive
// sections carry the text whole.
std::vector<std::u16string_view> rfXhtmlCDataPieces(std::u16string_view body);

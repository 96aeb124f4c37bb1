#pragma once
// Script bodies of an XHTML page in CDATA sections: a body holding "]]>"
// cannot go into one section, so it is cut between "]]" and ">" and the
// pieces go into consecutive sections, which carry the text whole.

#include <string_view>
#include <vector>

// The pieces of the body, each of which goes into one CDATA section.
std::vector<std::u16string_view> rfXhtmlCDataPieces(std::u16string_view body);

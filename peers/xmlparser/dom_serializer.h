#pragma once
// Writing a document tree as markup, and markup in an encoding.

#include <cstdint>
#include <string>

#include "peers/xmlparser/dom_tree.h"

namespace vx::xml {

// The document as UTF-8 markup by the serializer switches (XML_DOM_SAVE_*);
// the declaration, when written, names declaredEncoding when it is not
// empty.  False when libxml2 cannot write a node.
bool serializeDocument(
    const DomTree& tree, int32_t switches, const std::string& declaredEncoding, std::string& out);

// The internal subset of a document type: the text given for it, else the
// declarations it holds, one a line.
std::string internalSubsetOf(const DomTree& tree, xmlDtdPtr dtd);

// UTF-8 text in the named encoding, characters it cannot hold as character
// references; a UTF-16 or UTF-32 encoding begins with its byte-order mark.
// False for an encoding libxml2 does not know.
bool encodeText(const std::string& utf8, const std::string& encoding, std::string& out);

// Whether libxml2 knows the encoding.
bool isKnownEncoding(const std::string& encoding);

}  // namespace vx::xml

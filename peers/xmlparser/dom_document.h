#pragma once
// The document object of the document object model: node creation,
// parsing and serializing over a libxml2 document.

#include <memory>

#include "peers/xmlparser/dom_tree.h"
#include "peers/xmlparser/xml_dom.h"

namespace vx::xml {

// A new, empty document with one reference; null when memory runs out.
IXmlDOMDocument* newDomDocument();
// A document object over an existing tree (the owner document of a node).
IXmlDOMDocument* newDocumentOver(std::shared_ptr<DomTree> tree);

}  // namespace vx::xml

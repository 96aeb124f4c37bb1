#pragma once
// The library's SAX parser over libxml2.

#include "peers/xmlparser/xml_service.h"

namespace vx::xml {

// A parser with one reference and no handler yet; null when memory runs out.
IXmlSAXParser* newSaxParser();

}  // namespace vx::xml

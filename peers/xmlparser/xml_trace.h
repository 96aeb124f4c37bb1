#pragma once
// The library's trace writer.

#include "peers/xmlparser/xml_service.h"

namespace vx::xml {

// A trace writer with one reference, not yet open; null when memory runs out.
IXmlTrace* newXmlTrace();

}  // namespace vx::xml

#pragma once
// Reading a parsed template: a node's children, name, value and attributes
// as plain values.

#include <string>
#include <utility>
#include <vector>

#include "export/xml_facade.h"

struct RFXMLAttributeText {
    std::u16string name;
    std::u16string value;
};

std::vector<RFXMLNode> rfXMLChildren(IXmlDOMNode* node);
std::u16string rfXMLNodeName(IXmlDOMNode* node);
std::u16string rfXMLNodeValue(IXmlDOMNode* node);
std::vector<RFXMLAttributeText> rfXMLAttributes(IXmlDOMNode* node);

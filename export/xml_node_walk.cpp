// Reading a parsed template.

#include "export/xml_node_walk.h"

// Copies what a template node holds into plain vectors and strings, so callers can loop without
// handling the DOM calls. A null node gives an empty result throughout.
std::vector<RFXMLNode> rfXMLChildren(IXmlDOMNode* node)
{
    std::vector<RFXMLNode> children;
    RFXMLNode child;
    if (!node || FAILED(node->GetFirstChild(child.receive())))
        return children;
    while (child) {
        // The sibling is fetched while child still holds the node, because the move into the
        // vector takes it away.
        RFXMLNode next;
        child->GetNextSibling(next.receive());
        children.push_back(std::move(child));
        child = std::move(next);
    }
    return children;
}

std::u16string rfXMLNodeName(IXmlDOMNode* node)
{
    RFStrRef name;
    if (node)
        node->GetNodeName(name.receive());
    return name.textOrEmpty();
}

std::u16string rfXMLNodeValue(IXmlDOMNode* node)
{
    RFStrRef value;
    if (node)
        node->GetNodeValue(value.receive());
    return value.textOrEmpty();
}

std::vector<RFXMLAttributeText> rfXMLAttributes(IXmlDOMNode* node)
{
    std::vector<RFXMLAttributeText> attributes;
    const int32_t count = node ? node->AttributeCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        RFXMLNode attribute;
        // An attribute that cannot be fetched is left out, so the result may be shorter than
        // count.
        if (SUCCEEDED(node->GetAttributeAt(i, attribute.receive())) && attribute)
            attributes.push_back({rfXMLNodeName(attribute.get()), rfXMLNodeValue(attribute.get())});
    }
    return attributes;
}

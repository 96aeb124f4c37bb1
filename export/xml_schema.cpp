// The part the XML Schema and DTD writers share.

#include "export/xml_schema.h"

#include "export/xml_export_settings.h"
#include "export/xml_node_walk.h"
#include "export/xml_report_templates.h"

// Gathers what the schema and DTD writers need to know about a template's leaf elements and sorts
// band markers from ordinary attributes. Derived writers pass elements to collectElementInfo(),
// which adds to a shared list that grows over the object's life. The document pointer is read from
// the settings once, at construction.
RFXMLSchema::RFXMLSchema(RFReportRecord* report, RFXMLExportSettings* settings)
    : document_(settings->document()), report_(report), settings_(settings)
{
}

bool RFXMLSchema::isContentText(IXmlDOMNode* node)
{
    if (node->NodeType() != XML_DOM_TEXT)
        return false;
    const std::u16string value = rfXMLNodeValue(node);
    return value.find_first_not_of(u" \t\r\n") != std::u16string::npos;
}

bool RFXMLSchema::hasBandMarker(IXmlDOMNode* element)
{
    for (const RFXMLAttributeText& a : rfXMLAttributes(element))
        if (rfXMLIsBandAttribute(a.name.c_str(), a.value.c_str()))
            return true;
    return false;
}

int32_t RFXMLSchema::countPlainAttributes(IXmlDOMNode* element)
{
    int32_t count = 0;
    for (const RFXMLAttributeText& a : rfXMLAttributes(element))
        if (!rfXMLIsBandAttribute(a.name.c_str(), a.value.c_str()))
            ++count;
    return count;
}

void RFXMLSchema::collectElementInfo(IXmlDOMNode* element)
{
    const std::u16string name = rfXMLNodeName(element);
    // The first leaf recorded under a name wins; later ones add neither text nor attributes.
    for (const RFXMLSchemaInfo& info : infos_)
        if (info.name == name)
            return;
    RFXMLSchemaInfo info;
    info.name = name;
    bool firstText = true;
    for (const RFXMLNode& child : rfXMLChildren(element)) {
        // An element child means this is no leaf, so the unfinished info is dropped. The name
        // stays free for a later leaf that shares it.
        if (child->NodeType() == XML_DOM_ELEMENT)
            return;
        if (child->NodeType() != XML_DOM_TEXT)
            continue;
        if (firstText)
            info.text = rfXMLNodeValue(child.get());
        firstText = false;
        // Each text replaces the control, so with texts "a" and "b" the info keeps text "a" and
        // the control named "b", or null if there is none.
        info.control = rfXMLFindControl(report_, child.get());
    }
    for (const RFXMLAttributeText& a : rfXMLAttributes(element))
        if (!rfXMLIsBandAttribute(a.name.c_str(), a.value.c_str()))
            info.attributeNames.push_back(a.name);
    infos_.push_back(std::move(info));
}

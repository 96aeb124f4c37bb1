// The DTD writer of the XML export.

#include "export/xml_dtd_writer.h"

#include "engine/base/group_record.h"
#include "export/xml_export_settings.h"
#include "export/xml_name_table.h"
#include "export/xml_node_walk.h"
#include "export/xml_report_templates.h"

namespace {

constexpr std::u16string_view kLineEnd = u"\r\n";

}  // namespace

// Clears the caller's root reference, so no earlier node is left in it, and reports that no nodes
// are made.
HRESULT RFXMLDTD::begin(int32_t, RFXMLNode* root)
{
    if (root)
        root->reset();
    return E_NOTIMPL;
}

// Walks the template depth first and builds a declaration for each element that has element
// children. An element without any goes to collectElementInfo instead, and its text and attributes
// get no Declaration.
void RFXMLDTD::writeElement(IXmlDOMNode* element, bool isRoot)
{
    const std::vector<RFXMLNode> children = rfXMLChildren(element);
    Declaration d;
    d.name = rfXMLNodeName(element);
    std::vector<IXmlDOMNode*> elements;
    for (const RFXMLNode& child : children) {
        if (child->NodeType() == XML_DOM_ELEMENT) {
            elements.push_back(child.get());
            // A later marked child overwrites an earlier one: with children A, B and C and marks
            // on B and C, this ends as 3. Without a mark it stays 0.
            if (hasBandMarker(child.get()))
                d.repeatFrom = static_cast<int32_t>(elements.size());
        } else if (isContentText(child.get())) {
            d.mixed = true;
        }
    }
    if (elements.empty()) {
        collectElementInfo(element);
        return;
    }
    // Only the root's children can get a star of their own, and then all of them do: the report
    // must have groups and headGroups must be set. The recursion below passes false for isRoot.
    const bool repeated = isRoot && rfGroupCount(report_) > 0 && settings_->headGroups != 0;
    for (IXmlDOMNode* child : elements) {
        d.children.push_back(rfXMLNodeName(child));
        d.repeated.push_back(repeated);
        writeElement(child, false);
    }
    for (const RFXMLAttributeText& a : rfXMLAttributes(element))
        if (!rfXMLIsBandAttribute(a.name.c_str(), a.value.c_str()))
            d.attributes.push_back(a.name);
    // The children have already put their declarations in the queue, so adding to the front places
    // a parent before its descendants. Siblings come out reversed: a root with A and B, both
    // having children of their own, gives root, B, A.
    declarations_.push_front(std::move(d));
}

void RFXMLDTD::writeAttributeList(
    const std::u16string& name, const std::vector<std::u16string>& attributes, std::u16string& out)
{
    if (attributes.empty())
        return;
    out += u"<!ATTLIST " + name;
    out += kLineEnd;
    for (size_t i = 0; i < attributes.size(); ++i) {
        out += u'\t' + attributes[i] + u" CDATA #REQUIRED";
        // The closing bracket goes on the line of the last attribute, so a list of two has it
        // after the second one only.
        if (i + 1 == attributes.size())
            out += u'>';
        out += kLineEnd;
    }
}

void RFXMLDTD::writeDeclaration(const Declaration& d, std::u16string& out)
{
    const size_t n = d.children.size();
    out += u"<!ELEMENT " + d.name + u" (";
    // A DTD allows mixed content only as a starred choice with #PCDATA first, so the order of the
    // children and their repeat marks are not expressed here.
    if (d.mixed) {
        out += rfxml::kPcdata;
        for (const std::u16string& child : d.children)
            out += u" | " + child;
        out += u")*>";
    } else if (d.repeatFrom == 0) {
        // Children A and B give "(A, B)", or "(A*, B*)" when they are marked as repeated.
        for (size_t i = 0; i < n; ++i) {
            if (i)
                out += u", ";
            out += d.children[i];
            if (d.repeated[i])
                out += u'*';
        }
        out += u")>";
    } else if (n == 1) {
        out += d.children[0] + u"*)>";
    } else {
        // The group opens before the marked child and runs to the end: A, B and C with repeatFrom
        // 2 give "(A, (B, C)*)". repeatFrom lies between 1 and n here, so the bracket opens
        // exactly once.
        for (size_t i = 0; i < n; ++i) {
            if (i)
                out += u", ";
            if (static_cast<int32_t>(i) + 1 == d.repeatFrom)
                out += u'(';
            out += d.children[i];
        }
        out += u")*)>";
    }
    out += kLineEnd;
    writeAttributeList(d.name, d.attributes, out);
}

HRESULT RFXMLDTD::write(IXmlDOMNode* templateRoot, IXmlDOMNode*, int32_t, RFStrRef* text)
{
    std::u16string out;
    HRESULT hr = S_OK;
    try {
        if (templateRoot)
            writeElement(templateRoot, true);
        // Each declaration leaves the queue once it is printed, so a later write does not print it
        // again.
        while (!declarations_.empty()) {
            writeDeclaration(declarations_.front(), out);
            declarations_.pop_front();
        }
        for (const RFXMLSchemaInfo& info : infos_) {
            out += u"<!ELEMENT " + info.name + u" (" + rfxml::kPcdata + u")>";
            out += kLineEnd;
            writeAttributeList(info.name, info.attributeNames, out);
        }
    } catch (...) {
        // An exception, such as a failed allocation, ends here as a result code, which is how
        // callers learn of a failure.
        hr = E_FAIL;
    }
    // The text is handed over after a failure too and then holds what was built up to that point;
    // the result code tells the two cases apart.
    if (text)
        text->assignText(out.c_str());
    return hr;
}

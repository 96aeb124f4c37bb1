#pragma once
// The export template parsers.  RFXMLRFTemplateParser walks a parsed
// template and writes the output document as it goes: what stands outside
// the repeated part is copied once (control references and expressions
// with the values of row 1), the element marked __vxband="detail" and the
// siblings after it become items written once per row.  It also writes an
// inline XML Schema or DTD.  RFXMLSchemaRFTemplateParser makes the XML
// Schema or DTD document of a template on its own.
//
// The first failing step of a walk is the walk's result: a document that
// could not be written whole is never reported as written.

#include <cstdint>
#include <memory>

#include "export/xml_column_descriptions.h"
#include "export/xml_facade.h"
#include "export/xml_template_items.h"

struct RFReportRecord;
class RFXMLExportSettings;

class RFXMLRFTemplateParser {
public:
    explicit RFXMLRFTemplateParser(RFXMLExportSettings* settings);
    virtual ~RFXMLRFTemplateParser() = default;
    RFXMLRFTemplateParser(const RFXMLRFTemplateParser&) = delete;
    RFXMLRFTemplateParser& operator=(const RFXMLRFTemplateParser&) = delete;

    // Writes the output document into the settings: 0, or the first
    // failure (E_FAIL for a refused encoding or a failed step).
    virtual HRESULT parse(RFXML& templateDocument);
    // The XML Schema or DTD of the template, in the output (mode 0) or as a
    // document of its own (mode 1).
    HRESULT writeMetadata(RFXML& templateDocument, int32_t mode);

protected:
    // Copies the template root's children under the output's content node.
    virtual HRESULT copyContent(IXmlDOMNode* templateRoot);
    HRESULT createOutput(RFXML& templateDocument, const RFStrRef& version, const RFStrRef& encoding,
        RFStrRef standalone, const RFStrRef& typeName, const WCHAR* publicId,
        const WCHAR* systemId);
    HRESULT copyNodes(IXmlDOMNode* templateParent, IXmlDOMNode* outputParent);
    void buildItems(IXmlDOMNode* templateParent, RFXMLElementItem* parent, size_t from);
    HRESULT writeRows(IXmlDOMNode* outputParent);
    HRESULT writeElement(RFXMLElementItem* item, IXmlDOMNode* node, int32_t row, bool firstLevel);
    // Puts a template attribute on an output element: a control's value,
    // an expression's ("~t") or the text itself.
    HRESULT copyAttribute(
        IXmlDOMNode* element, const std::u16string& name, const std::u16string& value);
    // Whether the text (naming the control, or an expression) stands for a
    // nullable column of the data source.
    bool nullableText(RFObjectRecord* control, const std::u16string& text) const;
    // Remembers the first failure; answers whether the status succeeded.
    bool keep(HRESULT hr);

    RFXMLExportSettings* settings_;
    RFReportRecord* report_;
    RFXMLElementItem root_;
    RFXMLNode content_;  // the output element that receives the template's content
    // With an XML Schema: the data source's columns, whose nullable ones
    // write "xsi:nil" for an empty value.
    std::unique_ptr<RFXMLColumnDescriptions> descriptions_;
    HRESULT failure_ = S_OK;
};

class RFXMLSchemaRFTemplateParser {
public:
    explicit RFXMLSchemaRFTemplateParser(RFXMLExportSettings* settings) : settings_(settings) { }

    // The document of the XML Schema (metadata type 1) or DTD (2).
    HRESULT createDocument(RFXML& templateDocument);
    HRESULT writeMetadata(RFXML& templateDocument);

private:
    RFXMLExportSettings* settings_;
};

// A value with the expression marker "~t": the expression after it.
bool rfXMLSplitMarker(const std::u16string& value, std::u16string* expression);

// The item of a template element's attribute: the value of the control its
// value names, the expression after the marker, else the value as it stands.
std::unique_ptr<RFXMLItem> rfXMLAttributeItemOf(
    RFReportRecord* report, const std::u16string& name, const std::u16string& value);

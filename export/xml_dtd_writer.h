#pragma once
// RFXMLDTD: the document type definition of an export template: element
// declarations with content models (the repeated part as a "*" group),
// attribute lists, and the leaf elements as "(#PCDATA)".

#include <deque>
#include <string>
#include <vector>

#include "export/xml_schema.h"

class RFXMLDTD : public RFXMLSchema {
public:
    using RFXMLSchema::RFXMLSchema;

    // The DTD writes no nodes.
    HRESULT begin(int32_t, RFXMLNode* root) override;
    HRESULT write(IXmlDOMNode* templateRoot, IXmlDOMNode*, int32_t, RFStrRef* text) override;
    HRESULT setSchemaLocation(IXmlDOMNode*, const WCHAR*) override { return E_NOTIMPL; }

private:
    struct Declaration {
        std::u16string name;
        bool mixed = false;
        int32_t repeatFrom = 0;  // the last marked element child, from 1
        std::vector<std::u16string> children;
        std::vector<bool> repeated;  // the child's "*"
        std::vector<std::u16string> attributes;
    };

    void writeElement(IXmlDOMNode* element, bool isRoot);
    static void writeDeclaration(const Declaration& d, std::u16string& out);
    static void writeAttributeList(const std::u16string& name,
        const std::vector<std::u16string>& attributes, std::u16string& out);

    std::deque<Declaration> declarations_;
};

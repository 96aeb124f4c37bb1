#pragma once
// RFXMLSchema2001: the XML Schema (2001) of an export template, built as
// nodes of the export's document: a global declaration per element with
// element children (a complex type with a sequence; the repeated part as an
// unbounded sequence), one per leaf element typed from the report (the
// control's column or expression, else a column of the element's text,
// else the type of the text as an expression, else xs:string), and a type
// with simple content for a leaf with attributes.  An element referred to
// that nothing else declares is declared empty, so that every reference
// resolves.

#include <memory>
#include <set>
#include <string>

#include "export/xml_column_descriptions.h"
#include "export/xml_schema.h"

class RFXMLSchema2001 : public RFXMLSchema {
public:
    using RFXMLSchema::RFXMLSchema;

    void setNamespace(const RFStrRef& prefix, const RFStrRef& uri);
    HRESULT begin(int32_t mode, RFXMLNode* root) override;
    HRESULT write(IXmlDOMNode* templateRoot, IXmlDOMNode* schemaParent, int32_t mode,
        RFStrRef* text) override;
    HRESULT setSchemaLocation(IXmlDOMNode* root, const WCHAR* location) override;

private:
    void writeElement(IXmlDOMNode* element, IXmlDOMNode* parent, bool isRoot);
    void declareChild(
        IXmlDOMNode* child, IXmlDOMNode* sequence, const std::u16string& name, int32_t occurrence);
    void writeAttributes(IXmlDOMNode* element, IXmlDOMNode* complexType);
    void writeAttributedType(IXmlDOMNode* parent, const std::u16string& typeName,
        const std::u16string& base, const RFXMLSchemaInfo& info);
    std::u16string typeOf(const RFXMLSchemaInfo& info);
    const DBIColumnDesc* descriptionOf(const RFXMLSchemaInfo& info) const;
    // A new element of the name appended to the parent (throws on failure).
    RFXMLNode append(IXmlDOMNode* parent, const WCHAR* name);
    void set(IXmlDOMNode* element, const WCHAR* name, const WCHAR* value);

    RFStrRef prefix_;
    RFStrRef namespace_;
    std::set<std::u16string> declared_;
    std::set<std::u16string> referred_;
    std::unique_ptr<RFXMLColumnDescriptions> descriptions_;
};

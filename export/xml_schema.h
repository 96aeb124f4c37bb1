#pragma once
// RFXMLSchema: what the XML Schema and the DTD writer share: the export's
// document, report and settings, and one info per distinct leaf element of
// the template (an element without element children).
//
// Modes: 0 places the metadata inside the exported document, 1 makes a
// document of its own.  Statuses: 0 success, E_FAIL when the walk failed,
// E_NOTIMPL for an operation a writer has no use for.

#include <cstdint>
#include <string>
#include <vector>

#include "export/str_ref.h"
#include "export/xml_facade.h"

struct RFReportRecord;
struct RFObjectRecord;
class RFXMLExportSettings;

inline constexpr int32_t RF_XML_SCHEMA_INLINE = 0;
inline constexpr int32_t RF_XML_SCHEMA_DOCUMENT = 1;

struct RFXMLSchemaInfo {
    RFObjectRecord* control = nullptr;  // named by the element's last text
    std::u16string name;
    std::u16string text;  // the element's first text
    std::vector<std::u16string> attributeNames;
};

class RFXMLSchema {
public:
    RFXMLSchema(RFReportRecord* report, RFXMLExportSettings* settings);
    virtual ~RFXMLSchema() = default;
    RFXMLSchema(const RFXMLSchema&) = delete;
    RFXMLSchema& operator=(const RFXMLSchema&) = delete;

    // The node the metadata goes under.
    virtual HRESULT begin(int32_t mode, RFXMLNode* root) = 0;
    // Describes the template whose root element is given; a DTD answers its
    // text.
    virtual HRESULT write(
        IXmlDOMNode* templateRoot, IXmlDOMNode* schemaParent, int32_t mode, RFStrRef* text) = 0;
    virtual HRESULT setSchemaLocation(IXmlDOMNode* root, const WCHAR* location) = 0;

protected:
    void collectElementInfo(IXmlDOMNode* element);
    static bool hasBandMarker(IXmlDOMNode* element);
    static int32_t countPlainAttributes(IXmlDOMNode* element);
    // A text that is more than white space.
    static bool isContentText(IXmlDOMNode* node);

    RFXML* document_;
    RFReportRecord* report_;
    RFXMLExportSettings* settings_;
    std::vector<RFXMLSchemaInfo> infos_;
};

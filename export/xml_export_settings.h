#pragma once
// RFXMLExportSettings: what one XML export run works on: the report, the
// output document, the XML Schema or DTD writer made during the run, the
// texts and choices of the report's "export.xml(" block and its current
// template.

#include <cstdint>
#include <memory>

#include "export/str_ref.h"
#include "export/xml_facade.h"
#include "export/xml_naming.h"

struct RFReportRecord;
class RFXMLSchema;

// Where the metadata goes (saveMetadata).
inline constexpr int32_t RF_XML_METADATA_INLINE = 0;
inline constexpr int32_t RF_XML_METADATA_FILE = 1;

class RFXMLExportSettings {
public:
    explicit RFXMLExportSettings(RFReportRecord* report);
    ~RFXMLExportSettings();
    RFXMLExportSettings(const RFXMLExportSettings&) = delete;
    RFXMLExportSettings& operator=(const RFXMLExportSettings&) = delete;

    // The output document: null until a parser makes it.
    RFXML* document() const { return document_; }
    // A new output document in place of the previous one; null when the
    // XML service gives none.
    RFXML* newDocument();
    void setSchemaWriter(std::unique_ptr<RFXMLSchema> writer);
    RFXMLSchema* schemaWriter() const { return schemaWriter_.get(); }

    RFReportRecord* report;
    RFStrRef version;
    RFStrRef encoding;
    RFStrRef templateText;
    RFStrRef metadataLocation;
    RFStrRef schemaRootName;
    RFStrRef namespaceUri;
    RFStrRef namespacePrefix;
    RFStrRef metadataText;
    RFStrRef documentName;
    int32_t metadataType = RF_XML_METADATA_NONE;
    int32_t saveMetadata = RF_XML_METADATA_INLINE;
    int32_t headGroups = 1;
    int32_t includeWhitespace = 0;

private:
    void readOptions(const WCHAR* options);

    std::unique_ptr<RFXML> ownDocument_;
    RFXML* document_ = nullptr;
    std::unique_ptr<RFXMLSchema> schemaWriter_;
};

// The XML export entry points.

#include "export/xml_export_entry.h"

#include <memory>

#include "engine/base/report_record.h"
#include "export/xml_naming.h"
#include "export/xml_renderers.h"
#include "export/xml_report_templates.h"

namespace {

constexpr int32_t kFailed = -1;
constexpr int32_t kNoReport = -5;
constexpr size_t kMostFileNameUnits = 512;

// A DTD is not generated for a template that names its own document type.
void keepTemplateDoctype(RFXMLExportSettings& settings)
{
    // Other metadata types stay as they are. For a DTD, one non-empty value among the public id,
    // the system id and the internal subset is enough to turn generation off.
    if (settings.metadataType != RF_XML_METADATA_DTD)
        return;
    CRF_ExportDataXMLTemplate* current = rfXMLCurrentExportTemplate(settings.report);
    if (current &&
        (*rfXMLTemplateText(current->get_PublicId()) ||
            *rfXMLTemplateText(current->get_SystemId()) ||
            *rfXMLTemplateText(current->get_InternalSubset())))
        settings.metadataType = RF_XML_METADATA_NONE;
}

// The part of a path after its last separator.
std::u16string fileNameOf(const std::u16string& path)
{
    // Both kinds of slash count: "out/a\b.xml" gives "b.xml". A path that ends in a separator
    // gives an empty name.
    const size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Renders the report as a schema, a DTD or, for any other kind, the XML document itself. Answers
// 0, -5 without a report or a place for the text, or -1 when rendering or writing fails; the
// caller's text is replaced only on success.
int32_t rfGenerateXMLText(RFReportRecord* report, int32_t kind, std::u16string* text)
{
    if (!report || !text)
        return kNoReport;
    auto settings = std::make_unique<RFXMLExportSettings>(report);
    std::unique_ptr<RFXMLRendererBase> renderer;
    if (kind == RF_XML_TEXT_SCHEMA) {
        settings->metadataType = RF_XML_METADATA_SCHEMA;
        renderer = std::make_unique<RFXSDRenderer>(std::move(settings));
    } else if (kind == RF_XML_TEXT_DTD) {
        settings->metadataType = RF_XML_METADATA_DTD;
        renderer = std::make_unique<RFDTDRenderer>(std::move(settings));
    } else {
        keepTemplateDoctype(*settings);
        // The document has to name its metadata file, so the location is set now, before the
        // settings move into the renderer.
        if (settings->metadataType != RF_XML_METADATA_NONE &&
            settings->saveMetadata == RF_XML_METADATA_FILE)
            rfXMLMetadataFileName(settings->documentName.textOrEmpty(), settings->metadataType,
                &settings->metadataLocation);
        renderer = std::make_unique<RFXMLRenderer>(std::move(settings));
    }
    RFStrRef out;
    if (FAILED(rfXMLRenderScopeRun(*renderer)) || FAILED(renderer->writeText(&out)))
        return kFailed;
    *text = out.textOrEmpty();
    return 0;
}

// Saves the document and, when its metadata belongs in a separate file, renders the report a
// second time for that file. Success is 1 here, not the 0 of rfGenerateXMLText. A failure in the
// second pass answers -1 with the document already saved.
int32_t rfSaveAsXML(RFReportRecord* report, const WCHAR* path)
{
    if (!report)
        return kNoReport;
    if (!path || !*path)
        return kFailed;
    auto settings = std::make_unique<RFXMLExportSettings>(report);
    if (!settings->documentName.text() || !*settings->documentName.text()) {
        // Without a document name, one is made from the file name: "out/Q1 sales.v2.xml" gives
        // "Q1_sales". The result is used only if it is a valid XML name; otherwise the settings
        // stay without one.
        std::u16string name = fileNameOf(path).substr(0, kMostFileNameUnits);
        name = name.substr(0, name.find(u'.'));
        for (char16_t& c : name)
            if (c == u' ')
                c = u'_';
        if (rfXMLIsValidName(name.c_str()))
            settings->documentName.assignText(name.c_str());
    }
    keepTemplateDoctype(*settings);
    // Read after keepTemplateDoctype, which may have turned the metadata off, and kept for the
    // second pass because the settings are moved away below.
    const int32_t metadata = settings->metadataType;
    const bool external =
        metadata != RF_XML_METADATA_NONE && settings->saveMetadata == RF_XML_METADATA_FILE;
    RFStrRef metadataFile;
    if (external) {
        rfXMLMetadataFileName(path, metadata, &metadataFile);
        // The document refers to its metadata by bare file name, while metadataFile keeps the full
        // result for the save in the second pass.
        settings->metadataLocation.assignText(fileNameOf(metadataFile.textOrEmpty()).c_str());
    }
    // Copied before the move, so that the second pass can use the same name, including one made
    // from the path above.
    const RFStrRef documentName = settings->documentName;
    RFXMLRenderer renderer(std::move(settings));
    if (FAILED(rfXMLRenderScopeRun(renderer)) ||
        FAILED(renderer.saveToFile(path, renderer.settings().encoding.textOrEmpty())))
        return kFailed;
    if (external) {
        // The first settings now belong to the document's renderer, so the second pass reads new
        // ones from the report. These lack the changes made above, and the name and the metadata
        // type are set again.
        auto second = std::make_unique<RFXMLExportSettings>(report);
        if (!second->documentName.text() || !*second->documentName.text())
            second->documentName = documentName;
        second->metadataType = metadata;
        std::unique_ptr<RFXMLRendererBase> writer;
        if (metadata == RF_XML_METADATA_SCHEMA)
            writer = std::make_unique<RFXSDRenderer>(std::move(second));
        else
            writer = std::make_unique<RFDTDRenderer>(std::move(second));
        // The metadata file is saved in the document's encoding, which comes from the first
        // renderer; that one must therefore still exist here.
        if (FAILED(rfXMLRenderScopeRun(*writer)) ||
            FAILED(writer->saveToFile(
                metadataFile.textOrEmpty(), renderer.settings().encoding.textOrEmpty())))
            return kFailed;
    }
    return 1;
}

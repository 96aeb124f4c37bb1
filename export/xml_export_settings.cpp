// The settings of one XML export run.

#include "export/xml_export_settings.h"

#include <string_view>

#include "engine/expr/cell_eval.h"
#include "export/xml_node_walk.h"
#include "export/xml_report_templates.h"
#include "export/xml_schema.h"

namespace {

// Gathers, when constructed, what one export run takes from the report's template list and current
// template, and owns the output document and the schema writer that are put in later. When the
// metadata goes by schema, the template's options are parsed as a small XML document for the root
// name, prefix and URI. Defaults are filled in last, so the root name "table" gives way to one
// found in the options.
constexpr const char16_t* kDefaultRootName = u"table";

// A list value: the constant, or the expression evaluated as a long.
int32_t listValue(RFReportRecord* report, RFValueCell* cell, int32_t constant)
{
    return cell ? rfCellEvalLong(report, cell) : constant;
}

}  // namespace

RFXMLExportSettings::RFXMLExportSettings(RFReportRecord* r) : report(r)
{
    if (CRF_ExportDataXMLTemplateList* list = rfXMLExportTemplateList(report)) {
        metadataType = list->get_MetaDataType();
        saveMetadata = list->get_SaveMetaData();
        // headGroups leaves its default of 1 only through an expression; includeWhitespace below
        // also takes the list's constant.
        if (list->HeadGroupsValue())
            headGroups = listValue(report, list->HeadGroupsValue(), list->get_HeadGroups());
        includeWhitespace =
            listValue(report, list->IncludeWhitespaceValue(), list->get_IncludeWhitespace());
    }
    if (CRF_ExportDataXMLTemplate* current = rfXMLCurrentExportTemplate(report)) {
        templateText.assignObject(current->get_XML());
        documentName.assignObject(current->get_Name());
        if (metadataType == RF_XML_METADATA_SCHEMA)
            readOptions(rfXMLTemplateText(current->get_Options()));
    }
    version.assignText(u"1.0");
    if (schemaRootName.empty())
        schemaRootName.assignText(kDefaultRootName);
}

// Defined here because deleting through the unique_ptr needs RFXMLSchema complete, and the header
// only declares it.
RFXMLExportSettings::~RFXMLExportSettings()
{
    schemaWriter_.reset();
    ownDocument_.reset();
}

RFXML* RFXMLExportSettings::newDocument()
{
    // The previous document is destroyed here, so pointers taken from document() earlier no longer
    // hold.
    ownDocument_ = std::make_unique<RFXML>();
    document_ = ownDocument_->hasDocument() ? ownDocument_.get() : nullptr;
    return document_;
}

void RFXMLExportSettings::setSchemaWriter(std::unique_ptr<RFXMLSchema> writer)
{
    schemaWriter_ = std::move(writer);
}

// Parses into a document of its own, leaving the output document alone. Options that are empty or
// don't parse change no field.
void RFXMLExportSettings::readOptions(const WCHAR* options)
{
    if (!options || !*options)
        return;
    RFXML parsed;
    RFXMLNode root;
    if (FAILED(parsed.loadText(options)) || FAILED(parsed.getDocumentElementNode(&root)))
        return;
    for (const RFXMLNode& schema : rfXMLChildren(root.get())) {
        if (schema->NodeType() != XML_DOM_ELEMENT || rfXMLNodeName(schema.get()) != u"schema")
            continue;
        for (const RFXMLNode& option : rfXMLChildren(schema.get())) {
            if (option->NodeType() != XML_DOM_ELEMENT)
                continue;
            const std::u16string name = rfXMLNodeName(option.get());
            RFStrRef* field = name == u"rootname" ? &schemaRootName
                : name == u"prefix"               ? &namespacePrefix
                : name == u"uri"                  ? &namespaceUri
                                                  : nullptr;
            // getText clears the field first, so of two options with the same name the later one
            // wins, even when it has no text.
            if (field)
                parsed.getText(option.get(), field);
        }
    }
}

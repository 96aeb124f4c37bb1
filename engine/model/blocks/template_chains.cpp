// The report's export and import chains: finding a list, making the export
// chain, linking the import list to the XML export templates, and
// releasing the chains with the report.

#include "engine/base/report_record.h"
#include "engine/model/blocks/list_blocks.h"

CRF_DataTemplateList* rfExportList(const RFReportRecord* report, int32_t kind)
{
    return report->exportTemplates ? report->exportTemplates->FindList(kind) : nullptr;
}

CRF_ImportDataXMLTemplateList* rfImportList(const RFReportRecord* report)
{
    CRF_DataTemplateList* list =
        report->importTemplates ? report->importTemplates->FindList(RF_LIST_XML) : nullptr;
    return static_cast<CRF_ImportDataXMLTemplateList*>(list);
}

CRF_DataTemplateList* rfEnsureExportChain(RFReportRecord* report)
{
    if (!report->exportTemplates)
        report->exportTemplates = rfNewExportChain();
    return report->exportTemplates;
}

void rfLinkImportTemplates(RFReportRecord* report)
{
    CRF_ImportDataXMLTemplateList* import = rfImportList(report);
    if (!import)
        return;
    auto* xml = static_cast<CRF_ExportDataXMLTemplateList*>(rfExportList(report, RF_LIST_XML));
    CRF_ExportDataXMLTemplate* first = xml ? xml->FirstTemplate() : nullptr;
    import->SetFirstTemplate(first ? first->GetImportInterface() : nullptr);
}

void rfReleaseTemplateChains(RFReportRecord* report)
{
    // The import list only sees the export templates: it goes first.
    if (CRF_DataTemplateList* import = report->importTemplates) {
        report->importTemplates = nullptr;
        import->Release();
    }
    if (CRF_DataTemplateList* exports = report->exportTemplates) {
        report->exportTemplates = nullptr;
        exports->Release();
    }
}

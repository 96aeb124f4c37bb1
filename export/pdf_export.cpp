#include "export/pdf_export.h"

#include <string>

#include "engine/base/report_record.h"
#include "engine/model/blocks/list_blocks.h"
#include "engine/model/report_object.h"
#include "export/pdf_distill.h"
#include "export/pdf_fop.h"

namespace {

constexpr int32_t kFailed = -1;

}  // namespace

RFReportRecord* rfPdfBlockOwner(RFReportRecord* report)
{
    if (report && report->processing == RF_PROCESSING_CROSSTAB && report->crosstabSource)
        return report->crosstabSource;
    return report;
}

CRF_ExportDataPDF* rfPdfExportBlock(RFReportRecord* report)
{
    RFReportRecord* owner = rfPdfBlockOwner(report);
    return owner ? static_cast<CRF_ExportDataPDF*>(rfExportList(owner, RF_LIST_PDF)) : nullptr;
}

int32_t rfSaveAsPDF(RFReportRecord* report, const char16_t* path)
{
    if (!report || !report->object)
        return kFailed;
    CRF_ExportDataPDF* block = rfPdfExportBlock(report);
    std::u16string error;
    int32_t result = kFailed;
    if (block && block->get_Method() == RF_PDF_XSLFOP)
        result = rfPdfXSLFOP(report, path, &error);
    else
        result = rfPdfDistill(report, path, &error);
    report->object->SetExportError(result < 0 ? error.c_str() : nullptr);
    return result;
}

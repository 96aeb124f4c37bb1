/*
 * Chooses how a report becomes a PDF and reads the settings that decide it. rfSaveAsPDF looks up
 * the block, calls the FOP or the distill road, and hands the reason of a failure to the report
 * object. Settings come from the block's owner, while the report passed in is the one exported.
 */
#include "export/pdf_export.h"

#include <string>

#include "engine/base/report_record.h"
#include "engine/base/value_cell.h"
#include "engine/expr/cell_eval.h"
#include "engine/model/blocks/list_blocks.h"
#include "engine/model/blocks/template_list.h"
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

bool rfPdfBlockSwitch(RFReportRecord* report, RFValueCell* cell, int32_t number)
{
    if (!cell || !cell->expression)
        return number != 0;
    RFReportRecord* owner = rfPdfBlockOwner(report);
    return cell->kind == RF_KIND_BOOLEAN ? rfCellEvalBool(owner, cell) != 0
                                         : rfCellEvalLong(owner, cell) != 0;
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
    // Success passes null in place of a reason. Zero is a success too, since the FOP road returns
    // a row count.
    report->object->SetExportError(result < 0 ? error.c_str() : nullptr);
    return result;
}

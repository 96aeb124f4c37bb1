#include "engine/print/print_facet.h"

#include "engine/model/report_object.h"
#include "engine/print/print_job.h"
#include "engine/print/print_preview.h"
#include "engine/print/printer_context.h"

int32_t RFPrintFacet::PreviewHitTest(int32_t x, int32_t y)
{
    return rfPreviewGuideAt(report_->Record(), x, y);
}

void RFPrintFacet::MeasurePage() { rfMeasurePrintPage(report_->Record()); }

void RFPrintFacet::BandOffsets(int32_t kind, RFBandRecord* band)
{
    rfSetPreviewBandArea(report_->Record(), kind, band);
}

HDC RFPrintFacet::CreatePrinterDC(int32_t prompt)
{
    return rfCreatePrinterDC(report_->Record(), prompt);
}

int32_t RFPrintFacet::Print(int32_t showCancelDialog, HDC targetDC, int32_t prompt)
{
    return rfPrintReport(report_->Record(), showCancelDialog, targetDC, prompt);
}

int32_t RFPrintFacet::CancelPrint() { return rfCancelPrint(report_->Record()); }

void rfRegisterPrinting()
{
    rfRegisterService<RFPrintService>(
        [](RFReportflow* report) -> RFPrintService* { return new RFPrintFacet(report); });
}

/*
 * Answers a report object's print and preview calls by handing its record to the free functions of
 * the print code. GuideCursorAt is the one method with logic of its own: it turns a hit on a
 * margin guide into a pointer and keeps the two sizing pointers in the report's print state.
 * rfRegisterPrinting supplies the factory that makes this service for a report.
 */
#include "engine/print/print_facet.h"

#include "engine/base/print_state.h"
#include "engine/base/report_record.h"
#include "engine/model/report_object.h"
#include "engine/print/preview_frame.h"
#include "engine/print/print_job.h"
#include "engine/print/print_preview.h"
#include "engine/print/printer_context.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"

int32_t RFPrintFacet::PreviewHitTest(int32_t x, int32_t y)
{
    return rfPreviewGuideAt(report_->Record(), x, y);
}

void RFPrintFacet::MeasurePage() { rfMeasurePrintPage(report_->Record()); }

void RFPrintFacet::BandOffsets(int32_t kind, RFBandRecord* band)
{
    rfSetPreviewBandArea(report_->Record(), kind, band);
}

void RFPrintFacet::DrawPreviewFrame(HDC dc) { rfDrawPreviewFrame(report_->Record(), dc); }

HCURSOR RFPrintFacet::GuideCursorAt(int32_t x, int32_t y)
{
    RFReportRecord* r = report_->Record();
    RFPrintState* state = r->print;
    const int32_t guide = rfPreviewGuideAt(r, x, y);
    if (!state)
        return nullptr;
    if (guide == RF_GUIDE_LEFT || guide == RF_GUIDE_RIGHT) {
        // Loaded on first use and kept in the print state for later calls. A predefined system
        // cursor is shared, so it needs no DestroyCursor.
        if (!state->guideCursorAcross)
            state->guideCursorAcross = LoadCursorW(nullptr, IDC_SIZEWE);
        return state->guideCursorAcross;
    }
    if (guide == RF_GUIDE_TOP || guide == RF_GUIDE_BOTTOM) {
        if (!state->guideCursorDown)
            state->guideCursorDown = LoadCursorW(nullptr, IDC_SIZENS);
        return state->guideCursorDown;
    }
    // Inside the margins the report's own pointers apply.
    if (rfPreviewInsideMargins(r, x, y) || !r->window)
        return nullptr;
    // Off the guides and outside the margins, the window class's cursor is the answer; a report
    // without a window has left with null above.
    return reinterpret_cast<HCURSOR>(GetClassLongPtrW(r->window, GCLP_HCURSOR));
}

void RFPrintFacet::EndMarginDrag(int32_t x, int32_t y) { rfEndMarginDrag(report_->Record(), x, y); }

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

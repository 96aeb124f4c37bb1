#pragma once
// RFPrintFacet: the print and print-preview service of a report object.  It
// holds only the report object; what printing and preview keep lives in the
// report's print state.  rfRegisterPrinting installs its factory.

#include "engine/model/report_services.h"

class RFPrintFacet : public RFPrintService {
public:
    explicit RFPrintFacet(RFReportflow* report) : report_(report) { }

    int32_t PreviewHitTest(int32_t x, int32_t y) override;
    void MeasurePage() override;
    void BandOffsets(int32_t kind, RFBandRecord* band) override;
    void DrawPreviewFrame(HDC dc) override;
    HCURSOR GuideCursorAt(int32_t x, int32_t y) override;
    void EndMarginDrag(int32_t x, int32_t y) override;
    HDC CreatePrinterDC(int32_t prompt) override;
    int32_t Print(int32_t showCancelDialog, HDC targetDC, int32_t prompt) override;
    int32_t CancelPrint() override;

private:
    RFReportflow* report_;
};

void rfRegisterPrinting();

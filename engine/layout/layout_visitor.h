#pragma once
// RFLayout: the measuring visitor of the report tree.  It answers how high a
// band is at a row (its autosized height grows to hold its lowest control,
// never below the stated height) and how far down each control reaches; its
// visit of the detail band runs the row and page layout pass, which places
// every row.  Painting, scrolling, hit tests and printing only read what the
// layout wrote.

#include <cstdint>
#include <vector>

#include "engine/base/visitor.h"
#include "platform/gdi/gdi.h"

class RFReportflow;
struct RFReportRecord;
struct RFBandRecord;
struct RFObjectRecord;

class RFLayout : public RFVisitor {
public:
    // `dc` measures (null: the pass takes the window's, or the printer's in
    // print preview, when a band autosizes); with `measureBandsFirst` the
    // pass first measures the autosizing header, footer and summary bands.
    RFLayout(RFReportRecord* report, HDC dc, int32_t measureBandsFirst);

    // Runs the row and page layout pass: the total height in pixels, or 0.
    int32_t VisitDetail(RFBand* band) override;
    // The band's height in report units.
    int32_t VisitFooter(RFBand* band) override;
    int32_t VisitHeader(RFBand* band) override;
    int32_t VisitSummary(RFBand* band) override;
    // The control's far edge (its bottom) in pixels at the measured row;
    // buttons, group boxes and OLE controls never autosize.
    int32_t VisitControl(RFGob* control) override;
    int32_t VisitButton(RFGob* control) override;
    int32_t VisitCrosstab(RFCrosstabGob* control) override;
    int32_t VisitGroupBox(RFGroupBoxGob* control) override;
    int32_t VisitLine(RFLineGob* control) override;
    int32_t VisitOle(RFGob* control) override;
    int32_t VisitNestedReport(RFGob* control) override;

    // The band's height in pixels at a row.  With `overflow` given, it is
    // set when a control reaches past `threshold` (a negative threshold
    // always overflows).
    int32_t BandHeightAt(
        RFBandRecord* band, int32_t row, HDC dc, int32_t threshold, int32_t* overflow);
    // The same in report units, the bottom-margin cache reset first.
    int32_t BandUnitsAt(RFBandRecord* band, int32_t row, HDC dc);
    // A header, footer or summary band's height in report units: at row 0
    // for a header band, at the last row for the others.
    int32_t MeasureBand(RFBand* band);
    // The band's controls sorted by y.
    std::vector<RFObjectRecord*> ControlsByY(RFBandRecord* band);

    RFReportRecord* Record() const { return report_; }
    HDC MeasuringDC() const { return dc_; }

private:
    int32_t ControlsBottom(
        RFBandRecord* band, int32_t nestedLayout, int32_t threshold, int32_t* overflow);
    // Top plus height at the measured row; the height from the control's
    // autosize operation when it autosizes and its kind supports it.
    int32_t FarEdge(RFGob* control, bool autosizeSupported);
    int32_t BottomMargin(RFBandRecord* band, int32_t stated);

    RFReportflow* object_;
    RFReportRecord* report_;
    HDC dc_;
    int32_t measureBandsFirst_;
    // The row being measured and the DC measuring it.
    int32_t row_ = 0;
    HDC measure_ = nullptr;
};

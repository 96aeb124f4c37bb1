#pragma once
// RFRegion: the band areas of a report for a client size, stacked as the
// report window shows them (header bands from the top, one pixel apart, the
// footer at the bottom, the detail area between them, the background and
// foreground bands over the whole client area), and one clip region per
// band and pane.  Each band record keeps its area and regions.

#include <cstdint>

struct RFReportRecord;
struct RFBandRecord;

class RFRegion {
public:
    explicit RFRegion(RFReportRecord* report) : report_(report) { }

    // Stacks the band areas for a client size; the detail area's height is
    // the report's visible height.  A width with bit 15 set counts as 0.
    void LayoutBands(int32_t width, int32_t height);
    // (Re)makes and deletes a band's pane regions.
    void MakeBandRegions(RFBandRecord* band);
    void FreeBandRegions(RFBandRecord* band);
    // Every band's regions: the header bands, the footer, the detail, the
    // background and the foreground band.
    void BuildRegions();
    void FreeRegions();

private:
    RFReportRecord* report_;
};

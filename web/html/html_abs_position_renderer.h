#pragma once
// RFHTMLAbsPositionRenderer: a report written as an HTML 4.0 page in which
// every band is a positioned SPAN stacked below the previous one and every
// control is placed inside its band at its own position and size, so that
// the page looks like the report on screen.  A page container as high as
// the bands and as wide as the controls' right edge encloses the whole page
// (for Netscape 4, a layer).  A control shows its text for the row, as the
// table renderer's cells do.

#include <cstdint>
#include <memory>

#include "web/html/html_gen_args.h"
#include "web/render/text_renderer.h"

class RFHTMLAbsPositionRenderer : public RFTextRenderer {
public:
    explicit RFHTMLAbsPositionRenderer(RFHTMLGenArgs& args) : args_(args) { }

    void beginReport(RFReportRecord* report) override { report_ = report; }
    void getRowRange(int32_t* first, int32_t* end, int32_t* step) override;
    void beginDocument() override;
    void beginRow(int32_t, int32_t) override { }
    void endRow(int32_t, int32_t) override { }
    bool rendersBackground() override { return args_.renderBackground; }
    bool rendersForeground() override { return args_.renderForeground; }
    bool rendersEmptyBands() override { return args_.renderControlsInZeroHeightBands; }
    void writeBand(RFBandRecord* band, int32_t row, int32_t once) override;
    std::unique_ptr<RFTextRegion> newRegion(RFBandRecord* band) override;
    void endDocument(ShStrBuf* out) override;

    // The running top of the next band (the page's height so far).
    int32_t adjustPosition() const { return documentHeight_; }

private:
    friend class RFHTMLAbsPositionRegion;

    RFHTMLGenArgs& args_;
    RFReportRecord* report_ = nullptr;
    int32_t documentHeight_ = 0;
    int32_t rightEdge_ = 0;
};

#pragma once
// RFHTMLAbsPositionRenderer: a report written as an HTML 4.0 page in which
// every band is a positioned SPAN stacked below the previous one and every
// control is placed inside its band at its own position and size, so that
// the page looks like the report on screen.  A page container as high as
// the bands and as wide as the controls' right edge encloses the whole page
// (for Netscape 4, a layer).  Each control is written by the form
// renderer (html_renderer.h) for the row, in its own position.

#include <cstdint>
#include <memory>

#include "web/html/html_gen_args.h"
#include "web/html/html_renderer.h"

class RFHTMLAbsPositionRenderer : public RFHTMLRenderer {
public:
    explicit RFHTMLAbsPositionRenderer(RFHTMLGenArgs& args) : RFHTMLRenderer(args) { }

    void beginDocument() override;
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

    int32_t documentHeight_ = 0;
    int32_t rightEdge_ = 0;
};

#pragma once
// RFXHTMLAbsPositionRenderer: the XHTML renderer whose bands are positioned
// divisions stacked down the page and whose controls sit inside them where
// their cells put them; the report's division takes the page's height and
// width.  Its region, RFXHTMLAbsPositionRegion, writes one band for a row.

#include <cstdint>
#include <memory>

#include "web/render/text_region.h"
#include "web/xhtml/xhtml_renderer.h"

class RFXHTMLAbsPositionRenderer : public RFXHTMLRenderer {
public:
    explicit RFXHTMLAbsPositionRenderer(std::unique_ptr<RFXHTMLGenArgs> args = nullptr);

    void beginDocument() override;
    void writeBand(RFBandRecord* band, int32_t row, int32_t once) override;
    std::unique_ptr<RFTextRegion> newRegion(RFBandRecord* band) override;
    void endDocument(ShStrBuf* out) override;

    // The height of the bands written so far, in page lengths.
    int32_t pageHeight() const { return pageHeight_; }

private:
    friend class RFXHTMLAbsPositionRegion;
    int32_t pageHeight_ = 0;
    int32_t pageWidth_ = 0;
    int32_t bandNumber_ = 0;
    int32_t detailNumber_ = 0;  // detail bands written (XML web pages)
};

class RFXHTMLAbsPositionRegion : public RFTextRegion {
public:
    RFXHTMLAbsPositionRegion(RFXHTMLAbsPositionRenderer* renderer, RFBandRecord* band)
        : renderer_(renderer), band_(band)
    {
    }
    int32_t writeRows(int32_t row, int32_t once, int32_t endRow) override;

private:
    RFXHTMLAbsPositionRenderer* renderer_;
    RFBandRecord* band_;
};

#pragma once
// RFXSLFOAbsPositionRenderer: the XSL-FO renderer that places every
// control as a block container at an absolute position measured from the
// top of the page body, and cuts the pages itself at ten inches of content
// (the page-break rule of xslfo_renderer.h).  The first header band goes
// into the static content before the body (region-before), the footer band
// into the static content after it (region-after), every other band into
// the body flow.  At the end the page masters are written with the measured
// page width and footer extent, the fresh page sequences opened after
// every 31 pages and the page count resolved.
//
// Three regions write the bands: RFXSLFOAbsPositionRegion (the detail
// band, group headers and trailers, further header bands, the summary),
// RFXSLFOAbsPositionRegionBefore (the first header band) and
// RFXSLFOAbsPositionRegionAfter (the footer band, without its buttons, at
// positions relative to its region).

#include <cstdint>
#include <memory>
#include <string>

#include "export/xslfo_renderer.h"
#include "web/render/text_region.h"

class RFXSLFOAbsPositionRenderer : public RFXSLFORenderer {
public:
    RFXSLFOAbsPositionRenderer();

    void writeBand(RFBandRecord* band, int32_t row, int32_t once) override;
    std::unique_ptr<RFTextRegion> newRegion(RFBandRecord* band) override;
    void endDocument(ShStrBuf* out) override;

private:
    friend class RFXSLFOAbsPositionRegion;
    friend class RFXSLFOAbsPositionRegionBefore;
    friend class RFXSLFOAbsPositionRegionAfter;
    enum class Place { Body, Before, After };
    // Writes the band's controls for `row` at the vertical offset `top`:
    // the height they used (the larger of the band's height and its
    // tallest wrapped text).
    int32_t writeControls(
        RFBandRecord* band, int32_t row, int32_t endRow, int32_t top, Place place);
    int32_t writeBody(RFBandRecord* band, int32_t row, int32_t once, int32_t endRow);
    int32_t writeBefore(RFBandRecord* band, int32_t row);
    int32_t writeAfter(RFBandRecord* band, int32_t row);
};

// The region of a band written into the page body.
class RFXSLFOAbsPositionRegion : public RFTextRegion {
public:
    RFXSLFOAbsPositionRegion(RFXSLFOAbsPositionRenderer* renderer, RFBandRecord* band)
        : renderer_(renderer), band_(band)
    {
    }
    // The page-break marker (row RF_TEXT_PAGE_BREAK_ROW, once 0) starts a
    // new page; any other row writes the band and answers its height.
    int32_t writeRows(int32_t row, int32_t once, int32_t endRow) override;

private:
    RFXSLFOAbsPositionRenderer* renderer_;
    RFBandRecord* band_;
};

// The region of the first header band: the static content before the body.
class RFXSLFOAbsPositionRegionBefore : public RFTextRegion {
public:
    RFXSLFOAbsPositionRegionBefore(RFXSLFOAbsPositionRenderer* renderer, RFBandRecord* band)
        : renderer_(renderer), band_(band)
    {
    }
    // Writes the band and answers its height; the page body starts below.
    int32_t writeRows(int32_t row, int32_t once, int32_t endRow) override;

private:
    RFXSLFOAbsPositionRenderer* renderer_;
    RFBandRecord* band_;
};

// The region of the footer band: the static content after the body.
class RFXSLFOAbsPositionRegionAfter : public RFTextRegion {
public:
    RFXSLFOAbsPositionRegionAfter(RFXSLFOAbsPositionRenderer* renderer, RFBandRecord* band)
        : renderer_(renderer), band_(band)
    {
    }
    // Writes the band (without its buttons); its height becomes the footer
    // extent of the page masters.
    int32_t writeRows(int32_t row, int32_t once, int32_t endRow) override;

private:
    RFXSLFOAbsPositionRenderer* renderer_;
    RFBandRecord* band_;
};

#pragma once
// RFTextRenderer: the base of every markup and text renderer (HTML, XHTML,
// XSL-FO, plain text).  The driver (text_render_driver.h) walks the report
// once and calls these operations in a fixed order; what each step writes
// is the renderer's.  Row indexes are 0-based indexes into the primary
// buffer; the output buffer belongs to the driver's caller (null when the
// renderer writes elsewhere).

#include <cstdint>
#include <memory>

#include "runtime/strings/str_buf.h"
#include "web/render/text_region.h"

struct RFReportRecord;
struct RFBandRecord;

// The row of the page-break marker: writeBand (detail band, this row, 0)
// asks a paginating renderer to start a new page.
inline constexpr int32_t RF_TEXT_PAGE_BREAK_ROW = -99999;

class RFTextRenderer {
public:
    virtual ~RFTextRenderer() = default;
    RFTextRenderer() = default;
    RFTextRenderer(const RFTextRenderer&) = delete;
    RFTextRenderer& operator=(const RFTextRenderer&) = delete;

    virtual void beginReport(RFReportRecord* report) = 0;
    // The rows of the pass: from `first` while below `end`, by `step`.
    virtual void getRowRange(int32_t* first, int32_t* end, int32_t* step) = 0;
    virtual void beginDocument() = 0;
    // `documentLevel` is 1 around the bands written once, 0 around a data row.
    virtual void beginRow(int32_t row, int32_t documentLevel) = 0;
    virtual void endRow(int32_t row, int32_t documentLevel) = 0;
    virtual bool rendersBackground() { return false; }
    virtual bool rendersForeground() { return false; }
    // Asked by regions whether a band of height 0 is written.
    virtual bool rendersEmptyBands() { return true; }
    // The attributes a region's container element carries (client events).
    virtual void writeRegionAttributes(ShStrBuf* out, RFBandRecord* band)
    {
        (void)out;
        (void)band;
    }
    virtual void writeBand(RFBandRecord* band, int32_t row, int32_t once) = 0;
    virtual std::unique_ptr<RFTextRegion> newRegion(RFBandRecord* band) = 0;
    virtual void endDocument(ShStrBuf* out) = 0;
    // Called once per data row right after beginRow.
    virtual void prepareRow() { }
};

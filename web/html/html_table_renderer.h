#pragma once
// RFHTMLTableRenderer: a report written as one HTML table.  The columns come
// from the cell-table layout; each band adds table rows, in which each
// control becomes one cell spanning its columns and rows.  A cell shows
// the control's text for the row (a text's text, a column's item and a
// computed field's value, formatted for display), escaped, with the
// control's alignment; header bands give header cells.  The table opened
// with the document closes with it.

#include <cstdint>
#include <memory>

#include "web/html/html_gen_args.h"
#include "web/render/cell_table_layout.h"
#include "web/render/text_renderer.h"

// The layout values of the HTML entry points: every column, 8 grid units
// per inch both ways, overlaps resolved.
inline constexpr int16_t RF_HTML_TABLE_RESOLUTION = 8;

class RFHTMLTableRenderer : public RFTextRenderer, public RFSGMLTableRenderer {
public:
    RFHTMLTableRenderer(RFHTMLGenArgs& args, int32_t firstColumn, int32_t lastColumn,
        int16_t horizontalResolution, int16_t verticalResolution, bool resolveOverlaps);

    void beginReport(RFReportRecord* report) override;
    void getRowRange(int32_t* first, int32_t* end, int32_t* step) override;
    void beginDocument() override;
    void beginRow(int32_t, int32_t) override { }
    void endRow(int32_t, int32_t) override { }
    void writeBand(RFBandRecord* band, int32_t row, int32_t once) override;
    std::unique_ptr<RFTextRegion> newRegion(RFBandRecord* band) override;
    void endDocument(ShStrBuf* out) override;

    RFHTMLGenArgs& args() { return args_; }

private:
    RFHTMLGenArgs& args_;
};

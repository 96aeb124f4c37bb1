#pragma once
// RFHTMLTableRenderer: a report written as one HTML table.  The columns come
// from the cell-table layout; each band adds table rows, in which each
// control becomes one cell spanning its columns and rows.  A cell holds
// the control's markup for the row as the form renderer writes it (a
// text's text, a column by its edit style, a computed field's value, a
// picture, a button), in the control's font, colours and alignment;
// header bands give header cells.  The table opened with the document
// closes with it, inside the page's data form.

#include <cstdint>
#include <memory>

#include "web/html/html_gen_args.h"
#include "web/html/html_renderer.h"
#include "web/render/cell_table_layout.h"

// The layout values of the HTML entry points: every column, 8 grid units
// per inch both ways, overlaps resolved.
inline constexpr int16_t RF_HTML_TABLE_RESOLUTION = 8;

class RFHTMLTableRenderer : public RFHTMLRenderer, public RFSGMLTableRenderer {
public:
    RFHTMLTableRenderer(RFHTMLGenArgs& args, int32_t firstColumn, int32_t lastColumn,
        int16_t horizontalResolution, int16_t verticalResolution, bool resolveOverlaps);

    void beginReport(RFReportRecord* report) override;
    void beginDocument() override;
    void writeBand(RFBandRecord* band, int32_t row, int32_t once) override;
    std::unique_ptr<RFTextRegion> newRegion(RFBandRecord* band) override;
    void endDocument(ShStrBuf* out) override;
};

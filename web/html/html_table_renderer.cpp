/*
 * Writes a report as a single HTML table in which the bands share one set of columns.
 * beginDocument derives the columns from the controls, opens the table and fixes the widths; after
 * that a prepared Region per band turns its grid of slots into table rows. The Region asks the
 * renderer to fill a control's render cell, opens the table cell from it and lets the renderer
 * write the markup inside. endDocument closes the table before the base class finishes the page.
 */
#include "web/html/html_table_renderer.h"

#include <algorithm>
#include <string>

#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/data/table_rows.h"
#include "engine/expr/cell_eval.h"
#include "web/html/control_text.h"
#include "web/html/html_renderer.h"
#include "web/html/row_highlight.h"

namespace {

constexpr const char16_t* kCellIndent = u"    ";

// One band as a grid of table rows and columns. It keeps a reference to the renderer and must not
// outlive it.
class Region : public RFSGMLTableRegion {
public:
    Region(RFHTMLTableRenderer& renderer, RFBandRecord* band)
        : RFSGMLTableRegion(renderer, band), renderer_(renderer)
    {
    }

    int32_t writeRows(int32_t row, int32_t header, int32_t endRow) override
    {
        // An empty grid and the page break row write nothing, and both count as success.
        if (rowCount() == 0 || row == RF_TEXT_PAGE_BREAK_ROW)
            return 0;
        RFHTML32& w = renderer_.args().writer();
        RFRenderCell bandCell;
        bandCell.init();
        bandCell.absolute = 0;  // table rows and cells flow
        // A band without a colour of its own shows the table's.
        const int32_t colour = band_->color ? rfCellEvalLong(report_, band_->color) : 0;
        // A band of height 0 is marked transparent even when it has a colour expression; the
        // colour value itself is still passed on.
        bandCell.backgroundColor = band_->color ? colour : RF_HTML_NOT_GIVEN;
        bandCell.transparent =
            !band_->color || band_->height == 0 || (colour & RF_COLOUR_TRANSPARENT) ? 1 : 0;
        // Decided once per band and applied after the colours, so the highlight has the last word
        // on the band's cell.
        const bool highlighted = rfHighlightsRow(renderer_.args(), report_, band_, row);
        if (highlighted)
            rfHighlightBand(bandCell);
        // The band's client events on each of its table rows.
        ShStrBuf text{};
        renderer_.writeRegionAttributes(&text, band_);
        // The text is copied before the buffer is freed, because the events are used again for
        // each table row below. No events become a null pointer rather than an empty attribute
        // text.
        const std::u16string events =
            text.buffer ? std::u16string(text.buffer, text.length) : std::u16string();
        shStrBufFree(&text);
        for (int32_t y = 0; y < rowCount(); ++y) {
            w.rowStart(events.empty() ? nullptr : events.c_str(), &bandCell, nullptr);
            w.newLine();
            for (int32_t x = 0; x < columnCount(); ++x) {
                const int32_t value = cell(y, x);
                // These slots belong to a cell already written to the left or above. A control
                // spanning 2 columns and 2 rows is written once and its other three slots are
                // skipped; a cell here would push the rest of the row to the right.
                if (value == RF_CELL_COVERED_LEFT || value == RF_CELL_COVERED_ABOVE)
                    continue;
                w.rawText(kCellIndent);
                // A slot without a control still gets an empty cell, otherwise the cells after it
                // would move one column to the left.
                const RFCellInterval* i = anchor(value);
                if (!i) {
                    w.cellStart(nullptr, nullptr, 0, 0, 0, false);
                    w.cellEnd();
                    w.newLine();
                    continue;
                }
                writeControl(
                    w, *i, row, endRow, header != 0, highlighted && renderer_.args().highlightText);
                w.newLine();
            }
            w.rowEnd();
            w.newLine();
        }
        return 0;
    }

private:
    // Opens and closes the table cell in any case, even when the control is not filled or not
    // visible, so that the grid keeps its shape.
    void writeControl(RFHTML32& w, const RFCellInterval& i, int32_t row, int32_t endRow,
        bool header, bool highlighted)
    {
        RFRenderCell cell;
        cell.init();
        // A column of a later place in the line shows its row, or nothing
        // past the last row.
        const int32_t shown = rfControlRow(report_, band_, i.control, row);
        std::u16string content;
        const bool filled = shown < endRow &&
            renderer_.fillRenderCell(i.control, cell, content, row, RF_HTML_NOT_GIVEN);
        // The table places and sizes the cell (a line keeps its height,
        // which tells whether it is drawn).
        cell.x = cell.y = cell.width = RF_CELL_NONE;
        if (i.control->type != RF_GOB_LINE)
            cell.height = RF_CELL_NONE;
        cell.absolute = 0;
        cell.headerCell = header ? 1 : 0;
        if (highlighted)
            rfHighlightControl(cell);
        std::u16string attributes;
        renderer_.writeControlAttributes(attributes, i.control, cell);
        // The end bounds are exclusive: first column 2 and end column 5 give a span of 3.
        const int32_t columns = i.endColumn - i.firstColumn;
        const int32_t rows = i.endRow - i.firstRow;
        // A button's look is left off the surrounding table cell; the render cell still reaches
        // the button through writeControlIfVisible.
        const bool withCell = i.control->type != RF_GOB_BUTTON;
        const char16_t* events = attributes.empty() ? nullptr : attributes.c_str();
        if (header)
            w.headerCellStart(events, withCell ? &cell : nullptr, columns, rows, 0);
        else
            w.cellStart(
                events, withCell ? &cell : nullptr, columns, rows, 0, renderer_.args().noWrap != 0);
        if (filled)
            renderer_.writeControlIfVisible(i.control, cell, content);
        if (header)
            w.headerCellEnd();
        else
            w.cellEnd();
    }

    RFHTMLTableRenderer& renderer_;
};

}  // namespace

RFHTMLTableRenderer::RFHTMLTableRenderer(RFHTMLGenArgs& args, int32_t firstColumn,
    int32_t lastColumn, int16_t horizontalResolution, int16_t verticalResolution,
    bool resolveOverlaps)
    : RFHTMLRenderer(args), RFSGMLTableRenderer(firstColumn, lastColumn, horizontalResolution,
                                verticalResolution, resolveOverlaps)
{
    // The arguments are held by reference, so the change is seen by whoever reads them from here
    // on.
    args_.positionedLayout = false;
}

void RFHTMLTableRenderer::beginReport(RFReportRecord* report)
{
    // Both base classes need the report: the HTML side first, then the table side, whose grid is
    // built from it.
    RFHTMLRenderer::beginReport(report);
    attachReport(report);
}

void RFHTMLTableRenderer::beginDocument()
{
    RFHTMLRenderer::beginDocument();
    // The controls have to be collected before the columns are built, and columnCount() and
    // column() below depend on both steps.
    collectControls();
    buildColumns();
    RFRenderCell table;
    table.init();
    table.absolute = 0;
    // The report's colour is a plain value, unlike a band's, which is evaluated as an expression.
    // The window colour also counts as transparent here.
    table.backgroundColor = reportRecord_->color;
    const auto colour = static_cast<uint32_t>(reportRecord_->color);
    table.transparent = (colour & (RF_COLOUR_TRANSPARENT | RF_COLOUR_WINDOW)) ? 1 : 0;
    RFHTML32& w = args_.writer();
    // A width argument of -1 leaves the table's width out; with other values the width written is
    // the computed tableWidth(), not the argument.
    w.tableStart(args_.gridLike, &table, args_.border, args_.cellSpacing, args_.cellPadding,
        args_.width == -1 ? RF_HTML_NOT_GIVEN : tableWidth(), RF_RULES_UNSET, nullptr);
    w.newLine();
    // The width row: no content, one cell per column fixing its width.
    w.rowStart(nullptr, nullptr, nullptr);
    for (int32_t c = 0; c < columnCount(); ++c)
        w.cellStart(nullptr, nullptr, 0, 0, column(c)->width, args_.noWrap != 0);
    w.rowEnd();
    w.newLine();
}

void RFHTMLTableRenderer::writeBand(RFBandRecord* band, int32_t row, int32_t once)
{
    // The flag `once` arrives as the region's header argument, so a nonzero value gives heading
    // cells.
    newRegion(band)->writeRows(row, once, RF_TEXT_NO_END_ROW);
}

std::unique_ptr<RFTextRegion> RFHTMLTableRenderer::newRegion(RFBandRecord* band)
{
    // Regions are handed out already prepared, so callers can go straight to writeRows.
    auto region = std::make_unique<Region>(*this, band);
    region->prepare();
    return region;
}

void RFHTMLTableRenderer::endDocument(ShStrBuf* out)
{
    // The closing tag has to come first, because the base class flushes the tag writer when it
    // ends the document.
    args_.writer().tableEnd();
    RFHTMLRenderer::endDocument(out);
}

/*
 * Renders a report as a page of positioned boxes: each written band row becomes a span, with its
 * controls placed inside it. Regions made per band share the renderer's running totals,
 * documentHeight_ for the next band's top and rightEdge_ for the widest reach of a written
 * control. beginDocument must reset these before any band is written, and endDocument reads them
 * to size the container around the page, so it has to come last.
 */
#include "web/html/html_abs_position_renderer.h"

#include <algorithm>
#include <string>

#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/evaluation_row.h"
#include "engine/base/report_record.h"
#include "engine/controls/band_services.h"
#include "engine/controls/gob.h"
#include "engine/data/table_rows.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/report_scale.h"
#include "engine/layout/layout_visitor.h"
#include "web/html/control_text.h"
#include "web/html/row_highlight.h"
#include "web/render/format_length.h"

namespace {

constexpr const char16_t* kControlIndent = u"     ";
constexpr int32_t kFullWidthPercent = 100;
// Either flag means that the page container gets no solid colour of its own.
constexpr uint32_t kContainerTransparent = RF_COLOUR_TRANSPARENT | RF_COLOUR_WINDOW;

bool isLayer(const RFReportRecord* report, const RFBandRecord* band)
{
    return band == report->background || band == report->foreground;
}

}  // namespace

// Holds the renderer by reference and the report and band as plain pointers, so it must not
// outlive them. Writing a row moves the renderer's totals on, so calling it twice for one row
// would stack the band twice.
class RFHTMLAbsPositionRegion : public RFTextRegion {
public:
    RFHTMLAbsPositionRegion(RFHTMLAbsPositionRenderer& renderer, RFBandRecord* band)
        : renderer_(renderer), report_(renderer.reportRecord()), band_(band)
    {
    }

    int32_t writeRows(int32_t row, int32_t, int32_t endRow) override
    {
        const bool layer = isLayer(report_, band_);
        // The page break row is a marker without data, and a band with neither controls nor height
        // has nothing to show.
        if (row == RF_TEXT_PAGE_BREAK_ROW || (!band_->firstObject && band_->height == 0))
            return 0;
        // A band of no height that still has controls is dropped too, unless the renderer asks for
        // empty bands. The background and foreground layers are exempt.
        if (!layer && !renderer_.rendersEmptyBands() && band_->height == 0)
            return 0;
        RFHTML32& w = renderer_.args_.writer();
        RFRenderCell bandCell;
        bandCell.init();
        const int32_t colour =
            band_->color ? rfCellEvalLong(report_, band_->color) : int32_t{RF_COLOUR_TRANSPARENT};
        bandCell.backgroundColor = colour;
        // Kept for the controls, which are filled with the evaluated band colour whether or not
        // the row is highlighted.
        bandColour_ = colour;
        bandCell.transparent = band_->height == 0 || (colour & RF_COLOUR_TRANSPARENT) ? 1 : 0;
        const bool highlighted = rfHighlightsRow(renderer_.args_, report_, band_, row);
        if (highlighted)
            rfHighlightBand(bandCell);
        const int32_t h = rfUnitsToPixelsY(rfReportUnitScale(report_), heightAt(row));
        // Bands stack by the running total: heights of 40 and 25 give tops of 0 and 40 and a total
        // of 65. A layer without height sits at the top and takes no room, while a layer with
        // height stacks like a band.
        if (layer && band_->height == 0) {
            bandCell.y = 0;
        } else {
            bandCell.y = renderer_.documentHeight_;
            renderer_.documentHeight_ += h;
        }
        bandCell.height = h;
        bandCell.width = kFullWidthPercent;
        bandCell.widthInPercent = 1;
        // The band's client events, and its id as the client knows it.
        const std::u16string events = regionAttributes();
        const std::u16string id = renderer_.bandContainerId(band_, row);
        w.spanStart(events.empty() ? nullptr : events.c_str(), &bandCell, nullptr,
            id.empty() ? nullptr : id.c_str());
        if (band_ == report_->detail && report_->processing == RF_PROCESSING_LABEL)
            renderer_.writeLabelFrames();
        for (RFObjectRecord* c = band_->firstObject; c; c = c->next)
            writeControl(w, c, row, endRow, highlighted && renderer_.args_.highlightText, bandCell);
        w.spanEnd();
        return 0;
    }

private:
    std::u16string regionAttributes()
    {
        ShStrBuf text{};
        renderer_.writeRegionAttributes(&text, band_);
        // The buffer stays null when no attributes were written. The text is copied out before the
        // buffer is freed.
        std::u16string attributes = text.buffer ? std::u16string(text.buffer, text.length) : u"";
        shStrBufFree(&text);
        return attributes;
    }

    // The band's height in report units at the row: an autosized band (but
    // the layers) as high as its controls reach there.
    int32_t heightAt(int32_t row)
    {
        if (!band_->autosize || isLayer(report_, band_) || row < 0)
            return band_->height;
        RFLayout layout(report_, nullptr, 0);
        // Controls can only make the band grow: a reach of 900 in a band of 1200 still gives 1200.
        return std::max(layout.BandUnitsAt(band_, row, nullptr), band_->height);
    }

    void writeControl(RFHTML32& w, RFObjectRecord* control, int32_t row, int32_t endRow,
        bool highlighted, const RFRenderCell& bandCell)
    {
        // With several rows side by side a column writes the row it shows.
        const int32_t r = rfControlRow(report_, band_, control, row);
        // With an end row of 8, a column that maps to row 8 stays empty and one that maps to row 7
        // is written. The band's own row is not tested.
        if (r != row && r >= endRow)
            return;
        // Set before the cell is filled and held until the method returns, so filling, the
        // visibility test and writing all happen within it.
        RFEvaluationRowScope at(report_, r);
        RFRenderCell cell;
        cell.init();
        std::u16string content;
        if (!renderer_.fillRenderCell(control, cell, content, row, bandColour_))
            return;
        if (highlighted)
            rfHighlightControl(cell);
        // A control that starts below its band's bottom is not shown.
        if (!renderer_.isControlVisible(control, &cell, &bandCell))
            return;
        // Reached only for controls that are shown, so hidden ones do not widen the page. An x of
        // 300 and a width of 120 reach 420; a negative width counts as zero.
        renderer_.rightEdge_ = std::max(renderer_.rightEdge_, cell.x + std::max(cell.width, 0));
        w.rawText(kControlIndent);
        renderer_.writeControl(control, cell, content);
        w.newLine();
    }

    int32_t bandColour_ = RF_HTML_NOT_GIVEN;
    RFHTMLAbsPositionRenderer& renderer_;
    RFReportRecord* report_;
    RFBandRecord* band_;
};

void RFHTMLAbsPositionRenderer::beginDocument()
{
    RFHTMLRenderer::beginDocument();
    RFHTML32& w = args_.writer();
    // This layer needs no size and can open now. The container for other browsers waits for
    // endDocument, when the totals are known.
    if (args_.netscape && args_.browserVersion < 6) {
        const auto colour = static_cast<uint32_t>(reportRecord_->color);
        w.layerStart(colour & kContainerTransparent ? std::u16string() : w.colourText(colour));
    }
    documentHeight_ = 0;
    rightEdge_ = 0;
}

void RFHTMLAbsPositionRenderer::writeBand(RFBandRecord* band, int32_t row, int32_t once)
{
    // The region lives for this one call; what must last between bands is kept in the renderer.
    newRegion(band)->writeRows(row, once, RF_TEXT_NO_END_ROW);
}

std::unique_ptr<RFTextRegion> RFHTMLAbsPositionRenderer::newRegion(RFBandRecord* band)
{
    return std::make_unique<RFHTMLAbsPositionRegion>(*this, band);
}

void RFHTMLAbsPositionRenderer::endDocument(ShStrBuf* out)
{
    RFHTML32& w = args_.writer();
    closeDocument();
    shStrBufAppend(out, u"\r\n");
    // The same test as in beginDocument, so that the closing tag matches the layer opened there.
    // It is appended directly to the output and must therefore follow the flush.
    if (args_.netscape && args_.browserVersion < 6) {
        w.flush(out);
        shStrBufAppend(out, u"</ILAYER>");
    } else {
        const int16_t units = reportRecord_->units;
        std::u16string container = u"<DIV STYLE=\"position:relative; height:" +
            rfFormatLength(documentHeight_, units) + u"; width:" +
            (rightEdge_ > 0 ? rfFormatLength(rightEdge_, units) : std::u16string(u"100%"));
        const auto colour = static_cast<uint32_t>(reportRecord_->color);
        if (colour & kContainerTransparent) {
            if (args_.msie)
                container += u";background-color:transparent";
        } else {
            container += u";background-color:" + w.colourText(colour);
        }
        container += u"\" >";
        // The head is flushed ahead of the main text, so the container opens before the bands
        // although it is written after them. Its end tag goes in front of any tail text, closing
        // it right after the bands.
        w.writeHead(container, false);
        w.writeTail(u"</DIV>", true);
        w.flush(out);
    }
    shStrBufAppend(out, u"\r\n");
}

// The absolute-position XHTML renderer and its band region; see the header.

#include "web/xhtml/xhtml_abs_position_renderer.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/controls/cell_values.h"
#include "engine/expr/report_scale.h"
#include "web/render/format_length.h"
#include "web/xhtml/css_values.h"
#include "web/xhtml/xhtml_cell_fill.h"

namespace {

// Stacks a report's bands down one page by keeping running totals. writeBand and newRegion both
// lead to the region's writeRows, which places a band's division at the height reached so far,
// writes the visible controls inside it and updates the renderer's counters. beginDocument has to
// zero those counters before the first band, and endDocument has to read them after the last one,
// since the report's own division gets its size from the bands written.
constexpr uint32_t kTransparentBit = 0x20000000;
// Covers the transparent bit and 0x40000000: endDocument writes no background for a report colour
// with either bit set, whereas a band tests the transparent bit alone.
constexpr uint32_t kNoColorBits = 0x60000000;
constexpr int16_t kGraphStyle = 3;
constexpr int16_t kGridStyle = 1;
constexpr int16_t kCrosstabStyle = 4;
constexpr int16_t kTreeStyle = 9;
constexpr int32_t kFullWidthPercent = 100;

std::u16string decimalText(int32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

RFXHTMLAbsPositionRenderer::RFXHTMLAbsPositionRenderer(std::unique_ptr<RFXHTMLGenArgs> args)
    : RFXHTMLRenderer(std::move(args))
{
}

void RFXHTMLAbsPositionRenderer::beginDocument()
{
    RFXHTMLRenderer::beginDocument();
    // The totals belong to one document; without the reset a second page's first band would start
    // below the height of the page before.
    pageHeight_ = pageWidth_ = bandNumber_ = detailNumber_ = 0;
}

void RFXHTMLAbsPositionRenderer::writeBand(RFBandRecord* band, int32_t row, int32_t once)
{
    RFXHTMLAbsPositionRegion region(this, band);
    region.writeRows(row, once, RF_TEXT_NO_END_ROW);
}

std::unique_ptr<RFTextRegion> RFXHTMLAbsPositionRenderer::newRegion(RFBandRecord* band)
{
    // The region keeps plain pointers, so the renderer and the band must outlive it.
    return std::make_unique<RFXHTMLAbsPositionRegion>(this, band);
}

void RFXHTMLAbsPositionRenderer::endDocument(ShStrBuf* out)
{
    if (!started())
        return;
    RFReportRecord* r = report();
    const int16_t units = r->units;
    std::u16string style =
        u"position:relative; height:" + rfFormatLength(pageHeight_, units) + u"; width:";
    // The width is still 0 when no written control had one; the division then takes the full width
    // instead of none.
    style += pageWidth_ > 0 ? rfFormatLength(pageWidth_, units) + u";" : u"100%;";
    const uint32_t color = static_cast<uint32_t>(r->color);
    if (!(color & kNoColorBits))
        style += u"background-color:" + rfCssColorText(color, false) + u";";
    writer().setRootAttribute(u"style", style);
    writer().setRootAttribute(u"id", reportElementId());
    RFXHTMLRenderer::endDocument(out);
}

int32_t RFXHTMLAbsPositionRegion::writeRows(int32_t row, int32_t, int32_t)
{
    RFXHTMLAbsPositionRenderer* renderer = renderer_;
    if (!renderer->started())
        return 0;
    RFReportRecord* report = renderer->report();
    RFBandRecord* band = band_;
    const bool layer = band == report->background || band == report->foreground;
    // Zero height alone does not drop a layer band, a band of a graph report or any band when the
    // renderer renders empty ones; the next test drops those too if they hold no object.
    if (report->processing != kGraphStyle && !layer && band->height == 0 &&
        !renderer->rendersEmptyBands())
        return 0;
    if (!band->firstObject && band->height == 0)
        return 0;

    uint32_t color =
        band->color ? static_cast<uint32_t>(rfCellLong(report, band->color, row)) : kTransparentBit;
    // A band without height has no area to colour, and its transparent controls then take the
    // report's colour through `fill.bandColor`.
    if (band->height == 0)
        color |= kTransparentBit;
    const RFUnitScale neutral = rfReportUnitScale(report);
    const int32_t height = rfUnitsToPixelsY(neutral, band->height);

    RFRenderCell bandCell;
    bandCell.init();
    bandCell.y = renderer->pageHeight_;
    bandCell.height = height;
    bandCell.width = kFullWidthPercent;
    bandCell.widthInPercent = 1;
    if (color & kTransparentBit)
        bandCell.transparent = 1;
    else
        bandCell.backgroundColor = static_cast<int32_t>(color);
    // Added after the cell took the old total as its top: bands of 250 and 180 get y 0 and 250 and
    // leave the total at 430.
    renderer->pageHeight_ += height;

    RFXHTML10& w = renderer->writer();
    // One count numbers every band element of the page, so that each has
    // a class (and position rule) of its own.
    // On an XML web page the detail bands are numbered by the page row of
    // their first row, and every band element tells its row.
    const bool xmlWeb = renderer->args().xmlWeb();
    const bool detail = xmlWeb && band == report->detail;
    // With a row step of 2 the detail bands of an XML web page get 0, 2, 4, while the other bands
    // count 0, 1, 2 on their own counter.
    const int32_t number =
        detail ? renderer->detailNumber_++ * renderer->rowStep() : renderer->bandNumber_++;
    const std::u16string rowAttribute =
        xmlWeb ? u"row=\"" + decimalText(row) + u"\"" : std::u16string();
    w.beginBandDiv(static_cast<uint32_t>(number), rowAttribute, &bandCell, detail ? u"detail" : u"",
        renderer->bandElementId(band, row), 0);

    RFXhtmlFillContext fill;
    fill.report = report;
    fill.row = row;
    fill.bandColor = (color & kTransparentBit) ? static_cast<uint32_t>(report->color) : color;
    fill.ownScale = renderer->ownScale();
    RFRenderCell cell;
    std::u16string text;
    // A grid draws a vertical line at every column boundary: left of each
    // shown control but the leftmost.
    const bool grid = report->processing == kGridStyle || report->processing == kCrosstabStyle ||
        report->processing == kTreeStyle;
    // The leftmost edge is known only after all controls were filled once, hence a pass of its own
    // before the one that writes.
    int32_t leftmost = std::numeric_limits<int32_t>::max();
    if (grid) {
        for (RFObjectRecord* control = band->firstObject; control; control = control->next) {
            rfXhtmlFillCell(fill, control, cell, text);
            if (renderer->isControlVisible(control, cell, &bandCell))
                leftmost = std::min(leftmost, cell.x);
        }
    }
    const bool firstBand = !detail && number == 0;
    // Counted in every band of a grid although only the first band draws the lines, because the
    // page's last detail band passes its own count to verticalRuleHeight.
    uint32_t boundaries = 0;
    for (RFObjectRecord* control = band->firstObject; control; control = control->next) {
        rfXhtmlFillCell(fill, control, cell, text);
        if (!renderer->isControlVisible(control, cell, &bandCell))
            continue;
        // The page is as wide as the furthest right edge: x 500 and width 1200 make it at least
        // 1700.
        if (cell.width != RF_CELL_NONE)
            renderer->pageWidth_ = std::max(renderer->pageWidth_, cell.x + cell.width);
        // Copied before writeControl gets the cell, so the line is placed by the position as it
        // was filled.
        RFRenderCell boundary = cell;
        renderer->writeControl(control, cell, text);
        if (grid && boundary.x != leftmost) {
            ++boundaries;
            if (firstBand)
                w.verticalRule(boundaries, &boundary, 0);
        }
    }
    // At the page's last detail row the lines get the page's height.
    if (grid && boundaries > 0 && band == report->detail &&
        row + renderer->rowStep() >= renderer->pageEndRow())
        w.styleRules().verticalRuleHeight(
            renderer->pageHeight_, static_cast<int32_t>(boundaries), 0);
    w.endBandDiv();
    return 0;
}

/*
 * Renders report bands as XSL-FO with every control placed at a computed position. A band is
 * wrapped in a short-lived region object, whose writeRows calls back into the renderer's body,
 * header or footer method, and all three draw through writeControls. They share a running vertical
 * position, which body and header bands advance and a page break resets. endDocument must come
 * after the bands, because the page width, footer height and page count it uses are gathered while
 * they are drawn.
 */
#include "export/xslfo_abs_position_renderer.h"

#include <algorithm>
#include <string_view>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/controls/cell_values.h"

namespace {

constexpr char16_t kControlIndent[] = u"     ";

// Replaces every `mark` in the builder by `text`.
void replaceAll(ShStrBuf* out, std::u16string_view mark, std::u16string_view text)
{
    // The views below point into the builder's own buffer, so the result is assembled in a
    // separate string before the buffer is emptied and refilled. The search resumes after each
    // mark, so inserted text is not searched again: "a#b#" with "#" replaced by "12" becomes
    // "a12b12".
    if (!out->buffer || out->length == 0)
        return;
    const std::u16string_view all(out->buffer, out->length);
    if (all.find(mark) == std::u16string_view::npos)
        return;
    std::u16string replaced;
    size_t at = 0;
    for (size_t found = all.find(mark); found != std::u16string_view::npos;
         found = all.find(mark, at)) {
        replaced.append(all.substr(at, found - at));
        replaced.append(text);
        at = found + mark.size();
    }
    replaced.append(all.substr(at));
    out->length = 0;
    out->buffer[0] = 0;
    shStrBufAppendN(out, replaced.data(), static_cast<uint32_t>(replaced.size()));
}

}  // namespace

RFXSLFOAbsPositionRenderer::RFXSLFOAbsPositionRenderer() : RFXSLFORenderer(true) { }

void RFXSLFOAbsPositionRenderer::writeBand(RFBandRecord* band, int32_t row, int32_t once)
{
    std::unique_ptr<RFTextRegion> region;
    if (band == report()->footer)
        region = std::make_unique<RFXSLFOAbsPositionRegionAfter>(this, band);
    else if (band == report()->header)
        region = std::make_unique<RFXSLFOAbsPositionRegionBefore>(this, band);
    else
        region = newRegion(band);
    region->writeRows(row, once, RF_TEXT_NO_END_ROW);
}

std::unique_ptr<RFTextRegion> RFXSLFOAbsPositionRenderer::newRegion(RFBandRecord* band)
{
    return std::make_unique<RFXSLFOAbsPositionRegion>(this, band);
}

// Draws the band's controls in list order and returns the height used, the larger of the content
// height and the band's own: content 30 in a band of 20 gives 30.
int32_t RFXSLFOAbsPositionRenderer::writeControls(
    RFBandRecord* band, int32_t row, int32_t endRow, int32_t top, Place place)
{
    RFReportRecord* r = report();
    const int32_t bandColor = rfCellLong(r, band->color, currentRow());
    const int32_t height = bandHeight(band);
    // One cell serves the band: each control sets the fields of its kind.
    RFRenderCell cell;
    cell.init();
    std::u16string text;
    bandContentHeight_ = 0;
    bool offsetKnown = false;
    int32_t offset = 0;
    for (RFObjectRecord* control = band->firstObject; control; control = control->next) {
        if (control->type == RF_GOB_COLUMN) {
            // A detail band showing several rows: the columns of a later row
            // of the step, when there is one.
            const int32_t o = rfColumnRecord(control)->rowInDetail;
            // The first column only sets the starting offset; a greater one moves on to a later
            // row. With row 4 and endRow 6, offset 1 begins row 5, while offset 2 is skipped
            // because 6 is not below endRow. A skip leaves offset unchanged, so further columns of
            // that row are skipped too. The sum is made in 64 bits so that it cannot overflow
            // before the test.
            if (!offsetKnown) {
                offsetKnown = true;
                offset = o;
            } else if (o > offset) {
                if (static_cast<int64_t>(row) + o >= endRow)
                    continue;
                beginRow(row + o, 0);
                offset = o;
            }
        }
        if (place == Place::After && control->type == RF_GOB_BUTTON)
            continue;
        prepareCell(control, &cell, &text, row, bandColor);
        // Footer controls keep the y that prepareCell gave them; the others are moved down to the
        // band's top.
        if (place != Place::After)
            cell.y += top;
        // Keeps the rightmost edge over all bands for endDocument: x 100 with width 50 raises it
        // to at least 150. Cells without a position or width don't count.
        if (cell.x != RF_CELL_NONE && cell.width != RF_CELL_NONE)
            pageWidth_ = std::max(pageWidth_, cell.x + cell.width);
        writer()->writeEscapedText(kControlIndent, 0, RF_XSLFO_BREAK_NONE);
        renderControl(control, &cell, text);
        writer()->newLine();
    }
    return std::max(bandContentHeight_, height);
}

int32_t RFXSLFOAbsPositionRenderer::writeBody(
    RFBandRecord* band, int32_t row, int32_t once, int32_t endRow)
{
    // A page break draws nothing and uses no height; the next band starts again at bodyTop_, just
    // below the header.
    if (row == RF_TEXT_PAGE_BREAK_ROW && once == 0) {
        writer()->pageBreak();
        ++pageCount_;
        currentY_ = flowBottom_ = bodyTop_;
        return 0;
    }
    const int32_t used = writeControls(band, row, endRow, currentY_, Place::Body);
    totalHeight_ += used;
    currentY_ += used;
    return used;
}

int32_t RFXSLFOAbsPositionRenderer::writeBefore(RFBandRecord* band, int32_t row)
{
    writer()->beginRegionBefore();
    const int32_t used = writeControls(band, row, RF_TEXT_NO_END_ROW, currentY_, Place::Before);
    totalHeight_ += used;
    currentY_ += used;
    // Taken after currentY_ has passed the header, since page breaks return to this position.
    bodyTop_ = currentY_;
    writer()->endRegionBefore();
    return used;
}

int32_t RFXSLFOAbsPositionRenderer::writeAfter(RFBandRecord* band, int32_t row)
{
    writer()->beginRegionAfter();
    // The footer's height is kept apart and moves neither currentY_ nor totalHeight_.
    footerExtent_ = writeControls(band, row, RF_TEXT_NO_END_ROW, 0, Place::After);
    writer()->endRegionAfter();
    return footerExtent_;
}

void RFXSLFOAbsPositionRenderer::endDocument(ShStrBuf* out)
{
    RFXSLFO* w = writer();
    w->writeDocumentStart(out, pageWidth_, RF_XSLFO_PAGE_CONTENT, footerExtent_);
    w->appendStaticContent(out);
    w->writeDocumentEnd(out);
    shStrBufAppend(out, u"\r\n");
    // The marks can be filled only now that the whole text is in the builder and the page count is
    // final. The page count goes last, so a count mark inside the inserted page sequence text is
    // filled as well.
    replaceAll(out, RF_XSLFO_FRESH_PAGE, w->newPageSequenceText());
    std::u16string count;
    for (const char c : std::to_string(pageCount_))
        count.push_back(static_cast<char16_t>(c));
    replaceAll(out, RF_XSLFO_PAGE_COUNT, count);
}

int32_t RFXSLFOAbsPositionRegion::writeRows(int32_t row, int32_t once, int32_t endRow)
{
    return renderer_->writeBody(band_, row, once, endRow);
}

int32_t RFXSLFOAbsPositionRegionBefore::writeRows(int32_t row, int32_t /*once*/, int32_t /*endRow*/)
{
    return renderer_->writeBefore(band_, row);
}

int32_t RFXSLFOAbsPositionRegionAfter::writeRows(int32_t row, int32_t /*once*/, int32_t /*endRow*/)
{
    return renderer_->writeAfter(band_, row);
}

/*
 * Measures the printer's page, rescales it to screen pixels for the preview sheet, and places
 * bands and margin guides on that sheet. rfMeasurePrintPage fills the print state with the paper
 * size, sheet size and margins; band placement, hit tests and the margin drag read those numbers,
 * so it has to run before them. The sheet's margins count from its outer edge and include ruler,
 * unprintable border and print margin. Scroll offsets are subtracted to reach window coordinates.
 * The guide found by rfPreviewGuideAt stays in the print state until rfEndMarginDrag takes it.
 */
#include "engine/print/print_preview.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/base/band_record.h"
#include "engine/base/host_events.h"
#include "engine/base/output_state.h"
#include "engine/base/print_state.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/layout/band_areas.h"
#include "engine/layout/output_state_of.h"
#include "engine/model/band.h"
#include "engine/model/definition_classes.h"
#include "engine/model/report_object.h"
#include "engine/print/print_margins.h"
#include "engine/print/print_state_of.h"
#include "engine/print/printer_context.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "runtime/memory/mem_context.h"

namespace {

int16_t toShort(int64_t v)
{
    return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}
int32_t toInt(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

bool preview(const RFReportRecord* r) { return r->stateA & RF_A_PRINT_PREVIEW; }

// Printer pixels to screen pixels.
int64_t toScreen(int64_t v, int32_t screen, int32_t active)
{
    // The product is formed in 64 bits before the division, so only the last fraction is cut: 4900
    // pixels at 600 dpi become 4900 * 96 / 600 = 784 at 96 dpi.
    return active > 0 ? v * screen / active : v;
}

int32_t bandHeight(const RFReportRecord* r, const RFBandRecord* band)
{
    if (!band)
        return 0;
    // An autosize band counts with its current height, not its defined one. The scale is built
    // afresh at each call, so the result follows the record's state at that moment.
    return rfUnitsToPixelsY(
        rfReportUnitScale(r), band->autosize ? band->currentHeight : band->height);
}

// The device the preview measures: the report's printer, else the
// report window's DC (the screen's for a report without a window).
class MeasuringDevice {
public:
    explicit MeasuringDevice(RFReportRecord* report) : printer_(rfCreatePrinterDC(report, 0))
    {
        if (!printer_)
            window_.reset(GetDC(report->window));
    }
    HDC dc() const { return printer_ ? printer_.get() : window_.get(); }
    bool printer() const { return printer_ != nullptr; }

private:
    vx::gdi::PrinterDc printer_;
    vx::gdi::WindowDc window_;
};

// The paper in printer pixels: the device's, or the custom size of paper
// sizes 256 (millimetres) and 255 (report units).
SIZE paperOf(RFReportRecord* r, HDC dc, int32_t activeX, int32_t activeY)
{
    SIZE paper{GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT)};
    if (r->customPageWidth == 0 || r->customPageLength == 0)
        return paper;
    if (r->printPaperSize == 256) {
        // Whole inches and the rest are scaled and cut separately: 210 mm is 8.2677 inches, so at
        // 600 dpi it gives 4800 + 160 = 4960 pixels.
        auto pixels = [](int32_t millimetres, int32_t resolution) {
            const double inches = millimetres / 25.4;
            const double whole = std::floor(inches);
            return toInt(static_cast<int64_t>(whole * resolution) +
                static_cast<int64_t>((inches - whole) * resolution));
        };
        paper = {pixels(r->customPageWidth, activeX), pixels(r->customPageLength, activeY)};
    } else if (r->printPaperSize == 255) {
        RFUnitScale scale = rfReportUnitScale(r);
        // This copy of the scale is turned to printing at a zoom of 100 and the device's
        // resolution, because the record itself is in preview when the paper is measured.
        scale.zoom = 100;
        scale.previewZoom = 100;
        scale.printing = true;
        scale.preview = false;
        scale.printerX = static_cast<int16_t>(activeX);
        scale.printerY = static_cast<int16_t>(activeY);
        paper = {rfUnitsToPixelsX(scale, r->customPageWidth),
            rfUnitsToPixelsY(scale, r->customPageLength)};
    }
    return paper;
}

}  // namespace

int32_t rfPreviewRulerThickness(const RFReportRecord* r, bool across)
{
    if (!(r->stateA & RF_A_PREVIEW_RULERS) || (r->windowStyle & RF_STYLE_NO_PAGE_DECORATION))
        return 0;
    const RFUnitScale scale = rfReportUnitScale(r);
    const int32_t resolution = across ? scale.screenX : scale.screenY;
    // Three sixteenths of an inch in whole pixels: 96 dpi gives 24 * 12 / 16 = 18. The preview
    // zoom is not applied.
    return (resolution / 4) * 12 / 16;
}

int32_t rfPreviewScrollY(const RFReportRecord* r)
{
    return r->vScrollPosition - (r->print ? r->print->previewPageTop : 0);
}

int32_t rfPreviewZoomed(const RFReportRecord* r, int64_t pixels)
{
    const int32_t z = r->previewZoom;
    return toInt(z > 0 ? pixels * z / 100 : pixels);
}

void rfFitPreviewZoom(RFReportRecord* r)
{
    RFPrintState* state = r->print;
    if (!(r->stateA & RF_A_PREVIEW_FIT) || !state || !r->output)
        return;
    const int64_t w = int64_t{state->paperWidth} + 2 * rfPreviewRulerThickness(r, true);
    const int64_t h = int64_t{state->paperHeight} + 2 * rfPreviewRulerThickness(r, false);
    const int64_t viewW = r->output->clientWidth, viewH = r->output->clientHeight;
    // A direction asks for a smaller zoom only when the page is larger than the view: a view of
    // 426 for a page of 852 gives 50.
    const int64_t a = w > 0 && viewW < w ? viewW * 100 / w : 100;
    const int64_t b = h > 0 && viewH < h ? viewH * 100 / h : 100;
    // The tighter direction decides. The zoom stays at 1 or more, since a stored 0 stands for 100.
    const int64_t zoom = std::clamp<int64_t>(std::min(a, b), 1, 100);
    r->previewZoom = zoom == 100 ? 0 : static_cast<int16_t>(zoom);
}

void rfMeasurePrintPage(RFReportRecord* r)
{
    if (!preview(r))
        return;
    RFPrintState* state = rfPrintStateOf(r);
    RFOutputState* output = rfOutputStateOf(r);
    if (!state || !output)
        return;
    state->marginLeft = state->marginTop = state->marginRight = state->marginBottom = 0;
    r->hSplit = 0;

    MeasuringDevice device(r);
    HDC dc = device.dc();
    const RFUnitScale screen = rfReportUnitScale(r);
    const int32_t screenX = screen.screenX, screenY = screen.screenY;
    const int32_t activeX = std::max(GetDeviceCaps(dc, LOGPIXELSX), 1);
    const int32_t activeY = std::max(GetDeviceCaps(dc, LOGPIXELSY), 1);
    output->printerDpiX = toShort(activeX);
    output->printerDpiY = toShort(activeY);
    const int64_t borderLeft = toScreen(GetDeviceCaps(dc, PHYSICALOFFSETX), screenX, activeX);
    const int64_t borderTop = toScreen(GetDeviceCaps(dc, PHYSICALOFFSETY), screenY, activeY);

    int64_t printableW, printableH, pageH, pageW;
    if (device.printer()) {
        pageW = GetDeviceCaps(dc, HORZRES);
        pageH = GetDeviceCaps(dc, VERTRES);
        printableW = toScreen(pageW, screenX, activeX);
        printableH = toScreen(pageH, screenY, activeY);
    } else {
        // A Letter page at the screen's resolution.
        printableW = static_cast<int64_t>(screenX * 8.5);
        printableH = int64_t{screenY} * 11;
        pageW = printableW;
        pageH = printableH;
    }
    int64_t body = pageH;

    // The margins and the bands around the detail area, as printed.
    r->stateA = (r->stateA | RF_A_PRINTING) & ~RF_A_PRINT_PREVIEW;
    const RFPixelMargins m = rfComputePrintMargins(r, dc, toInt(pageH), toInt(pageW));
    const int32_t footer = bandHeight(r, r->footer);
    const int32_t headers = r->object ? r->object->HeaderBandsHeight() : 0;
    // What the bands and margins leave for detail rows: 6600 less a footer of 150, headers of 300
    // and margins of 300 each gives 5550.
    body -= int64_t{footer} + headers + m.bottom + m.top;
    r->stateA = (r->stateA | RF_A_PRINT_PREVIEW) & ~RF_A_PRINTING;
    state->pageBodyHeight = toShort(body);

    const SIZE paper = paperOf(r, dc, activeX, activeY);
    // The right border is what the paper has left: 816 wide less 784 printable and 16 at the left
    // gives 16. It stops at 0 because a custom paper size may be smaller than the printer's
    // printable area.
    const int64_t borderRight =
        std::max<int64_t>(toScreen(paper.cx, screenX, activeX) - printableW - borderLeft, 0);
    const int64_t borderBottom =
        std::max<int64_t>(toScreen(paper.cy, screenY, activeY) - printableH - borderTop, 0);
    state->paperWidth = toShort(borderLeft + printableW + borderRight);
    state->paperHeight = toShort(borderTop + printableH + borderBottom);

    // The fit needs the paper size just stored, and the lengths zoomed below need the zoom it
    // sets, so it has to stand between them.
    rfFitPreviewZoom(r);
    const int32_t rulerX = rfPreviewRulerThickness(r, true);
    const int32_t rulerY = rfPreviewRulerThickness(r, false);
    // Only the paper is zoomed: 816 at a zoom of 50 gives 408, and two rulers of 18 make a sheet
    // of 444.
    state->previewWidth = rfPreviewZoomed(r, state->paperWidth) + 2 * rulerX;
    state->previewHeight = rfPreviewZoomed(r, state->paperHeight) + 2 * rulerY;
    // Ruler, border and print margin add up to the distance from the sheet's outer edge to the
    // data area. The device margin is first brought to screen pixels and then zoomed together with
    // the border.
    state->marginLeft =
        toShort(rulerX + rfPreviewZoomed(r, borderLeft + toScreen(m.left, screenX, activeX)));
    state->marginTop =
        toShort(rulerY + rfPreviewZoomed(r, borderTop + toScreen(m.top, screenY, activeY)));
    state->marginRight =
        toShort(rulerX + rfPreviewZoomed(r, borderRight + toScreen(m.right, screenX, activeX)));
    state->marginBottom =
        toShort(rulerY + rfPreviewZoomed(r, borderBottom + toScreen(m.bottom, screenY, activeY)));
    // The width the report's data area has on the sheet.
    if (RFOutputState* output = r->output)
        output->viewWidth =
            std::max(state->previewWidth - state->marginLeft - state->marginRight, 0);
}

void rfSetPreviewBandArea(RFReportRecord* r, int32_t kind, RFBandRecord* band)
{
    const RFPrintState* state = r->print;
    const RFOutputState* output = r->output;
    if (!band || !state || !output)
        return;
    const int64_t hOffset = r->hScrollPosition[0];
    const int64_t left = int64_t{state->marginLeft} - hOffset + (kind == RF_PREVIEW_HEADER ? 1 : 0);
    // For header, footer and detail bands, top and bottom count from the top margin, and p - b - t
    // is the height between the margins. With a sheet of 1092, margins of 66 and a footer of 48,
    // the footer runs from 912 to 960 and the detail band ends at 912.
    const int64_t t = state->marginTop, p = state->previewHeight, b = state->marginBottom;
    const int64_t v = rfPreviewScrollY(r);
    const int64_t footer = bandHeight(r, r->footer);
    int64_t top = 0, bottom = 0;
    switch (kind) {
    case RF_PREVIEW_HEADER:
        top = rfBandsHeightBefore(r->header, r, band);
        bottom = top + bandHeight(r, band);
        break;
    case RF_PREVIEW_FOOTER:
        bottom = p - b - t;
        top = bottom - footer;
        break;
    case RF_PREVIEW_DETAIL:
        top = r->object ? r->object->HeaderBandsHeight() : 0;
        bottom = p - b - t - footer;
        break;
    default:
        top = 0;
        bottom = p - b;
        break;
    }
    const int64_t view = output->clientWidth;
    // The detail rows follow the scroll within the page through the scroll
    // position; the other bands move with the sheet by their area.
    const int64_t shift = kind == RF_PREVIEW_DETAIL ? 0 : v;
    band->area = RECT{toInt(left), toInt(top - shift), toInt(view), toInt(bottom - shift)};
    const int64_t right = r->hSplit > 0
        ? r->hSplit
        : std::min<int64_t>(view, int64_t{state->previewWidth} - state->marginRight - hOffset);
    // The band holds its region handles, so the old ones are released before new ones overwrite
    // them.
    RFRegion(r).FreeBandRegions(band);
    band->region =
        CreateRectRgn(toInt(left), toInt(t + top - v - 1), toInt(right), toInt(t + bottom - v));
    if (r->hSplit > 0) {
        // The second pane starts past the split bar, whose width follows the system frame: a split
        // at 300 and a frame of 4 give 300 + 5 - 1 = 304.
        const int64_t paneLeft = r->hSplit + GetSystemMetrics(SM_CXFRAME) * 5 / 4 - 1;
        const int64_t paneRight =
            std::min<int64_t>(view, int64_t{state->previewWidth} - state->marginRight - hOffset);
        band->rightRegion = CreateRectRgn(
            toInt(paneLeft), toInt(t + top - v - 1), toInt(paneRight), toInt(t + bottom - v));
    }
}

bool rfPreviewInsideMargins(const RFReportRecord* r, int32_t x, int32_t y)
{
    const RFPrintState* state = r->print;
    if (!preview(r) || !state)
        return false;
    const int64_t h = r->hScrollPosition[0], v = rfPreviewScrollY(r);
    const int64_t left = state->marginLeft - h, top = state->marginTop - v;
    const int64_t right = int64_t{state->previewWidth} - state->marginRight - h;
    const int64_t bottom = int64_t{state->previewHeight} - state->marginBottom - v;
    return x >= left && x < right && y >= top && y < bottom;
}

int32_t rfPreviewGuideAt(RFReportRecord* r, int32_t x, int32_t y)
{
    RFPrintState* state = r->print;
    if (!preview(r) || !state)
        return 0;
    const int64_t h = r->hScrollPosition[0], v = rfPreviewScrollY(r);
    const int64_t left = state->marginLeft - h, top = state->marginTop - v;
    const int64_t right = int64_t{state->previewWidth} - state->marginRight - h;
    const int64_t bottom = int64_t{state->previewHeight} - state->marginBottom - v;
    // The guide of the call before is dropped first, so a pointer that leaves a hot zone leaves
    // nothing for rfEndMarginDrag to apply.
    state->guide = 0;
    if (rfPreviewInsideMargins(r, x, y))
        return 0;
    const int64_t rulerX = rfPreviewRulerThickness(r, true);
    const int64_t rulerY = rfPreviewRulerThickness(r, false);
    // The paper starts inside the rulers. With the rulers off both thicknesses are 0, so the
    // ranges tested below are empty and no guide is found.
    const int64_t sheetTop = rulerY - v, sheetBottom = int64_t{state->previewHeight} - rulerY - v;
    const int64_t sheetLeft = rulerX - h, sheetRight = int64_t{state->previewWidth} - rulerX - h;
    // In the top or bottom ruler, near a vertical margin line; in a side
    // ruler, near a horizontal one.
    const bool inTopOrBottom =
        (y >= sheetTop - rulerY && y < sheetTop) || (y >= sheetBottom && y < sheetBottom + rulerY);
    const bool inSide =
        (x >= sheetLeft - rulerX && x < sheetLeft) || (x >= sheetRight && x < sheetRight + rulerX);
    // Four pixels count as a hit, two on either side of the edge: a line at 100 takes 98 to 101.
    auto near = [](int64_t at, int64_t line) { return at >= line - 2 && at < line + 2; };
    if (inTopOrBottom && near(x, left))
        state->guide = RF_GUIDE_LEFT;
    else if (inTopOrBottom && near(x, right))
        state->guide = RF_GUIDE_RIGHT;
    else if (inSide && near(y, top))
        state->guide = RF_GUIDE_TOP;
    else if (inSide && near(y, bottom))
        state->guide = RF_GUIDE_BOTTOM;
    return state->guide;
}

void rfEndMarginDrag(RFReportRecord* r, int32_t x, int32_t y)
{
    RFPrintState* state = r->print;
    const int16_t guide = state ? state->guide : 0;
    if (!guide || !state) {
        if (r->window) {
            rfRepaintReport(r, FALSE);
        }
        return;
    }
    // The guide is used up here, so a second call without a new hit only repaints.
    state->guide = 0;
    // The margins are measured at the screen's resolution without zoom.
    const int16_t zoom = r->zoom, previewZoom = r->previewZoom;
    const int64_t z = previewZoom > 0 ? previewZoom : 100;
    const int64_t h = r->hScrollPosition[0], v = rfPreviewScrollY(r);
    const int64_t rulerX = rfPreviewRulerThickness(r, true);
    const int64_t rulerY = rfPreviewRulerThickness(r, false);
    // Both zooms are cleared while the scale is built and the margin converted, and set back
    // before Modify runs. A return in between would leave the report without its zoom. The old
    // preview zoom lives on in z, to undo it in the pointer position.
    r->zoom = 0;
    r->previewZoom = 0;
    RFUnitScale scale = rfReportUnitScale(r);
    scale.zoom = 100;
    scale.previewZoom = 100;
    int64_t printableW = 0, printableH = 0;
    if (const vx::gdi::PrinterDc printer{rfCreatePrinterDC(r, 0)}) {
        const int32_t activeX = std::max(GetDeviceCaps(printer, LOGPIXELSX), 1);
        const int32_t activeY = std::max(GetDeviceCaps(printer, LOGPIXELSY), 1);
        printableW = toScreen(GetDeviceCaps(printer, HORZRES), scale.screenX, activeX);
        printableH = toScreen(GetDeviceCaps(printer, VERTRES), scale.screenY, activeY);
    } else {
        printableW = static_cast<int64_t>(scale.screenX * 8.5);
        printableH = int64_t{scale.screenY} * 11;
    }
    int64_t margin = 0, opposite = 0, extent = 0;
    const char16_t* name = u"left";
    switch (guide) {
    case RF_GUIDE_LEFT:
        // The pointer becomes a position on the sheet, loses the ruler and goes back to a zoom of
        // 100: x = 113 with no scroll, a ruler of 18 and z = 50 gives 96 * 100 / 50 = 192. A point
        // left of the paper counts as 0.
        margin = std::max<int64_t>(x + h - rulerX + 1, 0) * 100 / z;
        opposite = rfUnitsToPixelsX(scale, r->printMarginRight);
        extent = printableW;
        break;
    case RF_GUIDE_RIGHT:
        // Measured from the far edge instead: on a sheet of 444 with a ruler of 18, x = 330 leaves
        // 96, or 192 when z is 50.
        margin = std::max<int64_t>((state->previewWidth - rulerX - x - h) * 100 / z, 0);
        opposite = rfUnitsToPixelsX(scale, r->printMarginLeft);
        extent = printableW;
        name = u"right";
        break;
    case RF_GUIDE_TOP:
        margin = std::max<int64_t>(y + v - rulerY + 1, 0) * 100 / z;
        opposite = rfUnitsToPixelsY(scale, r->printMarginBottom);
        extent = printableH;
        name = u"top";
        break;
    default:
        margin = std::max<int64_t>((state->previewHeight - rulerY - y - v) * 100 / z, 0);
        opposite = rfUnitsToPixelsY(scale, r->printMarginTop);
        extent = printableH;
        name = u"bottom";
        break;
    }
    // Opposite margins may not meet: with 784 printable and 96 opposite, a drag to 700 is held at
    // 687, which leaves one pixel.
    if (margin + opposite > extent)
        margin = std::max<int64_t>(extent - opposite - 1, 0);
    const int32_t pixels = toInt(margin);
    const int32_t units = guide == RF_GUIDE_LEFT || guide == RF_GUIDE_RIGHT
        ? rfPixelsToUnitsX(scale, pixels)
        : rfPixelsToUnitsY(scale, pixels);
    const std::string digits = std::to_string(units);
    const std::u16string statement = u"reportflow.print.margin." + std::u16string(name) + u"=" +
        std::u16string(digits.begin(), digits.end());
    r->zoom = zoom;
    r->previewZoom = previewZoom;
    // The margin goes through the Modify entry with the report's own zooms back in place. The text
    // that entry returns is freed here, from the report's context.
    if (RFModifyEntry modify = rfModifyEntry(); modify && r->object)
        memFree(r->context, modify(r->object, statement.c_str()));
    if (RFHostEvents* events = r->object ? r->object->HostEvents() : nullptr)
        events->Send(RF_EVENT_MARGIN_DRAGGED, 0, 0);
    if (r->window) {
        rfRepaintReport(r, FALSE);
    }
}

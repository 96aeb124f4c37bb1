// Scrolling the view: the scroll bars' messages and the move of the bands'
// pixels.

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "engine/base/band_record.h"
#include "engine/base/host_events.h"
#include "engine/base/output_state.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/model/report_object.h"
#include "engine/window/column_scroll.h"
#include "engine/window/report_window.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/view_geometry.h"
#include "engine/window/view_service.h"
#include "engine/window/window_hooks.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/paint.h"
#include "platform/window/scroll_bar.h"

namespace {

bool hasControls(const RFBandRecord* band) { return band && band->firstObject; }

}  // namespace

// Turns a scroll code into a signed move of one pane, limits it to the pane's range, then stores
// the offset, sets the bar and moves the pixels, in that order.
int32_t RFReportView::HScroll(HWND bar, int32_t position, int32_t code)
{
    RFReportRecord* r = Record();
    RFReportflowCtrl* control = Control();
    if (!control)
        return 0;
    RFViewState& view = control->View();
    // The pane is told by the bar's handle. Anything but the second child bar, a null handle
    // included, means pane 0.
    const int pane = bar && bar == view.children[1] ? 1 : 0;
    const int32_t extent = r->hScrollMaximum[pane];
    const int32_t offset = r->hScrollPosition[pane];
    const int32_t page = view.pageWidth[pane];
    int32_t delta = 0;
    switch (code) {
    case SB_LINELEFT:
        delta = -view.hLineStep;
        break;
    case SB_LINERIGHT:
        delta = view.hLineStep;
        break;
    case SB_PAGELEFT:
        delta = -page;
        break;
    case SB_PAGERIGHT:
        delta = page;
        break;
    case SB_THUMBTRACK:
        // Without live scrolling or the preview, dragging the thumb moves nothing until
        // SB_THUMBPOSITION arrives on release.
        if (!(r->windowStyle & RF_WS_LIVE_SCROLL) && !(r->stateA & RF_A_PRINT_PREVIEW))
            return 0;
        [[fallthrough]];
    case SB_THUMBPOSITION:
        // The position is on the bar's 0 to 10000 scale and needs the same thumb page that SetBar
        // used. With an extent of 700 and a page of 300, position 3500 stands for offset 350.
        delta = rfOffsetOfThumb(position, extent, rfThumbPage(page, extent)) - offset;
        break;
    case SB_LEFT:
        delta = -offset;
        break;
    case SB_RIGHT:
        delta = extent - offset;
        break;
    // Here the position is already a pixel offset, so it is only limited to the range and not
    // converted.
    case RF_SB_TO_OFFSET:
        delta = std::min(std::max(position, 0), extent) - offset;
        break;
    default:
        return 0;
    }
    // The grid-like styles scroll lines and pages by whole columns.
    if (code >= SB_LINELEFT && code <= SB_PAGERIGHT && rfIsGridStyle(r->processing) &&
        !(r->stateA & RF_A_PRINT_PREVIEW))
        if (RFColumnScroll byColumn = rfColumnScroll())
            delta = byColumn(r, code, pane, {offset, page, view.hLineStep, delta});
    // Limiting the target instead of the step shortens a move that would pass either end. Offset
    // 90 with an extent of 100 and a step of 50 leaves a delta of 10. A negative extent counts as
    // 0.
    delta = std::clamp(offset + delta, 0, std::max(extent, 0)) - offset;
    if (delta == 0)
        return 0;
    // This comes before the new offset is stored: ScrollBy shifts what is on the screen by the
    // difference, so those pixels have to match the old offset.
    rfUpdateReport(r);
    r->hScrollPosition[pane] = offset + delta;
    HWND target = view.children[0] ? view.children[pane] : r->window;
    SetBar(target, view.children[0] ? SB_CTL : SB_HORZ, page, extent, r->hScrollPosition[pane]);
    ScrollBy(-delta, 0, pane);
    return 0;
}

// Returns the wished move without limiting it to the range; VScroll does that. The control must
// exist, which VScroll checks before the call.
int32_t RFReportView::VerticalDelta(int32_t code, int32_t position)
{
    RFReportRecord* r = Record();
    RFReportflowCtrl* control = Control();
    const RFOutputState* output = r->output;
    const int32_t offset = r->vScrollPosition;
    const int32_t range = r->vScrollMaximum;
    const int32_t area = output ? output->detailAreaHeight : 0;
    const int32_t step = control->View().vLineStep;
    const int32_t rows = rfRowCount(r);
    // Moves go from row to row only while a detail row fits in the area. Otherwise they go by the
    // line step, so that every part of a tall row can be reached.
    const bool follow = rows > 0 && rfDetailRowPixels(r) <= area;
    if ((r->stateC & RF_C_SCROLLBYPAGE) && (code == SB_LINEUP || code == SB_LINEDOWN))
        code = code == SB_LINEUP ? SB_PAGEUP : SB_PAGEDOWN;
    switch (code) {
    case SB_LINEUP:
        if (!follow)
            return -step;
        // Looking one pixel above the offset finds the row before when the view starts on a row
        // top, and the row itself when the view starts inside it.
        return offset > 0 ? rfRowTop(r, rfFindRowAtY(r, offset - 1)) - offset : 0;
    case SB_LINEDOWN: {
        if (!follow)
            return step;
        const int32_t next = rfFindRowAfterY(r, offset);
        return next < rows ? rfRowTop(r, next) - offset : range - offset;
    }
    case SB_PAGEUP: {
        if (!follow)
            return -step;
        // The target lies one area up. With offset 500 and an area of 200 it is 300, and the
        // search starts from 299 so that a row beginning exactly at 300 counts.
        const int32_t target = std::max(offset - area, 0);
        const int32_t row = std::min(rfFindRowAfterY(r, target - 1), rows - 1);
        const int32_t top = rfRowTop(r, row);
        // If the row found is not above the offset, the line step is used, so that the view still
        // moves up.
        return top < offset ? top - offset : -step;
    }
    case SB_PAGEDOWN: {
        if (!follow)
            return step;
        // The row at the lower edge of the view becomes the first one, so a row that was cut off
        // there is shown from its top. If that gives no move down, the line step is used.
        const int32_t row = rfFindRowAtY(r, offset + area);
        const int32_t top = row < rows ? rfRowTop(r, row) : range;
        return top > offset ? top - offset : step;
    }
    case SB_THUMBTRACK:
        if (!(r->windowStyle & RF_WS_LIVE_SCROLL))
            return 0;
        [[fallthrough]];
    case SB_THUMBPOSITION:
    case RF_SB_TO_OFFSET: {
        const int32_t at = code == RF_SB_TO_OFFSET
            ? std::clamp(position, 0, std::max(range, 0))
            : rfOffsetOfThumb(position, range, rfThumbPage(area, range));
        if (rows == 0)
            return at - offset;
        // Snapped to the top of the row found there; a row taller than the
        // view keeps the offset within it.
        const int32_t row = std::min(rfFindRowAtY(r, at), rows - 1);
        const int32_t top = rfRowTop(r, row);
        return (rfRowBottom(r, row) - top > area ? at : top) - offset;
    }
    case SB_TOP:
        return -offset;
    case SB_BOTTOM:
        return range - offset;
    default:
        return 0;
    }
}

int32_t RFReportView::VScroll(HWND bar, int32_t position, int32_t code)
{
    (void)bar;
    RFReportRecord* r = Record();
    RFReportflowCtrl* control = Control();
    if (!control || !r->output)
        return 0;
    if (InPreview())
        return PreviewVScroll(position, code);
    const int32_t offset = r->vScrollPosition;
    const int32_t range = std::max(r->vScrollMaximum, 0);
    const int32_t delta = std::clamp(offset + VerticalDelta(code, position), 0, range) - offset;
    if (delta == 0)
        return 0;
    rfUpdateReport(r);
    r->vScrollPosition = offset + delta;
    RFViewState& view = control->View();
    HWND target = view.children[2] ? view.children[2] : r->window;
    SetBar(target, view.children[2] ? SB_CTL : SB_VERT, r->output->detailAreaHeight, range,
        r->vScrollPosition);
    ScrollBy(0, -delta, 0);
    return 0;
}

// The caller has already stored the new offset; dx and dy move the pixels, so their signs are
// opposite to the offset's change.
void RFReportView::ScrollBy(int32_t dx, int32_t dy, int32_t pane)
{
    RFReportRecord* r = Record();
    RFReportflowCtrl* control = Control();
    RFOutputState* output = r->output;
    if (!control || !output || !r->window)
        return;
    // With redraw off, the visible rows are still brought up to date, but nothing is painted and
    // no event is sent.
    if (dy != 0 || (r->stateB & RF_B_REDRAW_OFF))
        rfComputeVisibleRows(r);
    if (r->stateB & RF_B_REDRAW_OFF)
        return;
    const int32_t width = output->clientWidth;
    const int32_t gap = GetSystemMetrics(SM_CXFRAME) * 5 / 4;
    int32_t left = 0, right = width;
    // A sideways move touches one pane only, so the area is cut at the split, and the right pane
    // begins after the split bar.
    if (r->hSplit > 0 && dx != 0) {
        if (pane == 1)
            left = r->hSplit + gap - 1;
        else
            right = r->hSplit;
    }
    // The preview's sheet moves with its bands: it is painted again whole.
    const bool whole = InPreview() || hasControls(r->background) || hasControls(r->foreground) ||
        std::abs(dy) >= output->detailAreaHeight || std::abs(dx) >= right - left;
    // The background and foreground bands are not among those shifted below, so objects in them
    // call for a full paint, as does a move that leaves no old pixels to reuse.
    if (whole) {
        rfInvalidateReport(r, nullptr, FALSE);
        control->OnPaint(nullptr, nullptr);
        // The paint has just been done directly, so the invalid area is dropped to keep WM_PAINT
        // from repeating it.
        ValidateRect(r->window, nullptr);
    } else {
        const vx::gdi::WindowDc dc(GetDC(r->window));
        // Both regions must exist beforehand, because ScrollDC and CombineRgn write into regions
        // they are given. This one gathers what each band's move uncovers.
        const vx::gdi::GdiObject<HRGN> uncovered(CreateRectRgn(0, 0, 0, 0));
        const vx::gdi::GdiObject<HRGN> band(CreateRectRgn(0, 0, 0, 0));
        auto move = [&](const RFBandRecord* b, int32_t bandDy) {
            if (!b || b->area.bottom <= b->area.top)
                return;
            RECT area{std::max<LONG>(b->area.left, left), b->area.top,
                std::min<LONG>(b->area.right, right), b->area.bottom};
            if (area.right <= area.left || (dx == 0 && bandDy == 0))
                return;
            // The same rectangle serves as source and clip, so a band's pixels cannot spill over
            // its neighbours or into the other pane.
            ScrollDC(dc, dx, bandDy, &area, &area, band, nullptr);
            CombineRgn(uncovered, uncovered, band, RGN_OR);
        };
        // Headers and footer follow a sideways move but stay put in a vertical one; only the
        // detail band takes dy.
        for (const RFBandRecord* h = r->header; h; h = h->next)
            move(h, 0);
        move(r->detail, dy);
        move(r->footer, 0);
        RECT box{};
        if (GetRgnBox(uncovered, &box) != NULLREGION) {
            InflateRect(&box, 2, 2);
            control->OnPaint(dc, &box);
        }
    }
    const RFUnitScale scale = rfReportUnitScale(r);
    // The events carry the new offset in report units, and the pane is counted from 1.
    if (dx != 0)
        rfWindowEvent(r, RF_EVENT_HSCROLL,
            {rfPixelsToUnitsX(scale, r->hScrollPosition[pane]), static_cast<intptr_t>(pane + 1)});
    if (dy != 0)
        rfWindowEvent(r, RF_EVENT_VSCROLL, {rfPixelsToUnitsY(scale, r->vScrollPosition)});
}

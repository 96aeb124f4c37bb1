/*
 * Keeps a report window's scroll bars, split panes and offsets in step with its layout.
 * LayoutScrollBars is the centre: it sets the client width, has SetUpHorizontal lay out the bands,
 * has SetUpVertical derive the vertical range from the resulting detail area, and then places the
 * child bars. Changes of style or split store their values first and then go through it. Offsets,
 * ranges and the split live in the report record, while child windows, steps and flags live in the
 * control's view state.
 */
#include "engine/window/view_service.h"

#include <algorithm>
#include <cstdint>

#include "engine/base/band_record.h"
#include "engine/base/output_state.h"
#include "engine/base/print_state.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/layout/band_areas.h"
#include "engine/layout/output_state_of.h"
#include "engine/layout/report_layout.h"
#include "engine/model/report_object.h"
#include "engine/window/report_window.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/view_geometry.h"
#include "engine/window/window_hooks.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/controls.h"
#include "platform/window/cursor.h"
#include "platform/window/paint.h"
#include "platform/window/scroll_bar.h"

namespace {

// The child windows of split scrolling, by control id - 1.
constexpr int kLeftBar = 0;
constexpr int kRightBar = 1;
constexpr int kVerticalBar = 2;
constexpr int kSplitBox = 3;
constexpr int kSizeBox = 4;

// The multiplication comes first so that the whole-number division keeps the added quarter: a
// frame of 4 gives 5.
int32_t splitGap() { return GetSystemMetrics(SM_CXFRAME) * 5 / 4; }

// The left bar stands for the whole set, since MakeSplitScrollBars creates and destroys it
// together with the right bar and the split box.
bool hasChildBars(const RFViewState& view) { return view.children[kLeftBar] != nullptr; }

}  // namespace

RFReportRecord* RFReportView::Record() const { return report_->Record(); }

RFReportflowCtrl* RFReportView::Control() const { return rfControlOf(Record()); }

// The stored row counts from 0 and the result from 1, which leaves 0 free to mean that no row is
// visible.
int32_t RFReportView::FirstVisibleRow() const
{
    RFReportRecord* r = report_->Record();
    const RFOutputState* output = r->output;
    if (!output || rfRowCount(r) == 0 || output->firstVisibleRow < 0)
        return 0;
    return output->firstVisibleRow + 1;
}

void RFReportView::SetBar(HWND window, int bar, int32_t page, int32_t range, int32_t offset)
{
    if (!window)
        return;
    int low = 0, high = 0;
    GetScrollRange(window, bar, &low, &high);
    // Equal limits hide a window's own bar. The call is skipped when the range is already empty,
    // which saves a redraw.
    if (range <= 0) {
        if (low != 0 || high != 0)
            SetScrollRange(window, bar, 0, 0, TRUE);
        return;
    }
    const int32_t thumb = rfThumbPage(page, range);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    // The limits are sent only when they differ from the fixed scale; after that a scroll changes
    // just the page and the position.
    if (low != 0 || high != RF_SCROLL_SCALE) {
        info.fMask |= SIF_RANGE;
        info.nMax = RF_SCROLL_SCALE;
    }
    info.nPage = static_cast<UINT>(thumb);
    info.nPos = rfThumbPosition(offset, range, thumb);
    SetScrollInfo(window, bar, &info, TRUE);
}

// Returns true when the client or detail height differs from before, which tells LayoutScrollBars
// to lay out the bands once more before the vertical range is computed.
bool RFReportView::SetUpHorizontal()
{
    RFReportRecord* r = Record();
    RFReportflowCtrl* control = Control();
    RFOutputState* output = rfOutputStateOf(r);
    if (!control || !output)
        return false;
    RFViewState& view = control->View();
    HWND window = r->window;
    RECT client{};
    GetClientRect(window, &client);
    // The old heights have to be read before LayoutBands, since they are compared with its result
    // at the end.
    const int32_t oldHeight = output->clientHeight;
    const int32_t oldArea = output->detailAreaHeight;
    const int32_t viewWidth = output->clientWidth;
    RFRegion(r).LayoutBands(viewWidth, client.bottom);
    // Print preview scrolls over the pages across with their rulers.
    const int32_t total = InPreview()
        ? static_cast<int32_t>(
              std::min<int64_t>(int64_t{r->print->previewWidth} * PreviewPagesAcross(), INT32_MAX))
        : rfReportPixelWidth(r);
    const bool scrolls = (r->windowStyle & WS_HSCROLL) != 0;
    // One step is an eighth of the view but at least 10 pixels: 640 gives 80, and 40 gives 10.
    view.hLineStep = std::max(viewWidth / 8, 10);
    if ((!(r->windowStyle & RF_WS_DROPCHILD) && viewWidth <= 0) ||
        (total <= viewWidth && !hasChildBars(view) && r->hSplit <= 0)) {
        // Nothing can scroll here, so both panes go back to the start; an offset left over would
        // keep the bands shifted with no bar to bring them back.
        r->hScrollPosition[0] = r->hScrollPosition[1] = 0;
        r->hScrollMaximum[0] = r->hScrollMaximum[1] = 0;
        view.pageWidth[0] = viewWidth;
        if (scrolls && !hasChildBars(view))
            SetBar(window, SB_HORZ, viewWidth, 0, 0);
    } else {
        const int32_t page = r->hSplit > 0 ? r->hSplit : viewWidth;
        view.pageWidth[0] = page;
        r->hScrollMaximum[0] = std::max(total - page, 0);
        // A right-to-left view starts at the far end. Once hRangeSet is true, the current offset
        // is kept and only limited to the new maximum.
        r->hScrollPosition[0] = (r->windowStyle & RF_WS_RTL) && !view.hRangeSet
            ? r->hScrollMaximum[0]
            : std::min(r->hScrollPosition[0], r->hScrollMaximum[0]);
        if (r->hSplit > 0) {
            // The right pane gets what the split and the gap leave. A view of 800 with a split at
            // 300 and a gap of 5 leaves 495, and a total of 1000 then gives it a maximum of 505.
            const int32_t right = std::max(viewWidth - splitGap() - r->hSplit, 0);
            view.pageWidth[1] = right;
            r->hScrollMaximum[1] = std::max(total - right, 0);
            r->hScrollPosition[1] = std::min(r->hScrollPosition[1], r->hScrollMaximum[1]);
        }
        if (scrolls) {
            view.hRangeSet = true;
            if (hasChildBars(view)) {
                SetBar(view.children[kLeftBar], SB_CTL, page, r->hScrollMaximum[0],
                    r->hScrollPosition[0]);
                if (r->hSplit > 0)
                    SetBar(view.children[kRightBar], SB_CTL, view.pageWidth[1],
                        r->hScrollMaximum[1], r->hScrollPosition[1]);
                if (r->hScrollMaximum[0] > 0) {
                    // A child bar lies inside the client area, so the bands are laid out again
                    // without the strip it covers. The window's own bar needs no such step,
                    // because the client rectangle already leaves it out.
                    const int32_t bar = GetSystemMetrics(SM_CYHSCROLL);
                    RFRegion(r).LayoutBands(viewWidth, std::max<int32_t>(client.bottom - bar, 0));
                }
            } else {
                SetBar(window, SB_HORZ, page, r->hScrollMaximum[0], r->hScrollPosition[0]);
            }
        }
    }
    return output->clientHeight != oldHeight || output->detailAreaHeight != oldArea;
}

// Must follow SetUpHorizontal, because the detail area's height read here comes out of the band
// layout done there.
void RFReportView::SetUpVertical()
{
    RFReportRecord* r = Record();
    RFReportflowCtrl* control = Control();
    RFOutputState* output = r->output;
    if (!control || !output)
        return;
    if (InPreview()) {
        SetUpPreviewVertical();
        return;
    }
    RFViewState& view = control->View();
    // A window without WS_VSCROLL shows no vertical bar of its own.
    HWND bar = hasChildBars(view)       ? view.children[kVerticalBar]
        : (r->windowStyle & WS_VSCROLL) ? r->window
                                        : nullptr;
    const int barKind = hasChildBars(view) ? SB_CTL : SB_VERT;
    const int32_t area = output->detailAreaHeight;
    const int32_t rows = rfRowCount(r);
    const int32_t rowHeight = rfDetailRowPixels(r);
    int32_t range = 0;
    if (rows > 0 && rowHeight > area && area > 0 && !r->groups &&
        !(r->stateB & RF_B_OWN_ROW_HEIGHTS)) {
        // A row taller than the view: the range covers the current row.
        view.vLineStep = std::max(area / 5, 1);
        // The focus row may lie outside the rows, so it is limited before its position is looked
        // up.
        const int32_t current = std::clamp(r->focus.row, 0, rows - 1);
        const int32_t top = rfRowTop(r, current);
        const int32_t bottom = current == rows - 1 ? output->totalHeight : rfRowTop(r, current + 1);
        // The range ends where the row's bottom meets the bottom of the view: a row ending at 900
        // in an area of 400 gives 500.
        range = std::max(bottom - area, 0);
        (void)top;
    } else {
        // With groups a line step is a whole area, in keeping with rfVerticalRange, which then
        // rounds the range to whole areas.
        view.vLineStep = r->groups ? area : rowHeight;
        if (view.vLineStep <= 0)
            view.vLineStep = 10;
        range = rfVerticalRange(r, area);
    }
    r->vScrollMaximum = range;
    if (range <= 0 || ((r->windowStyle & RF_WS_DROPCHILD) == 0 && area <= 0)) {
        r->vScrollMaximum = 0;
        // The visible rows depend on the offset, so they are computed again whenever it is changed
        // here.
        if (r->vScrollPosition != 0) {
            r->vScrollPosition = 0;
            rfComputeVisibleRows(r);
        }
        view.vBarShown = false;
        SetBar(bar, barKind, area, 0, 0);
        return;
    }
    // The change of this flag also tells LayoutScrollBars that the width may have changed and a
    // second pass is needed.
    if (!view.vBarShown) {
        view.vBarShown = true;
        rfInvalidateReport(r, nullptr, TRUE);
    }
    // The range can shrink below the stored offset, for example when the view grows, so the offset
    // is brought back inside.
    if (r->vScrollPosition > range || r->vScrollPosition < 0) {
        r->vScrollPosition = std::clamp(r->vScrollPosition, 0, range);
        rfComputeVisibleRows(r);
    }
    SetBar(bar, barKind, area, range, r->vScrollPosition);
}

// Hands its argument back unchanged on every path, so a caller can pass its own result through.
int32_t RFReportView::LayoutScrollBars(int32_t value)
{
    RFReportRecord* r = Record();
    RFReportflowCtrl* control = Control();
    if (!control || !r->window || (r->windowStyle & (RF_WS_DATA_ONLY | RF_WS_NOACTIVATE)))
        return value;
    RFViewState& view = control->View();
    // Showing or hiding a window's bar changes its client area and can send WM_SIZE, which may
    // lead back here. The flag makes such a nested call return at once.
    if (view.layingOutBars)
        return value;
    view.layingOutBars = true;
    RFOutputState* output = rfOutputStateOf(r);
    if (output) {
        if (hasChildBars(view)) {
            // The child bars take the place of the window's own, which are hidden by an empty
            // range.
            SetScrollRange(r->window, SB_HORZ, 0, 0, FALSE);
            if (view.children[kVerticalBar])
                SetScrollRange(r->window, SB_VERT, 0, 0, FALSE);
        }
        // The first pass may show or hide the vertical bar and so change the width; the second
        // works with the new width. The limit of two keeps a bar that comes and goes from looping
        // forever.
        for (int pass = 0; pass < 2; ++pass) {
            RECT client{};
            GetClientRect(r->window, &client);
            int32_t width = client.right;
            if (hasChildBars(view) && view.vBarShown && view.children[kVerticalBar])
                width -= GetSystemMetrics(SM_CXVSCROLL);
            output->clientWidth = std::max(width, 0);
            const bool shown = view.vBarShown;
            if (SetUpHorizontal())
                RFRegion(r).LayoutBands(output->clientWidth, output->clientHeight);
            SetUpVertical();
            if (shown == view.vBarShown)
                break;
        }
        // The children are placed last, because their positions and visibility follow from the
        // ranges just settled.
        if (hasChildBars(view))
            PlaceSplitChildren();
    }
    view.layingOutBars = false;
    return value;
}

// The caller must have made sure that the control and the output state exist.
void RFReportView::PlaceSplitChildren()
{
    RFReportRecord* r = Record();
    RFViewState& view = Control()->View();
    RFOutputState* output = r->output;
    const int32_t gap = splitGap();
    const int32_t barHeight = GetSystemMetrics(SM_CYHSCROLL);
    const int32_t barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int32_t width = output->clientWidth;
    RECT client{};
    GetClientRect(r->window, &client);
    const int32_t top = client.bottom - barHeight;
    // The strip along the bottom is needed for a split even if the left pane has nothing to
    // scroll.
    const bool extent = r->hScrollMaximum[0] > 0 || r->hSplit > 0;
    auto place = [](HWND child, int32_t x, int32_t y, int32_t w, int32_t h, bool show) {
        if (!child)
            return;
        SetWindowPos(child, nullptr, x, y, std::max(w, 0), std::max(h, 0),
            SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    };
    // Without a split the box rests at the left edge, and the left bar starts just after it.
    place(view.children[kSplitBox], r->hSplit > 0 ? r->hSplit : 0, top, gap, barHeight, extent);
    // With a width of 800, a split at 300 and a gap of 5, the right bar starts at 305 and is 495
    // wide, the same as the right pane's page.
    if (r->hSplit > 0) {
        place(view.children[kLeftBar], 0, top, r->hSplit, barHeight, true);
        place(view.children[kRightBar], r->hSplit + gap, top, width - r->hSplit - gap, barHeight,
            true);
    } else {
        place(view.children[kLeftBar], gap, top, width - gap, barHeight, extent);
        place(view.children[kRightBar], 0, 0, 0, 0, false);
    }
    const bool vertical = r->vScrollMaximum > 0;
    // The vertical bar stops above the bottom strip when that is shown, and the size box then
    // fills the corner between them.
    place(view.children[kVerticalBar], width, 0, barWidth, extent ? top : client.bottom, vertical);
    place(view.children[kSizeBox], width, top, barWidth, barHeight, vertical && extent);
}

void RFReportView::MakeSplitScrollBars()
{
    RFReportRecord* r = Record();
    RFReportflowCtrl* control = Control();
    if (!control || !r->window)
        return;
    RFViewState& view = control->View();
    const uint32_t style = r->windowStyle;
    // A child that already exists is kept, so the method can run again after each change of style.
    // For a child window the menu argument carries its control id.
    auto make = [&](int index, const WCHAR* cls, DWORD extra) {
        if (!view.children[index])
            view.children[index] = CreateWindowExW(0, cls, nullptr,
                WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | extra, 0, 0, 0, 0, r->window,
                reinterpret_cast<HMENU>(static_cast<intptr_t>(index + 1)), nullptr, nullptr);
    };
    // The handle is cleared because other methods test it to learn whether the child exists.
    auto destroy = [&](int index) {
        if (view.children[index])
            DestroyWindow(view.children[index]);
        view.children[index] = nullptr;
    };
    if ((style & RF_WS_SPLIT) && (style & WS_HSCROLL)) {
        make(kLeftBar, u"SCROLLBAR", SBS_HORZ);
        make(kRightBar, u"SCROLLBAR", SBS_HORZ);
        make(kSplitBox, u"STATIC", SS_BLACKRECT);
        if (style & WS_VSCROLL) {
            make(kVerticalBar, u"SCROLLBAR", SBS_VERT);
            make(kSizeBox, u"STATIC", 0);
            // Starting from false makes the next layout treat the bar as newly shown, which
            // repaints the report and runs a second pass if there is a range.
            view.vBarShown = false;
        } else {
            destroy(kVerticalBar);
            destroy(kSizeBox);
        }
        if (!view.splitCursor)
            view.splitCursor = LoadCursorW(nullptr, IDC_SIZEWE);
    } else {
        for (int i = 0; i < 5; ++i)
            destroy(i);
        view.splitCursor = nullptr;
        r->hSplit = 0;
    }
    // A right-to-left view starts from its far end again at the next layout.
    view.hRangeSet = false;
}

void RFReportView::ChangeStyle(uint32_t style)
{
    RFReportRecord* r = Record();
    // Only the bits that differ remain, so the child windows are touched just when a split or
    // scroll bar bit has changed.
    const uint32_t changed = r->windowStyle ^ style;
    r->windowStyle = style;
    RFReportflowCtrl* control = Control();
    if (!control || !r->window)
        return;
    RFViewState& view = control->View();
    if (changed & (RF_WS_SPLIT | WS_HSCROLL | WS_VSCROLL)) {
        MakeSplitScrollBars();
        if (!(style & WS_VSCROLL))
            view.vBarShown = false;
    }
    // The window's own vertical bar is hidden when the style drops it or a child bar does its
    // work.
    if (!(style & WS_VSCROLL) || view.children[kVerticalBar])
        SetScrollRange(r->window, SB_VERT, 0, 0, FALSE);
    if (!(style & WS_HSCROLL))
        SetScrollRange(r->window, SB_HORZ, 0, 0, FALSE);
    LayoutScrollBars(0);
    rfInvalidateReport(r, nullptr, TRUE);
}

void RFReportView::SetHorizontalSplit(int32_t x)
{
    RFReportRecord* r = Record();
    const RFOutputState* output = r->output;
    if (!output)
        return;
    // Zero or less removes the split, and an x at or past the client width leaves it as it was;
    // the layout and repaint follow in each case.
    if (x <= 0) {
        r->hSplit = 0;
        r->hScrollPosition[1] = 0;
    } else if (x < output->clientWidth) {
        // A new split starts the right pane at the left pane's offset. Moving an existing split
        // keeps both offsets, subject to the limits set by the layout.
        if (r->hSplit <= 0)
            r->hScrollPosition[1] = r->hScrollPosition[0];
        r->hSplit = x - 1;
    }
    LayoutScrollBars(0);
    rfComputeVisibleRows(r);
    rfInvalidateReport(r, nullptr, TRUE);
}

int32_t RFReportView::SplitBarHitTest(int32_t x, int32_t y)
{
    RFReportRecord* r = Record();
    RFReportflowCtrl* control = Control();
    if (!control || !(r->windowStyle & RF_WS_SPLIT) || (r->stateA & RF_A_PRINT_PREVIEW))
        return 0;
    HWND box = control->View().children[kSplitBox];
    if (!box || !IsWindowVisible(box))
        return 0;
    RECT rect{};
    GetWindowRect(box, &rect);
    // The box's rectangle is in screen coordinates, while x and y are relative to the report
    // window, so its corners are mapped first.
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    MapWindowPoints(nullptr, r->window, corners, 2);
    return x > corners[0].x && x < corners[1].x - 1 && y > corners[0].y && y < corners[1].y - 1;
}

// Draws with a raster operation that undoes itself: the same rectangle drawn twice restores the
// pixels. The old bar is therefore erased by drawing it again at the place kept in dragBar, where
// -1 means that none is on the screen.
void RFReportView::DrawSplitDragBar(int32_t x, bool eraseOnly)
{
    RFReportRecord* r = Record();
    RFReportflowCtrl* control = Control();
    if (!control || !r->output)
        return;
    RFViewState& view = control->View();
    const int32_t gap = splitGap();
    const int32_t height = r->output->clientHeight;
    const vx::gdi::WindowDc dc(GetDC(r->window));
    const int old = SetROP2(dc, R2_NOTXORPEN);
    {
        const vx::gdi::Selection brush(dc, GetStockObject(GRAY_BRUSH));
        const vx::gdi::Selection pen(dc, GetStockObject(NULL_PEN));
        if (view.dragBar >= 0)
            Rectangle(dc, view.dragBar, 0, view.dragBar + gap + 1, height + 1);
        view.dragBar = -1;
        if (!eraseOnly) {
            const int32_t at = x >= r->output->clientWidth ? 0 : std::max(x, 0);
            // A rectangle drawn with the null pen comes out one pixel smaller each way, hence the
            // added ones.
            Rectangle(dc, at, 0, at + gap + 1, height + 1);
            view.dragBar = at;
        }
    }
    SetROP2(dc, old);
}

void RFReportView::PaintSplitBar(HDC dc)
{
    RFReportRecord* r = Record();
    if (r->hSplit <= 0 || !r->output)
        return;
    // The bar's right edge is the very column where ScrollBy begins the right pane, so scrolling
    // that pane does not shift the bar.
    RECT bar{r->hSplit, 0, r->hSplit + splitGap() - 1, r->output->clientHeight};
    FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
}

namespace {

RFViewService* makeView(RFReportflow* report) { return new RFReportView(report); }

}  // namespace

// Registers a factory and not an object, since each view is bound to one report.
void rfRegisterViewService() { rfRegisterService<RFViewService>(makeView); }

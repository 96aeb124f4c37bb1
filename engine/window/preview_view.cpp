// The view in print preview: one printer page at a time on its sheet, the
// vertical bar over all pages, moving between pages, and the page tip while
// the thumb is dragged.

#include <algorithm>
#include <climits>
#include <string>

#include "engine/base/host_events.h"
#include "engine/base/messages.h"
#include "engine/base/output_state.h"
#include "engine/base/print_state.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/layout/current_page.h"
#include "engine/layout/page_table.h"
#include "engine/model/report_object.h"
#include "engine/paint/paint_context.h"
#include "engine/paint/painter.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/view_geometry.h"
#include "engine/window/view_service.h"
#include "engine/window/window_hooks.h"
#include "engine/window/window_utilities.h"
#include "platform/window/controls.h"
#include "platform/window/paint.h"
#include "platform/window/scroll_bar.h"
#include "platform/window/window.h"

namespace {

// Shows a report in print preview one printer page at a time and moves between pages. The position
// is held as an entry of the page table, a page within that entry and a scroll offset counted from
// previewPageTop; PreviewPage and PreviewScroll turn these into a page number from 0 and an offset
// within the page. Scroll codes and navigation commands end in PreviewGoTo, which stores the new
// position, has PlacePreviewPage find the rows for it, sets the bar and invalidates the view. The
// bar treats the pages as one long strip, each previewHeight pixels high.
constexpr uint32_t kMsgPage = 14274;

// printLastPage counts from 0, hence the added 1; the result is at least 1, so that clamping to
// count - 1 stays valid.
int32_t pageCount(const RFReportRecord* r)
{
    return r->output ? std::max(r->output->printLastPage + 1, 1) : 1;
}

// The entry of the page table that holds page `page` (from 0).
const RFPageEntry* entryOfPage(const RFReportRecord* r, int32_t page)
{
    // Finds the last entry that starts at or before the page. With entries starting at pages 0, 1
    // and 4, page 3 gives the entry of page 1, and PreviewGoTo then stores 2 as the page within
    // it. A page before the first start gives the first entry.
    int32_t count = 0;
    const RFPageEntry* pages = rfPageTable(r, &count);
    if (!pages || count == 0)
        return nullptr;
    const RFPageEntry* entry = std::upper_bound(pages, pages + count, page,
                                   [](int32_t p, const RFPageEntry& e) { return p < e.page; }) -
        1;
    return std::max(entry, pages);
}

// Printer pixels down the laid-out rows as the preview shows them.
int64_t toPreview(const RFReportRecord* r, int64_t pixels)
{
    // Scales from printer to screen resolution and then by the zoom. 3000 pixels at 600 dpi on a
    // 96 dpi screen become 480, and 240 at a zoom of 50. An unknown printer resolution counts as
    // the screen's, and a zoom of 0 as no scaling.
    const int64_t screen = r->logPixelsY > 0 ? r->logPixelsY : 96;
    const int64_t device =
        r->output && r->output->printerDpiY > 0 ? r->output->printerDpiY : screen;
    int64_t v = pixels * screen / device;
    if (r->previewZoom > 0)
        v = v * r->previewZoom / 100;
    return v;
}

// The sums are made in 64 bits and cut to 0..INT32_MAX here, so a very long report stops at the
// limit instead of wrapping round to a negative position.
int32_t clamped(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); }

}  // namespace

// The methods below test this before they use print and output, and it also ensures a page height
// above 0.
bool RFReportView::InPreview() const
{
    const RFReportRecord* r = Record();
    return (r->stateA & RF_A_PRINT_PREVIEW) && r->print && r->output && r->print->previewHeight > 0;
}

int32_t RFReportView::PreviewPage() const
{
    const RFReportRecord* r = Record();
    int32_t count = 0;
    const RFPageEntry* pages = rfPageTable(r, &count);
    if (!pages || count == 0 || !r->print)
        return 0;
    const int32_t entry = std::clamp(r->print->pageEntry, 0, count - 1);
    // An entry can span several pages, so the page shown is the entry's first page plus the page
    // within it.
    return std::clamp(pages[entry].page + r->print->pageInEntry, 0, pageCount(r) - 1);
}

int32_t RFReportView::PreviewScroll() const
{
    const RFReportRecord* r = Record();
    if (!r->print || !r->output)
        return 0;
    // A page that fits the window entirely leaves nothing to scroll, so the offset is then always
    // 0.
    const int32_t most = std::max(r->print->previewHeight - r->output->clientHeight, 0);
    return std::clamp(r->vScrollPosition - r->print->previewPageTop, 0, most);
}

void RFReportView::PlacePreviewPage()
{
    RFReportRecord* r = Record();
    if (!InPreview())
        return;
    RFPrintState* state = r->print;
    RFOutputState* output = r->output;
    // Has to be read first: it is measured from the old previewPageTop, which is replaced below,
    // and is added to the new top at the end.
    const int32_t within = PreviewScroll();
    // For the third page of a tall row pageInEntry is 2, so the top moves down by two page heights
    // converted to preview pixels.
    if (rfPositionAtCurrentPage(r)) {
        // A row taller than a page shows the part on the page asked for.
        const int64_t spill = toPreview(r, int64_t{state->pageInEntry} * output->pageHeight);
        state->previewPageTop = clamped(int64_t{state->previewPageTop} + spill);
    } else {
        // With no page to show, the view goes back to the top and no row counts as visible.
        state->previewPageTop = 0;
        output->firstVisibleRow = output->lastVisibleRow = -1;
    }
    r->vScrollPosition = clamped(int64_t{state->previewPageTop} + within);
    output->originX = state->marginLeft;
    output->originY = state->marginTop;
}

bool RFReportView::PreviewGoTo(int32_t page, int32_t within)
{
    RFReportRecord* r = Record();
    if (!InPreview())
        return false;
    RFPrintState* state = r->print;
    const int32_t before = PreviewPage(), beforeWithin = PreviewScroll();
    page = std::clamp(page, 0, pageCount(r) - 1);
    within = std::clamp(within, 0, std::max(state->previewHeight - r->output->clientHeight, 0));
    // Returns false when the clamped target is the present position; PreviewNavigate reports that
    // to its caller as not moved.
    if (page == before && within == beforeWithin)
        return false;
    if (const RFPageEntry* entry = entryOfPage(r, page)) {
        // Without a page table the entry stays as it is, and only the offset within the page can
        // change.
        state->pageEntry = entry->index;
        state->pageInEntry = std::max(page - entry->page, 0);
    }
    // Still based on the old page top, so that PlacePreviewPage reads the wanted offset back
    // through PreviewScroll before it moves the top.
    r->vScrollPosition = clamped(int64_t{state->previewPageTop} + within);
    PlacePreviewPage();
    r->vScrollPosition = clamped(int64_t{state->previewPageTop} + within);
    SetUpPreviewVertical();
    rfInvalidateReport(r, nullptr, FALSE);
    // Scrolling within a page sends no event; only a change of page does.
    if (page != before)
        rfWindowEvent(
            r, RF_EVENT_VSCROLL, {rfPixelsToUnitsY(rfReportUnitScale(r), r->vScrollPosition)});
    return true;
}

void RFReportView::SetUpPreviewVertical()
{
    RFReportRecord* r = Record();
    RFReportflowCtrl* control = Control();
    if (!control || !InPreview())
        return;
    RFViewState& view = control->View();
    const int32_t page = r->print->previewHeight;
    const int32_t height = r->output->clientHeight;
    // A page that fits the window is stepped as a whole, a taller one by a fifth of the window
    // height.
    view.vLineStep = page <= height ? page : std::max(height / 5, 1);
    const int32_t across = PreviewPagesAcross();
    const int64_t rows = PreviewRowsOfPages(
        static_cast<int32_t>(std::min<int64_t>(int64_t{pageCount(r)} * across, INT32_MAX)));
    // The largest offset shows the bottom of the last page. Ten pages of 1000 pixels in a window
    // of 600 give 10000 - 600 = 9400, which is page 9 scrolled down by 400. In a window of 1200 it
    // is 9000, the top of that page.
    const int64_t range = rows * page - std::min(std::max(height, 0), page);
    r->vScrollMaximum = clamped(range);
    const int64_t offset = int64_t{PreviewPage()} * page + PreviewScroll();
    // A window without WS_VSCROLL shows no vertical bar of its own.
    HWND bar = view.children[2]         ? view.children[2]
        : (r->windowStyle & WS_VSCROLL) ? r->window
                                        : nullptr;
    // vScrollMaximum is set even when there is no bar, because PreviewVScroll limits its target by
    // it.
    view.vBarShown = bar && r->vScrollMaximum > 0;
    SetBar(bar, view.children[2] ? SB_CTL : SB_VERT, std::min(height, page), r->vScrollMaximum,
        clamped(std::min<int64_t>(offset, r->vScrollMaximum)));
}

int32_t RFReportView::PreviewVScroll(int32_t position, int32_t code)
{
    RFReportRecord* r = Record();
    RFReportflowCtrl* control = Control();
    if (!control || !InPreview())
        return 0;
    const int64_t page = r->print->previewHeight;
    const int64_t range = r->vScrollMaximum;
    const int64_t step = control->View().vLineStep;
    const int32_t shown = PreviewPage();
    const int32_t within = PreviewScroll();
    const int32_t most = std::max(r->print->previewHeight - r->output->clientHeight, 0);
    // Position on the strip of all pages; the thumb codes and RF_SB_TO_OFFSET work in this
    // measure, the others directly in pages.
    const int64_t offset = shown * page + within;
    int64_t to = offset;
    switch (code) {
    // The step stops at the top of the page before a further one leaves it. On the first page the
    // offset passed is 0, so the view does not jump to that page's bottom.
    case SB_LINEUP:
        // Up to the page's top, then to the previous page's bottom.
        if (within > 0)
            PreviewGoTo(shown, static_cast<int32_t>(std::max<int64_t>(within - step, 0)));
        else
            PreviewGoTo(shown - 1, shown > 0 && step < page ? most : 0);
        return 0;
    case SB_LINEDOWN:
        if (within < most)
            PreviewGoTo(shown, static_cast<int32_t>(std::min<int64_t>(within + step, most)));
        else
            PreviewGoTo(shown + 1, 0);
        return 0;
    // A target before the first page is clamped by PreviewGoTo, so on the first page this scrolls
    // to its top.
    case SB_PAGEUP:
        PreviewGoTo(shown - 1, 0);
        return 0;
    case SB_PAGEDOWN:
        PreviewGoTo(shown + 1, 0);
        return 0;
    case SB_TOP:
        PreviewGoTo(0, 0);
        return 0;
    case SB_BOTTOM:
        PreviewGoTo(pageCount(r) - 1, 0);
        return 0;
    // While the thumb is dragged only the tip changes, with pages counted from 1; the view moves
    // when SB_THUMBPOSITION arrives.
    case SB_THUMBTRACK: {
        const int64_t at =
            rfOffsetOfThumb(position, clamped(range), rfThumbPage(clamped(page), clamped(range)));
        ShowScrollTip(static_cast<int32_t>(page > 0 ? at / page : 0) + 1);
        return 0;
    }
    case SB_THUMBPOSITION:
        HideScrollTip();
        to = rfOffsetOfThumb(position, clamped(range), rfThumbPage(clamped(page), clamped(range)));
        break;
    case RF_SB_TO_OFFSET:
        to = position;
        break;
    default:
        return 0;
    }
    to = std::clamp<int64_t>(to, 0, std::max<int64_t>(range, 0));
    if (page <= 0 || to == offset)
        return 0;
    // Splits the strip offset into page and rest: with pages of 1000, 3250 is page 3 at 250. A
    // rest beyond the page's last scroll position is clamped by PreviewGoTo.
    PreviewGoTo(static_cast<int32_t>(to / page), static_cast<int32_t>(to % page));
    return 0;
}

int32_t RFReportView::PreviewNavigate(int32_t code, int32_t argument)
{
    RFReportRecord* r = Record();
    const int32_t page = PreviewPage();
    switch (code) {
    case RF_NAV_UP:
    case RF_NAV_DOWN: {
        // PreviewVScroll returns 0 whether it moved or not, so the position is compared before and
        // after; 1 means that nothing moved.
        const int32_t before = PreviewPage(), within = PreviewScroll();
        PreviewVScroll(0, code == RF_NAV_UP ? SB_LINEUP : SB_LINEDOWN);
        return PreviewPage() == before && PreviewScroll() == within ? 1 : 0;
    }
    case RF_NAV_FIRST_COLUMN:
        HScroll(nullptr, 0, SB_LEFT);
        return 0;
    case RF_NAV_LAST_COLUMN:
        HScroll(nullptr, 0, SB_RIGHT);
        return 0;
    case RF_NAV_FIRST:
        return PreviewGoTo(0, 0) ? 0 : 1;
    case RF_NAV_LAST:
        return PreviewGoTo(pageCount(r) - 1, 0) ? 0 : 1;
    case RF_NAV_PAGE_UP:
        return PreviewGoTo(page - 1, 0) ? 0 : 1;
    case RF_NAV_PAGE_DOWN:
        return PreviewGoTo(page + 1, 0) ? 0 : 1;
    case RF_NAV_ROW: {
        const int32_t rows = rfRowCount(r);
        if (rows == 0)
            return 1;
        // The row argument counts from 1 and is clamped into the existing rows, so 0 leads to the
        // first row. The entry's page is reduced by one because PreviewGoTo counts from 0.
        const RFLayoutEntry* entry = rfLayoutEntryOf(r, std::clamp(argument, 1, rows) - 1);
        return entry && PreviewGoTo(entry->page - 1, 0) ? 0 : 1;
    }
    default:
        return 0;
    }
}

int32_t RFReportView::PreviewPagesAcross() const
{
    return InPreview() ? rfPagesAcross(Record(), nullptr, nullptr) : 1;
}

int32_t RFReportView::PreviewRowsOfPages(int32_t n) const
{
    const int64_t across = PreviewPagesAcross();
    // Rounds up: 7 sheets at 3 across give (7 + 2) / 3 = 3 rows. The result is at least 1, even
    // for no sheets.
    return static_cast<int32_t>(std::max<int64_t>((int64_t{n} + across - 1) / across, 1));
}

void RFReportView::PaintPreviewPages(RFPaintContext* context, HRGN clip)
{
    RFReportRecord* r = Record();
    RFOutputState* output = r->output;
    const int32_t across = PreviewPagesAcross();
    // A single sheet needs no shifting, so the report is painted with the scroll position and
    // offset as they stand.
    if (across < 2) {
        rfPaintReport(report_, context);
        return;
    }
    int32_t panel = 0;
    rfPagesAcross(r, nullptr, &panel);
    const int64_t sheet = r->print->previewWidth;
    // Both values are changed for each sheet and put back after the loop; otherwise the next paint
    // would start from the last sheet's position.
    const int32_t scroll = r->hScrollPosition[0];
    const int32_t offset = output->pageOffsetX;
    if (RFPrintService* print = report_->PrintService())
        print->BandOffsets(RF_PREVIEW_DETAIL, r->detail);
    for (int32_t k = 0; k < across; ++k) {
        // Page k's sheet starts k preview pages to the right and shows the
        // report from k panels in; sheets outside the view are not painted.
        const int64_t left = k * sheet - scroll;
        // With sheets of 800 and a scroll of 900, sheet 0 starts at -900 and ends left of the
        // view, so it is skipped. Sheet 1 starts at -100 and is painted with a scroll of 100.
        // Sheet 2 starts at 700 and is painted with -700 if the window is wider than that.
        if (left >= output->clientWidth)
            break;
        if (left + sheet <= 0)
            continue;
        output->printAcrossPage = k;
        r->hScrollPosition[0] =
            static_cast<int32_t>(std::clamp<int64_t>(scroll - k * sheet, INT32_MIN, INT32_MAX));
        output->pageOffsetX = static_cast<int32_t>(
            std::clamp<int64_t>(offset + int64_t{k} * panel, INT32_MIN, INT32_MAX));
        // Selected again for each sheet, so that each starts from the same region whatever the
        // previous pass left in the device context.
        SelectClipRgn(context->dc, clip);
        rfPaintReport(report_, context);
    }
    r->hScrollPosition[0] = scroll;
    output->pageOffsetX = offset;
    output->printAcrossPage = 0;
}

void RFReportView::ShowScrollTip(int32_t page)
{
    RFReportRecord* r = Record();
    RFReportflowCtrl* control = Control();
    if (!control || !r->output)
        return;
    // A reference to the view's own handle, so the window created below is remembered and later
    // calls only change its text.
    HWND& tip = control->View().scrollTip;
    std::u16string text = rfMessage(kMsgPage) + u": ";
    // The digits are plain ASCII, so each can be widened on its own.
    for (char c : std::to_string(page))
        text += static_cast<char16_t>(c);
    if (!tip)
        tip = CreateWindowExW(0, u"edit", text.c_str(),
            WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY, r->output->clientWidth - 100,
            r->output->clientHeight / 2, 80, 25, r->window, nullptr, nullptr, nullptr);
    else
        SetWindowTextW(tip, text.c_str());
}

void RFReportView::HideScrollTip()
{
    RFReportflowCtrl* control = Control();
    if (!control || !control->View().scrollTip)
        return;
    DestroyWindow(control->View().scrollTip);
    // Cleared so that the next ShowScrollTip creates a new window instead of setting text on a
    // destroyed one.
    control->View().scrollTip = nullptr;
}

/*
 * Takes a report through a printer DC from start to end. Run fixes the order: get the DC, save and
 * change the report's state, lay out for the printer, count pages and panels, open the document,
 * loop over passes, pages, panels, spills and columns, then close the document and put the report
 * back. Later steps read the margins, page count and panels that earlier ones stored in the job.
 * Cancelling is a flag kept outside the job; the loops poll it and run out, so that Finish and
 * Restore still follow.
 */
#include "engine/print/print_job.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "engine/base/band_record.h"
#include "engine/base/group_record.h"
#include "engine/base/host_events.h"
#include "engine/base/messages.h"
#include "engine/base/output_state.h"
#include "engine/base/print_state.h"
#include "engine/base/record_flags.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/base/wait_cursor.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/expr/report_scale.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/layout/band_areas.h"
#include "engine/layout/output_state_of.h"
#include "engine/layout/page_position.h"
#include "engine/layout/report_layout.h"
#include "engine/model/report_object.h"
#include "engine/paint/paint_context.h"
#include "engine/paint/painter.h"
#include "engine/print/page_range.h"
#include "engine/print/print_abort.h"
#include "engine/print/print_margins.h"
#include "engine/print/print_plan.h"
#include "engine/print/print_setup.h"
#include "engine/print/print_state_of.h"
#include "engine/print/printer_context.h"
#include "platform/base/wide_string.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/print/printer_dc.h"
#include "platform/settings/default_printers.h"
#include "platform/ui/dialog.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "runtime/module/module_instance.h"

namespace {

constexpr int kCancelDialog = 6;
constexpr int kCancelText = 14146;
constexpr int kPreparingPage = 14146;
constexpr int kPreparingCopy = 14162;
constexpr int kCancelCaption = 14147;
constexpr size_t kDocumentNameLength = 79;

// A message's "%ld" and "%s" filled in order (the texts come from the
// module's own string table).
std::u16string fill(std::u16string format, std::initializer_list<std::u16string> values)
{
    for (const std::u16string& v : values) {
        size_t at = format.find(u'%');
        if (at == std::u16string::npos)
            break;
        // A placeholder runs from the '%' to the first 's' or 'd' after it, so the three
        // characters of "%ld" go as one. "Page %ld of %ld" with 2 and 5 becomes "Page 2 of 5";
        // values left over are dropped.
        size_t end = format.find_first_of(u"sd", at);
        if (end == std::u16string::npos)
            break;
        format.replace(at, end - at + 1, v);
    }
    return format;
}

std::u16string number(int64_t v)
{
    const std::string s = std::to_string(v);
    // to_string gives only ASCII digits and a minus sign, so widening each char is exact.
    return std::u16string(s.begin(), s.end());
}

int32_t pixelsDown(const RFReportRecord* report, int32_t units)
{
    return rfUnitsToPixelsY(rfReportUnitScale(report), units);
}

int32_t bandPixels(const RFReportRecord* report, const RFBandRecord* band)
{
    // An autosizing band counts with its measured height, so the answer is right only after a
    // layout; a missing band takes no room.
    return band ? pixelsDown(report, band->autosize ? band->currentHeight : band->height) : 0;
}

// What the job changes on the report and puts back at the end.
struct SavedView {
    int32_t hScroll0 = 0, hScroll1 = 0, vScroll = 0, hSplit = 0;
    // Saved whole, but Restore takes only the printing and preview bits from it.
    uint32_t stateA = 0;
    int32_t detailHeight = 0;
    // A full copy of the output state; Restore writes it back except for the page table's pointer,
    // capacity and fill.
    RFOutputState output{};
};

// One object prints one report once. Run is the only entry, and the private steps count on its
// order.
class PrintJob {
public:
    PrintJob(RFReportRecord* report, int32_t showCancelDialog, HDC targetDC, int32_t prompt)
        : report_(report), showCancel_(showCancelDialog), target_(targetDC), prompt_(prompt)
    {
    }

    int32_t Run();

private:
    bool OpenDC();
    void TakeSnapshot();
    void Prepare();
    void LayOut();
    RFPageCount CountPages() const;
    int32_t DataAreaWidth() const;
    RFPanels Panels() const;
    void ShowCancelDialog();
    bool StartDocument();
    int32_t Notify(int32_t event, int32_t first, int32_t second);
    void PrintPass(int32_t copy, int32_t passes);
    int64_t SinglePage() const;
    int32_t SpillPages() const;
    void PrintPage(int32_t page, int64_t pageTop, int32_t spills, int32_t copy, int32_t passes);
    void PrintSheets(int64_t pageTop, int32_t spills);
    void PaintColumns(int64_t pageTop);
    void PositionPage(int64_t pageTop);
    void Finish();
    void Restore();

    RFReportRecord* report_;
    int32_t showCancel_;
    HDC target_;
    int32_t prompt_;
    HDC dc_ = nullptr;
    // The SaveDC level of the caller's DC, which Finish returns to.
    int savedTargetState_ = 0;
    vx::gdi::PrinterDc ownDc_;  // the job's own printer DC, when the caller gave none
    bool ownDocument_ = false;
    bool overrideJob_ = false;
    DEVMODEW original_{};
    SavedView saved_;
    RFPixelMargins margins_;
    int32_t pageWidth_ = 0, pageHeight_ = 0;
    RFPageCount count_;
    RFPanels panels_;
    RFPageRange range_;
    // Sheets that EndPage accepted, so panels and spills count one by one; the host gets the
    // number with the end event.
    int32_t printed_ = 0;
    // The visible rows for which the page's aggregates were last computed, kept from one sheet to
    // the next.
    int32_t firstShown_ = -1, lastShown_ = -1;
    HWND focus_ = nullptr;   // the focus window when the job began
    bool disabled_ = false;  // the job disabled the report window
};

// Sets dc_ and decides whether the job has a document of its own. Only the job's own DC can fail
// to open; a caller's DC gets pages without StartDoc and EndDoc.
bool PrintJob::OpenDC()
{
    if (!target_) {
        // The prompted job asks in the Print dialog; otherwise the driver's
        // property sheet shows when the report asks for it.
        ownDc_.reset(prompt_ ? rfPromptPrintSetup(report_) : rfCreatePrinterDC(report_, 1));
        dc_ = ownDc_;
        ownDocument_ = dc_ != nullptr;
        return dc_ != nullptr;
    }
    // The caller's DC: the default printer's settings stand in for the
    // report's printer, and the report's own replace the DC's when asked.
    dc_ = target_;
    savedTargetState_ = SaveDC(dc_);
    const uint32_t flags = report_->printFlags;
    WCHAR* named = report_->printerName;
    // The pointer is only set aside here; name and flags both come back after the probe, so the
    // override bit read below is the report's own.
    report_->printerName = nullptr;
    {
        // A DC made without the report's printer name and deleted at once.
        const vx::gdi::PrinterDc probe(rfCreatePrinterDC(report_, 0));
    }
    report_->printerName = named;
    report_->printFlags = flags;
    overrideJob_ = report_->printFlags & RF_PRINT_OVERRIDEJOB;
    if (overrideJob_) {
        // original_ is what Finish hands to ResetDCW afterwards. Without a built DEVMODE nothing
        // was changed on the DC, so overrideJob_ is cleared and Finish leaves the DC's settings
        // alone.
        if (std::optional<DEVMODEW> dm = rfBuildDevMode(report_, 0, &original_))
            ResetDCW(dc_, &*dm);
        else
            overrideJob_ = false;
    }
    return true;
}

// The window as it is now, shown by its repaints while the job runs.
void PrintJob::TakeSnapshot()
{
    HWND window = report_->window;
    RFPrintState* state = rfPrintStateOf(report_);
    const RFOutputState* output = rfOutputStateOf(report_);
    if (!window || !state || !output)
        return;
    rfUpdateReport(report_);
    // The copy is no larger than the primary screen, even when the client area is.
    const int32_t width = std::min(output->clientWidth, GetSystemMetrics(SM_CXSCREEN));
    const int32_t height = std::min(output->clientHeight, GetSystemMetrics(SM_CYSCREEN));
    if (width <= 0 || height <= 0)
        return;
    const vx::gdi::WindowDc shown(GetDC(window));
    const vx::gdi::MemoryDc memory(shown ? CreateCompatibleDC(shown) : nullptr);
    vx::gdi::GdiObject<HBITMAP> bitmap(
        memory ? CreateCompatibleBitmap(shown, width, height) : nullptr);
    if (bitmap) {
        {
            // The inner block ends the selection before the bitmap is handed to the print state: a
            // bitmap can be selected into only one DC at a time and cannot be deleted while
            // selected.
            const vx::gdi::Selection selected(memory, bitmap);
            StretchBlt(memory, 0, 0, width, height, shown, 0, 0, width, height, SRCCOPY);
        }
        state->snapshot = bitmap.release();
    }
}

// The snapshot comes first, while flags, scroll positions and caches are still the screen's.
// Everything Restore needs is saved before the first change, so a new change to the report in here
// needs a field in SavedView and a line in Restore.
void PrintJob::Prepare()
{
    TakeSnapshot();
    RFOutputState* output = rfOutputStateOf(report_);
    saved_.hScroll0 = report_->hScrollPosition[0];
    saved_.hScroll1 = report_->hScrollPosition[1];
    saved_.vScroll = report_->vScrollPosition;
    saved_.hSplit = report_->hSplit;
    saved_.stateA = report_->stateA;
    saved_.detailHeight = report_->detail ? report_->detail->currentHeight : 0;
    saved_.output = *output;

    report_->stateA |= RF_A_PRINTING;
    report_->stateA &= ~RF_A_PRINT_PREVIEW;
    report_->printFlags &= ~RF_PRINT_STOP;
    output->printerDpiX = static_cast<int16_t>(GetDeviceCaps(dc_, LOGPIXELSX));
    output->printerDpiY = static_cast<int16_t>(GetDeviceCaps(dc_, LOGPIXELSY));
    SetMapMode(dc_, MM_TEXT);
    // The window takes no input while its report prints.
    focus_ = GetFocus();
    // disabled_ notes that the job itself did this, so a window that was already disabled stays so
    // afterwards.
    if (report_->window && IsWindowEnabled(report_->window)) {
        EnableWindow(report_->window, FALSE);
        disabled_ = true;
    }
    // Fonts, pens and cached values are made again for the printer.
    rfPaintCacheFree(report_);
    rfInvalidateAttributeCaches(report_);

    report_->hScrollPosition[0] = report_->hScrollPosition[1] = 0;
    report_->vScrollPosition = 0;
    report_->hSplit = 0;
    output->pageOffsetX = output->pageOffsetY = 0;
    if (RFPrintState* state = rfPrintStateOf(report_))
        state->jobRunning = 1;
}

void PrintJob::LayOut()
{
    RFOutputState* output = report_->output;
    const int32_t width = GetDeviceCaps(dc_, HORZRES);
    const int32_t height = GetDeviceCaps(dc_, VERTRES);
    margins_ = rfComputePrintMargins(report_, dc_, height, width);
    if (RFPrintState* state = report_->print) {
        state->marginLeft = margins_.left;
        state->marginTop = margins_.top;
        state->marginRight = margins_.right;
        state->marginBottom = margins_.bottom;
    }
    // The left margin is not taken off here: pageWidth_ is the x of the data area's right edge,
    // while pageHeight_ is a true height. A printable area of 4800 by 6400 with margins of 100
    // gives 4700 and 6200, and a data area 4600 wide.
    pageWidth_ = std::max(width - margins_.right, 1);
    pageHeight_ = std::max(height - margins_.top - margins_.bottom, 1);
    output->originX = margins_.left;
    output->originY = margins_.top;
    output->viewWidth = DataAreaWidth();
    // The autosizing bands are measured by the first layout; the band areas
    // then take their heights.
    RFRegion regions(report_);
    regions.LayoutBands(pageWidth_, pageHeight_);
    rfLayoutReport(report_, dc_, 1);
    regions.LayoutBands(pageWidth_, pageHeight_);
    rfLayoutReport(report_, dc_, 0);
    regions.BuildRegions();
}

// Only gathers the inputs, in printer pixels; rfPrintPageCount does the arithmetic. It has to
// follow LayOut, which sets the row positions and band heights read here.
RFPageCount PrintJob::CountPages() const
{
    const RFOutputState* output = report_->output;
    RFPageCountInputs in;
    in.detailArea = output->pageHeight > 0 ? output->pageHeight : output->detailAreaHeight;
    in.rows = rfRowCount(report_);
    // The bottom of the last row stands for the height of all rows; the sum is made in 64 bits so
    // that a long report does not overflow.
    if (in.rows > 0)
        if (const RFLayoutEntry* last = rfLayoutEntryOf(report_, in.rows - 1))
            in.rowsBottom = int64_t{last->y} + last->height;
    in.detailHeight = bandPixels(report_, report_->detail);
    in.rowsPerDetail = std::max(report_->rowsPerDetail, 1);
    in.nested = report_->stateB & RF_B_HAS_NESTED;
    in.lastPage = output->printLastPage;
    in.groups = report_->groups != nullptr;
    for (const RFGroupRecord* g = report_->groups; g; g = g->next)
        in.trailersHeight += bandPixels(report_, g->trailer);
    in.summaryHeight = bandPixels(report_, report_->summary);
    in.label = report_->processing == RF_PROCESSING_LABEL;
    // lastPageEntry is an index from 0, so one more is the count, and -1 for an empty table gives
    // 0.
    in.pageEntries = output->pages ? output->lastPageEntry + 1 : 0;
    in.columns = std::max<int32_t>(report_->printColumns, 1);
    return rfPrintPageCount(in);
}

// The width of the page's data area, between the margins.
int32_t PrintJob::DataAreaWidth() const { return std::max(pageWidth_ - margins_.left, 1); }

// The width of the result is the step from one sheet or newspaper column to the next, and its
// total is where PrintSheets stops.
RFPanels PrintJob::Panels() const
{
    const RFUnitScale scale = rfReportUnitScale(report_);
    const int32_t columnWidth = rfUnitsToPixelsX(scale, report_->printColumnsWidth);
    const int32_t dataArea = DataAreaWidth();
    return rfPrintPanels(report_->processing == RF_PROCESSING_LABEL, report_->printColumns,
        columnWidth, rfUnitsToPixelsX(scale, report_->designWidth), dataArea);
}

void PrintJob::ShowCancelDialog()
{
    // A job into a caller's DC gets no dialog, and the no-prompt flag wins over the caller's
    // request.
    if (!showCancel_ || !ownDocument_ || (report_->stateC & RF_C_NOUSERPROMPT))
        return;
    const RFPrintState* state = report_->print;
    const std::u16string caption = fill(rfMessage(kCancelCaption),
        {state && state->device ? state->device : u"", state && state->port ? state->port : u""});
    // The dialog gets a pointer into the local caption. That holds because CreateDialogParamW
    // sends WM_INITDIALOG before it returns; the pointer must not be kept beyond that message.
    HWND dialog = CreateDialogParamW(shInstance(), MAKEINTRESOURCEW(kCancelDialog), report_->window,
        rfPrtAbortDlg, reinterpret_cast<LPARAM>(caption.c_str()));
    rfSetPrintCancelDialog(dialog);
}

bool PrintJob::StartDocument()
{
    // The flag outlives a job, so a cancel left by the previous one would otherwise end this one
    // before its first page.
    rfSetPrintCancelled(false);
    if (!ownDocument_)
        return true;
    SetAbortProc(dc_, rfPrtAbortProc);
    std::u16string name = report_->printDocumentName && report_->printDocumentName[0]
        ? report_->printDocumentName
        : u"Reportflow";
    // Only ever shortens: the smaller of the two lengths is at most the present one.
    name.resize(std::min(name.size(), kDocumentNameLength));
    DOCINFOW info{sizeof(DOCINFOW), name.c_str(), nullptr, nullptr, 0};
    if (StartDocW(dc_, &info) < 1) {
        // Raising the flag is what stops the job. Run does not look at the result; its loops find
        // the flag set and print nothing.
        rfSetPrintCancelled(true);
        return false;
    }
    return true;
}

// Sends a job event and returns the host's answer. Without host events the answer is 0, which
// PrintPage takes as leave to print.
int32_t PrintJob::Notify(int32_t event, int32_t first, int32_t second)
{
    RFHostEvents* events = report_->object ? report_->object->HostEvents() : nullptr;
    if (!events)
        return 0;
    // The caller's DC is the caller's own while the host has it.
    if (target_)
        RestoreDC(dc_, -1);
    const int32_t answer = events->Send(event, first, second);
    // RestoreDC took one saved state off and this puts one on, so the nesting depth is unchanged
    // and savedTargetState_ stays valid for the pages. The mapping mode is set again because the
    // restore brought back the caller's.
    if (target_) {
        SaveDC(dc_);
        SetMapMode(dc_, MM_TEXT);
    }
    return answer;
}

void PrintJob::PositionPage(int64_t pageTop)
{
    RFOutputState* output = report_->output;
    rfPositionPrintPage(report_, pageTop);
    // The page's aggregates depend on the rows in view, so they are computed again only when that
    // range changes: going from rows 0-19 to 20-39 does it, a further panel over the same rows
    // does not.
    if (output->firstVisibleRow != firstShown_ || output->lastVisibleRow != lastShown_) {
        rfAggrRecalcPage(report_);
        firstShown_ = output->firstVisibleRow;
        lastShown_ = output->lastVisibleRow;
    }
}

// Paints one sheet. Newspaper columns are the same report painted again, each time with the origin
// further right and the top further down. With 3 columns and a step of 3000, the sheet at 3000
// paints from 3000, 4000 and 5000.
void PrintJob::PaintColumns(int64_t pageTop)
{
    RFOutputState* output = report_->output;
    RFPrintState* state = report_->print;
    const int32_t columns = std::max<int32_t>(report_->printColumns, 1);
    const int64_t single = SinglePage();
    for (int32_t k = 1; k <= columns && !rfPrintCancelled(); ++k) {
        if (state)
            state->currentColumn = static_cast<int16_t>(k);
        int64_t top = pageTop;
        if (columns > 1) {
            const int64_t left = int64_t{margins_.left} + int64_t{k - 1} * panels_.width;
            // A column that would begin at or past the right edge is left out, and so are those
            // after it.
            if (left >= pageWidth_)
                break;
            top = pageTop + int64_t{k - 1} * single;
            // The first column is painted wherever its top lies; later ones stop once they start
            // beyond the end of the report.
            if (top > count_.total && k > 1)
                break;
            output->originX = static_cast<int16_t>(std::min<int64_t>(left, INT16_MAX));
        }
        {
            const vx::gdi::GdiObject<HRGN> clip(
                CreateRectRgn(0, 0, GetDeviceCaps(dc_, HORZRES), GetDeviceCaps(dc_, VERTRES)));
            // SelectClipRgn works on a copy of the region, so the job's own may be deleted as soon
            // as the block ends.
            SelectClipRgn(dc_, clip);
        }
        PositionPage(top);
        RFPaintContext context = rfPaintContextFor(dc_);
        context.callerDC = target_ != nullptr;
        rfPaintReport(report_->object, &context);
        SelectClipRgn(dc_, nullptr);
        rfPumpPrintMessages(true);
    }
    // The loop moved the origin; the next sheet has to start from the left margin again.
    output->originX = margins_.left;
    if (state)
        state->currentColumn = 0;
}

// The step covers all columns of a sheet, so its share is the height of one column. The floor of 1
// keeps the division in SpillPages away from zero.
int64_t PrintJob::SinglePage() const
{
    return std::max(count_.step / std::max<int32_t>(report_->printColumns, 1), 1);
}

int32_t PrintJob::SpillPages() const
{
    // A detail row taller than the page goes on over the sheets below it.
    const int64_t page = SinglePage();
    const int64_t detail = count_.detailHeight;
    if (detail <= page || (report_->stateB & RF_B_HAS_NESTED) || rfRowCount(report_) == 0)
        return 0;
    // Counts the extra sheets after the first. Taking 1 off keeps an exact fit from adding an
    // empty one: with a page of 1000, a detail of 2000 gives 1 and one of 2001 gives 2.
    return static_cast<int32_t>((detail - 1) / page);
}

void PrintJob::PrintSheets(int64_t pageTop, int32_t spills)
{
    RFOutputState* output = report_->output;
    const int64_t page = SinglePage();
    // Each horizontal panel of the page is a sheet of its own, and so is
    // each page a tall row spills onto.
    int64_t offset = 0;
    int32_t panel = 0;
    // The test comes last, so even a report of no width makes one sheet. With a panel width of
    // 4600 and a total of 10000, a report that is not grid-like gets sheets at offsets 0, 4600 and
    // 9200.
    do {
        output->pageOffsetX = static_cast<int32_t>(offset);
        output->printAcrossPage = panel;
        for (int32_t spill = 0; spill <= spills && !rfPrintCancelled(); ++spill) {
            if (StartPage(dc_) <= 0) {
                rfSetPrintCancelled(true);
                break;
            }
            SetMapMode(dc_, MM_TEXT);
            // Each spill starts one column height lower: from a top of 0 with a page of 1000, the
            // third sheet paints from 2000.
            PaintColumns(pageTop + spill * page);
            if (EndPage(dc_) < 0)
                rfSetPrintCancelled(true);
            else
                ++printed_;
        }
        offset += panels_.width;
        if (rfIsGridLike(report_))
            offset += margins_.left;
        ++panel;
    } while (!rfPrintCancelled() && offset < panels_.total);
    // Both go back to zero so that the next page begins at its first panel.
    output->pageOffsetX = 0;
    output->printAcrossPage = 0;
}

void PrintJob::PrintPage(
    int32_t page, int64_t pageTop, int32_t spills, int32_t copy, int32_t passes)
{
    // The PostScript printer the PDF distill prints through shows the wait
    // cursor while each page is made.
    std::optional<RFCursor> wait;
    if (report_->printerName &&
        crt::wcscmp(report_->printerName, vx::settings::kPostScriptPrinter) == 0 &&
        !(report_->stateC & RF_C_NOUSERPROMPT))
        wait.emplace();
    if (RFPrintState* state = report_->print)
        state->currentPage = page;
    // 1 leaves out the odd pages and 2 the even ones, so 1 with pages 1 to 5 in range prints 2 and
    // 4. These tests come before the event, so the host is asked only about pages that would
    // print.
    if (!range_.Contains(page) || (report_->printPageRangeInclude == 1 && page % 2 == 1) ||
        (report_->printPageRangeInclude == 2 && page % 2 == 0))
        return;
    // Any answer but 0 skips this page alone; the job goes on with the next.
    if (Notify(RF_EVENT_PRINT_PAGE, page, copy) != 0)
        return;
    if (!rfPumpPrintMessages(false))
        return;
    if (HWND dialog = rfPrintCancelDialog()) {
        // The copy number appears only when the job runs several passes over the pages.
        const std::u16string text = passes > 1
            ? fill(rfMessage(kPreparingCopy), {number(page), number(count_.pages), number(copy)})
            : fill(rfMessage(kPreparingPage), {number(page), number(count_.pages)});
        SetDlgItemTextW(dialog, kCancelText, text.c_str());
    }
    PrintSheets(pageTop, spills);
}

void PrintJob::PrintPass(int32_t copy, int32_t passes)
{
    // A page skipped still moves the next page's top past its sheets.
    const int32_t spills = SpillPages();
    int64_t pageTop = 0;
    for (int32_t page = 1; page <= count_.pages && !rfPrintCancelled(); ++page) {
        // rfCancelPrint sets this bit beside the flag. StartDocument clears the flag but not the
        // bit, so a cancel that came before the document opened still takes effect here.
        if (report_->printFlags & RF_PRINT_STOP)
            rfSetPrintCancelled(true);
        else
            PrintPage(page, pageTop, spills, copy, passes);
        // With 2 spills and a step of 1000 the page tops are 0, 3000 and 6000. The product is made
        // in 64 bits because tops grow with the length of the report.
        pageTop += int64_t{spills + 1} * count_.step;
    }
}

void PrintJob::Finish()
{
    if (overrideJob_)
        ResetDCW(dc_, &original_);
    if (target_)
        RestoreDC(dc_, savedTargetState_);
    Notify(RF_EVENT_PRINT_END, printed_, 0);
    if (RFPrintState* state = report_->print)
        state->currentPage = 0;
    // The host has had its end event by now, while the document was still open. A failing EndDoc
    // counts as a cancel, which makes Run answer -1.
    if (ownDocument_) {
        if (rfPrintCancelled())
            AbortDoc(dc_);
        else if (EndDoc(dc_) <= 0)
            rfSetPrintCancelled(true);
    }
    if (HWND dialog = rfPrintCancelDialog())
        DestroyWindow(dialog);
    rfSetPrintCancelDialog(nullptr);
    // The job's own DC may go only after EndDoc or AbortDoc has used it.
    ownDc_.reset();
    dc_ = nullptr;
}

void PrintJob::Restore()
{
    // Fonts, pens and values made for the printer's resolution must not reach the screen's layout
    // further down.
    rfPaintCacheFree(report_);
    rfInvalidateAttributeCaches(report_);
    range_.Free();
    rfSetPrinterInUse(report_, u"", u"", u"");
    RFOutputState* output = report_->output;
    // The job's layouts may have moved or enlarged the table since the state was saved, so the
    // present pointer and capacity are carried over the copy. The old pair could point at freed
    // memory.
    RFPageEntry* pages = output->pages;
    const int32_t capacity = output->pageCapacity;
    *output = saved_.output;
    // The page table stays the report's: the screen's layout reuses its memory.
    output->pages = pages;
    output->pageCapacity = capacity;
    output->lastPageEntry = -1;
    output->modes &= ~RF_OUT_PAGE_TABLE;
    report_->hScrollPosition[0] = saved_.hScroll0;
    report_->hScrollPosition[1] = saved_.hScroll1;
    report_->vScrollPosition = saved_.vScroll;
    report_->hSplit = saved_.hSplit;
    if (report_->detail)
        report_->detail->currentHeight = saved_.detailHeight;
    // Only these two bits return to their saved values; other bits keep what happened to them
    // during the job.
    report_->stateA = (report_->stateA & ~(RF_A_PRINTING | RF_A_PRINT_PREVIEW)) |
        (saved_.stateA & (RF_A_PRINTING | RF_A_PRINT_PREVIEW));
    report_->printFlags &= ~RF_PRINT_STOP;
    if (RFPrintState* state = report_->print) {
        state->marginLeft = state->marginTop = state->marginRight = state->marginBottom = 0;
        state->jobRunning = 0;
        // The pointer is cleared before the bitmap is deleted at the end of the block, so the
        // print state never holds a dead handle.
        const vx::gdi::GdiObject<HBITMAP> snapshot(std::exchange(state->snapshot, nullptr));
    }
    RFPrintService* print = report_->object->PrintService();
    // Has to follow the restoring of stateA, which brings the preview bit back, and the zeroing of
    // the margins.
    if (print && (report_->stateA & RF_A_PRINT_PREVIEW))
        print->MeasurePage();
    // The report is laid out for its window (or its window-less size) again.
    RFRegion regions(report_);
    regions.LayoutBands(output->clientWidth, output->clientHeight);
    rfLayoutReport(report_, nullptr, 0);
    regions.BuildRegions();
    rfComputeVisibleRows(report_);
    // Comes before SetFocus, since a disabled window cannot take the keyboard focus.
    if (disabled_)
        EnableWindow(report_->window, TRUE);
    if (report_->window) {
        rfRepaintReport(report_, TRUE);
    }
    // Messages were pumped during the job, so the window that had the focus may have been
    // destroyed meanwhile.
    if (focus_ && IsWindow(focus_))
        SetFocus(focus_);
}

int32_t PrintJob::Run()
{
    // A nested report is refused here, before a DC is opened or anything on the report is changed.
    if (!report_ || !report_->object || (report_->stateB & RF_B_NESTED))
        return -1;
    if (!OpenDC())
        return -1;
    Prepare();
    ShowCancelDialog();
    LayOut();
    count_ = CountPages();
    panels_ = Panels();
    StartDocument();
    Notify(RF_EVENT_PRINT_START, count_.pages, 0);
    range_.Parse(report_, report_->printPageRange);
    const bool collate = report_->stateB & RF_B_PRINT_COLLATE;
    const RFCopyPasses passes = rfPrintCopyPasses(
        report_->printCopies, collate, report_->printFlags & RF_PRINT_DRIVER_COPIES);
    // With several passes the pass number is the copy number the host hears; a single pass reports
    // the number chosen by rfPrintCopyPasses.
    for (int32_t pass = 1; pass <= passes.passes && !rfPrintCancelled(); ++pass)
        PrintPass(passes.passes > 1 ? pass : passes.singleCopyNumber, passes.passes);
    // From Prepare on there is no early return, so these two run for a cancelled job as well.
    Finish();
    Restore();
    // Read only now, because Finish may still raise the flag when EndDoc fails.
    return rfPrintCancelled() ? -1 : 0;
}

}  // namespace

int32_t rfPrintReport(
    RFReportRecord* report, int32_t showCancelDialog, HDC targetDC, int32_t prompt)
{
    PrintJob job(report, showCancelDialog, targetDC, prompt);
    return job.Run();
}

int32_t rfCancelPrint(RFReportRecord* report)
{
    if (!report->print || !report->print->jobRunning)
        return -1;
    // This only asks: the job stops at its next test of the flag or the bit and cleans up by
    // itself, so 1 does not mean that it has ended.
    rfSetPrintCancelled(true);
    report->printFlags |= RF_PRINT_STOP;
    return 1;
}

/*
 * Places the rows of a report one below another, and divides them into pages when the report
 * prints, previews or paginates on screen. Run sets the pass up in Init, then takes the rows in
 * order: runs of plain rows go through PlaceOrdinaryRows, the others through StartRow, PlaceRow
 * and FinishRow, and Close restores the borrowed state. Two positions advance together: runningY_
 * counts down the whole report, yOnPage_ down the current page. Results land in the rows' layout
 * entries, the group break records, the tree nodes and the page table, which the pass owns until
 * ClosePageTable hands it to the report.
 */
#include "engine/layout/row_layout_pass.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

#include "engine/base/output_state.h"
#include "engine/base/print_state.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/sliding.h"
#include "engine/data/layout_entries.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/expr/report_scale.h"
#include "engine/grouping/group_breaks.h"
#include "engine/layout/layout_visitor.h"
#include "engine/layout/nested_link.h"
#include "engine/layout/output_state_of.h"
#include "engine/layout/page_table.h"
#include "engine/layout/report_layout.h"
#include "engine/model/band.h"
#include "engine/model/group.h"
#include "engine/model/report_object.h"
#include "engine/model/tree.h"
#include "platform/window/window.h"
#include "runtime/memory/mem_context.h"

namespace {

// Positions are summed in 64 bits and stored in 32; a very long report sticks at the limit instead
// of wrapping to a negative position.
int32_t clamp32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

bool hasControls(const RFBandRecord* band) { return band && band->firstObject; }

}  // namespace

// The report must not be null, though its object may be: the tree is then null too, and the pass
// goes on without tree levels. The sliding object belongs to the pass.
RFRowLayoutPass::RFRowLayoutPass(RFReportRecord* report, HDC dc, RFLayout* layout)
    : report_(report), object_(report->object), table_(report->table),
      tree_(report->object ? static_cast<RFTree*>(report->object->Part(RF_CLAUSE_TREE)) : nullptr),
      layout_(layout), dc_(dc), slides_(new RFSlidingObject(report))
{
}

RFRowLayoutPass::~RFRowLayoutPass()
{
    delete slides_;
    // A table the pass did not hand to the report.
    if (pages_)
        memFree(report_->context, pages_);
}

int32_t RFRowLayoutPass::Pixels(int32_t units) const { return rfUnitsToPixelsY(scale_, units); }

int32_t RFRowLayoutPass::ScaledByZoom(int64_t value) const
{
    // The cast cuts the fraction off. At a factor of 0.5 the positions 0, 3 and 6 become 0, 1 and
    // 3.
    return clamp32(static_cast<int64_t>(static_cast<double>(value) * factor_));
}

// Returns the height reached, or 0 when there is no output state, no row or no detail band. The
// early returns come before Init, so there is nothing for Close to undo.
int32_t RFRowLayoutPass::Run(int32_t measureBandsFirst)
{
    RFOutputState* output = rfOutputStateOf(report_);
    if (!output)
        return 0;
    output->totalHeight = 0;
    if (measureBandsFirst && object_)
        MeasureBands();
    rows_ = rfTableRowCount(table_);
    if (rows_ == 0 || !report_->detail)
        return 0;
    output->modes |= RF_OUT_LAYOUT;
    Init();
    // Nodes are looked up by row and level and used again, so they survive a relayout with the
    // same number of rows; with another number they could belong to the wrong rows.
    if (TreeLevels() && tree_->RowCount() != rows_)
        tree_->FreeNodes();
    defaultDetail_ = detailHeight_;
    // Fills the ring of entries for the first kAhead rows. From here on a row that has been placed
    // gives its slot to the row kAhead further on, so entries_ must not be read for rows already
    // passed.
    for (int32_t row = 0; row < std::min(rows_, kAhead); ++row)
        ReadAhead(row);
    for (row_ = 0; row_ < rows_; ++row_) {
        // On success row_ stands on the last row placed, and the loop's increment moves to the
        // first row that needs the full steps or another run.
        if (PlaceOrdinaryRows())
            continue;
        StartRow();
        PlaceRow();
        FinishRow();
        if (row_ + kAhead < rows_)
            ReadAhead(row_ + kAhead);
        if (nested_ && report_->processing == 3)
            break;
    }
    Close();
    output->modes &= ~RF_OUT_LAYOUT;
    return clamp32(runningY_);
}

// Finds the layout entry of a row and keeps it in the ring at row modulo kAhead. It has to be
// called with consecutive rows, as nextEntry_ is a guess made from the row before;
// tblLayoutEntryIsOf checks the guess and a miss falls back to the lookup by row.
void RFRowLayoutPass::ReadAhead(int32_t row)
{
    RFRowRecord* const* rows = table_->primary->Rows();
    // Rows in the order they were made have their entries one after another:
    // the next entry, when it is the row's, is found without the row's block.
    const int16_t slot = table_->layoutSlot;
    RFLayoutEntry* entry = nextEntry_;
    if (!entry || !tblLayoutEntryIsOf(entry, rows[row], slot)) {
        entry = rfTableLayoutEntryOf(table_, row);
        if (row + kAhead < rows_) {
            // Rows in another order: their blocks are read, fetched ahead.
            const auto* block = reinterpret_cast<const char*>(rows[row + kAhead]);
            __builtin_prefetch(block);
            __builtin_prefetch(block + fetchLayouts_);
            __builtin_prefetch(block + fetchTable_);
        }
    }
    entries_[static_cast<uint32_t>(row) % kAhead] = entry;
    nextEntry_ = entry ? tblNextLayoutEntry(entry) : nullptr;
    if (entry) {
        __builtin_prefetch(entry, 1);
        // The entries after it, when they lie one after another.
        __builtin_prefetch(reinterpret_cast<const char*>(entry) + kEntriesAhead, 1);
    }
    // Group breaks are records of their own: a row's record is fetched once
    // its entry is at hand, and the record's level arrays once it is.
    const auto found = [this, row](int32_t back) {
        return row >= back ? entries_[static_cast<uint32_t>(row - back) % kAhead] : nullptr;
    };
    // Breaks are fetched in two stages because the addresses of the level arrays stand in the
    // break record itself: the record goes first, and its arrays half a ring later, when reading
    // the record should no longer stall.
    if (const RFLayoutEntry* e = found(kAhead / 4); e && e->groupBreak)
        __builtin_prefetch(e->groupBreak, 1);
    if (const RFLayoutEntry* e = found(kAhead * 3 / 4); e && e->groupBreak) {
        const auto* br = static_cast<const RFGroupBreakRecord*>(e->groupBreak);
        __builtin_prefetch(br->beginLevels, 1);
        __builtin_prefetch(br->endLevels, 1);
    }
}

// Runs before Init, since Init reads the page body height of the print state and clears the
// preview flag tested here. The bands come before the page, so that their current heights are set
// when the page is measured.
void RFRowLayoutPass::MeasureBands()
{
    for (int32_t n = 1; n <= object_->HeaderBandCount(); ++n) {
        auto* band = static_cast<RFBand*>(object_->HeaderBandByNumber(n));
        if (band && band->Record()->autosize)
            band->Record()->currentHeight = layout_->MeasureBand(band);
    }
    for (int16_t clause : {RF_CLAUSE_FOOTER, RF_CLAUSE_SUMMARY}) {
        auto* band = static_cast<RFBand*>(object_->Part(clause));
        if (band && band->Record() && band->Record()->autosize)
            band->Record()->currentHeight = layout_->MeasureBand(band);
    }
    RFPrintService* print = object_->PrintService();
    if (print && rfIsTopLevelReport(report_) && (report_->stateA & RF_A_PRINT_PREVIEW))
        print->MeasurePage();
}

void RFRowLayoutPass::StoreEntry()
{
    if (entry_) {
        // The height is the distance between two scaled positions, not a scaled height, so
        // rounding leaves no gap or overlap between rows. Rows of 3 pixels cut off at a factor of
        // 0.5 get the heights 1, 2, 1, 2.
        entry_->height =
            clamp32(static_cast<int64_t>(Scaled(runningY_ + detailHeight_)) - entry_->y);
        if (TreeLevels()) {
            SetTreeNode(tree_->LevelCount(), entry_->y, entry_->height);
            // A row under a collapsed node keeps its entry and position but takes no room: with
            // detailHeight_ at 0, FinishRow advances by nothing. StartRow restores the default
            // height for the next row.
            if (!tree_->IsNodeShown(row_, tree_->LevelCount())) {
                entry_->height = 0;
                detailHeight_ = 0;
            }
        }
        entry_->pageInGroup = pageInGroup_;
        // The stored page counts from 1. FinishRow stores the entry before it handles spilling, so
        // a tall row records the page on which it starts.
        entry_->page = clamp32(pageIndex_ + reusedEntry_ + nestedPages_ + 1);
    }
}

// Places a run of rows that differ in nothing but their position, without the full steps. It stops
// at a group break, a missing entry, a page end or a page top with groups, and before the last
// row, which has the summary to allow for. Returns false with the state untouched when not one row
// could be placed.
bool RFRowLayoutPass::PlaceOrdinaryRows()
{
    if (!ordinaryRows_)
        return false;
    // The lowest y on the page at which a row still fits above the page
    // footer and the ancestors' footers (Needed without headers, trailers or
    // summaries); the running positions stay in registers through the run.
    const int32_t height = detailHeight_;
    // With a page of 1000, a footer of 50 and rows of 20 the limit is 930: a row at 930 ends at
    // 950 and stays, the next one at 950 goes to the full steps to break the page.
    const int64_t fits = pageHeight_ > 0 ? pageHeight_ - ancestorFooters_ - footerHeight_ - height
                                         : std::numeric_limits<int64_t>::max();
    const int32_t pageInGroup = pageInGroup_;
    const int32_t page = clamp32(pageIndex_ + reusedEntry_ + nestedPages_ + 1);
    int64_t running = runningY_, onPage = yOnPage_;
    RFLayoutEntry* placed = nullptr;
    int32_t row = row_;
    for (; row < rows_ - 1; ++row) {
        RFLayoutEntry* entry = entries_[static_cast<uint32_t>(row) % kAhead];
        // At the page top only the group headers, repeated there, make a
        // row other than ordinary (rows without height all stay at the top).
        if (!entry || entry->groupBreak || (onPage <= pageTop_ && groups_) || onPage > fits)
            break;
        const int32_t y = Scaled(running);
        entry->y = y;
        entry->height = clamp32(int64_t{Scaled(running + height)} - y);
        entry->pageInGroup = pageInGroup;
        entry->page = page;
        running += height;
        onPage += height;  // within the page: nothing spills
        placed = entry;
        // The slot just used is refilled here, which is why the entry was kept in placed first.
        if (row + kAhead < rows_)
            ReadAhead(row + kAhead);
    }
    if (!placed)
        return false;
    // The pass's state as the full steps leave it after the last row placed.
    row_ = row - 1;
    runningY_ = running;
    yOnPage_ = onPage;
    lastRow_ = moved_ = broken_ = pageOpened_ = false;
    entry_ = placed;
    break_ = nullptr;
    headerHeight_ = trailerHeight_ = 0;
    rowOverflow_ = 1;
    if (pageCount_ > 0)
        pages_[pageCount_ - 1].lastRow = row_;
    return true;
}

// Resets the state of a row and makes a first estimate of its position. PlaceRow may still move
// it, by a page break or by headers, and then writes y again.
void RFRowLayoutPass::StartRow()
{
    if (TreeLevels())
        detailHeight_ = defaultDetail_;
    lastRow_ = row_ == rows_ - 1;
    if (lastRow_)
        report_->stateA |= RF_A_LAST_ROW;
    moved_ = broken_ = pageOpened_ = false;
    entry_ = entries_[static_cast<uint32_t>(row_) % kAhead];
    break_ = entry_ ? static_cast<RFGroupBreakRecord*>(entry_->groupBreak) : nullptr;
    if (entry_)
        entry_->y = Scaled(runningY_);
    if (link_)
        PublishPosition();
    if (TreeLevels()) {
        if (break_ && GroupTree())
            SetTreeHeaderHeights(1.0);
        SetTreeNode(tree_->LevelCount(), 0, 0);
    }
    // At a page top the headers of the groups are repeated, so their height is counted for plain
    // rows as well. A group tree shows its headers as nodes of its own and repeats none.
    headerHeight_ = GroupTree() || yOnPage_ > pageTop_ ? 0 : AllGroupHeadersHeight();
    trailerHeight_ = 0;
    // The last row reserves room for the summary. Needed counts trailerHeight_, so the row moves
    // to the next page if the summary would not fit below it; MeasureGroupBreak adds group
    // trailers to this value.
    if (lastRow_ && hasControls(report_->summary))
        trailerHeight_ = Pixels(report_->summary->autosize ? report_->summary->currentHeight
                                                           : report_->summary->height);
}

// Measures first and breaks afterwards, because the break decision adds up headers, detail and
// trailers. Once the page is settled the header height is added to both positions, so the row's y
// lies below its headers while headerY of the break, taken earlier, lies above them.
void RFRowLayoutPass::PlaceRow()
{
    if (break_)
        MeasureGroupBreak();
    if (GroupTree() && break_)
        SetTreeHeaderHeights(factor_);
    rowOverflow_ = 1;
    if (measureRows_)
        MeasureDetailRow();
    if (break_)
        BreakWithGroups();
    else
        BreakPlain();
    // A break changes the position published through the link, so autosized headers measured
    // before it are measured again, ahead of being added to the position.
    if (headerAutosize_ && broken_ && link_) {
        if (break_) {
            RemeasureGroupBands(true);
        } else if (!GroupTree()) {
            PublishPosition();
            headerHeight_ = AllGroupHeadersHeight();
        }
    }
    if (headerHeight_ != 0) {
        moved_ = true;
        runningY_ += headerHeight_;
        yOnPage_ += headerHeight_;
    }
    // A page opened by this row already has it as first and last row; otherwise the open page is
    // extended to include it.
    if (!pageOpened_ && pageCount_ > 0)
        pages_[pageCount_ - 1].lastRow = row_;
    if (entry_)
        entry_->y = Scaled(runningY_);
    pageOpened_ = false;
    if (link_)
        PublishPosition();
    if (moved_ && report_->detail->autosize && link_)
        RemeasureDetail();
    if (trailerAutosize_ && broken_ && link_ && break_)
        RemeasureGroupBands(false);
    if (report_->stateB & RF_B_HAS_NESTED)
        LayoutNestedReports();
}

void RFRowLayoutPass::FinishRow()
{
    StoreEntry();
    const int32_t perDetail = report_->rowsPerDetail;
    // Rows sharing one detail line keep the same y until the line is full. With 3 rows per detail,
    // rows 0 and 1 do not advance and row 2 does; a group break or the last row ends a line early.
    if (perDetail < 2 || (row_ + 1) % perDetail == 0 || break_ || lastRow_) {
        runningY_ += detailHeight_;
        yOnPage_ += detailHeight_;
    }
    if (printing_ && pageHeight_ > 0 && yOnPage_ > pageHeight_) {
        // A row taller than the page spills over the pages it covers.
        pageIndex_ += yOnPage_ / pageHeight_;
        // With a page of 1000, a position of 2500 moves on two pages and leaves 500. A position of
        // exactly 2000 would leave 0, which is read as the full second page: one page on, position
        // 1000.
        yOnPage_ %= pageHeight_;
        if (yOnPage_ == 0) {
            yOnPage_ = pageHeight_;
            --pageIndex_;
        }
    }
    if (break_) {
        // The trailers start where the detail ends, so trailerY is taken between the two advances.
        break_->trailerY = Scaled(runningY_);
        runningY_ += trailerHeight_;
        yOnPage_ += trailerHeight_;
    }
}

// Undoes what Init and MarkPrinting changed for the time of the pass, then publishes the results.
// The page table is closed before FinishNested and Finish run.
void RFRowLayoutPass::Close()
{
    RFOutputState* output = report_->output;
    report_->stateA &= ~RF_A_LAST_ROW;
    if (nested_ && top_)
        top_->stateC &= ~RF_C_NESTED_PADDED;
    if (ownDc_) {
        if (report_->stateA & (RF_A_PRINT_PREVIEW | RF_A_PRINTING)) {
            // Values cached while the pass measured with its own DC are marked stale before that
            // DC is released.
            rfInvalidateAttributeCaches(report_);
        }
        ownDc_.reset();
        dc_ = nullptr;
    }
    if (preview_) {
        if (nested_)
            rfInvalidateAttributeCaches(report_);
        report_->stateA |= RF_A_PRINT_PREVIEW;
        report_->stateA &= ~(RF_A_PRINTING | RF_A_PREVIEW_LAID_OUT);
        if (link_)
            link_->flags &= ~RF_LINK_PREVIEW;
    }
    // SetPageHeight may have put the printer's page height here for a preview; the report gets its
    // own value back.
    output->detailAreaHeight = savedVisible_;
    if (buildPages_)
        ClosePageTable();
    if (nested_) {
        FinishNested();
        link_->flags &= ~RF_LINK_HAS_DC;
    }
    Finish();
}

// Prepares the pass in an order that matters: the flags and links first, then the printing mode,
// the unit scale, the detail height that depends on the scale, and the page height that may depend
// on the detail height. A nested report must have a link, which is read here without a check.
void RFRowLayoutPass::Init()
{
    RFOutputState* output = report_->output;
    savedVisible_ = output->detailAreaHeight;
    printing_ = report_->stateA & RF_A_PRINTING;
    preview_ = (report_->stateA & RF_A_PRINT_PREVIEW) &&
        !((report_->stateB & RF_B_METAFILE_OUTPUT) && printing_);
    groups_ = report_->groups != nullptr;
    link_ = rfNestedLinkOf(report_);
    nested_ = !rfIsTopLevelReport(report_);
    if (nested_) {
        control_ = link_->control;
        parent_ = link_->parent;
        parentLink_ = rfNestedLinkOf(parent_);
        parentNested_ = !rfIsTopLevelReport(parent_);
        top_ = link_->top ? link_->top : parent_;
    }
    noNestedBreak_ = rfNoPageBreakForNestedReport();
    // Where a row block keeps the trailer's layout table pointer and the
    // report's slot of the table (rfRowBlockInit): the lines fetched ahead.
    const size_t trailer =
        sizeof(void*) * static_cast<size_t>(std::max<int16_t>(table_->columnSlots, 1));
    fetchLayouts_ = trailer + offsetof(RFRowTrailer, layouts);
    fetchTable_ = trailer + sizeof(RFRowTrailer) +
        sizeof(RFLayoutEntry*) * static_cast<size_t>(std::max<int16_t>(table_->layoutSlot, 0));
    treeLevels_ = tree_ && tree_->LevelCount() > 0;
    groupTree_ = treeLevels_ && tree_->IsGroupTree();
    measureRows_ = report_->detail->autosize || (report_->stateB & RF_B_OWN_ROW_HEIGHTS);
    FindAutosizeGroups();
    // The quick path needs a constant row height and nothing to do for single rows, so trees,
    // autosized or individual heights, links, nested reports and several rows per detail rule it
    // out for the whole pass.
    ordinaryRows_ = !treeLevels_ && !measureRows_ && !link_ && !nested_ &&
        !(report_->stateB & RF_B_HAS_NESTED) && report_->rowsPerDetail < 2;
    if (!dc_ && (report_->detail->autosize || headerAutosize_ || trailerAutosize_)) {
        if (preview_)
            rfInvalidateAttributeCaches(report_);
        // The caller gave no DC but a band has to be measured. A null window is allowed: GetDC
        // then returns the DC of the screen.
        ownDc_.reset(GetDC(report_->window));
        dc_ = ownDc_;
    }
    if (link_) {
        link_->measureDC = dc_;
        link_->flags |= RF_LINK_HAS_DC;
    }
    if (preview_)
        MarkPrinting();
    // The report's units in pixels, now that the printing mode is set;
    // nothing the rows do changes them.
    scale_ = rfReportUnitScale(report_);
    detailHeight_ = Pixels(report_->detail->height);
    if (nested_)
        InitNestedSizes();
    SetPageHeight();
    // SetPageHeight zeroes the running positions, so whatever InitNested puts there has to come
    // after it.
    if (nested_)
        InitNested();
    if (!nested_ && report_->processing == 2 && pageHeight_ > 0 && pageHeight_ < detailHeight_)
        detailHeight_ = clamp32(pageHeight_);
    nestedSaved_ = runningY_;
    buildPages_ = printing_ || preview_ || (report_->stateB & RF_B_METAFILE_OUTPUT);
    if (buildPages_ && !nested_) {
        // The new table is written over the previous one's memory: a long
        // report's table is not made again for every relayout.
        pages_ = output->pages;
        pageCapacity_ = output->pages ? output->pageCapacity : 0;
        // With the report's pointer cleared the pass is the sole owner, and its destructor frees
        // the table if ClosePageTable is not reached.
        output->pages = nullptr;
        output->pageCapacity = 0;
    }
    AppendPage(0, 0, runningY_);
    factor_ = 1.0;
    if (preview_) {
        // The measuring DC's resolution, else the printer's that the page
        // was measured at.
        const int device = dc_ ? GetDeviceCaps(dc_, LOGPIXELSY) : report_->output->printerDpiY;
        const int screen = report_->logPixelsY > 0 ? report_->logPixelsY : 96;
        // Preview rows are laid out in printer pixels and stored in screen pixels. A screen of 96
        // and a printer of 600 dots per inch give 0.16, and a zoom of 50 halves that to 0.08.
        if (device > 0)
            factor_ = static_cast<double>(screen) / device;
        if (report_->previewZoom > 0 && report_->previewZoom != 100)
            factor_ *= report_->previewZoom * 0.01;
    }
    output->detailHeight = 0;
}

void RFRowLayoutPass::FindAutosizeGroups()
{
    for (const RFGroupRecord* g = report_->groups; g; g = g->next) {
        headerAutosize_ = headerAutosize_ || (g->header && g->header->autosize);
        trailerAutosize_ = trailerAutosize_ || (g->trailer && g->trailer->autosize);
    }
}

// Lays a preview out as if it were printing, by exchanging the two state flags; Close exchanges
// them back. Code that tests the preview flag must therefore run before this or use preview_,
// which keeps the original answer.
void RFRowLayoutPass::MarkPrinting()
{
    report_->stateA |= RF_A_PRINTING;
    report_->stateA &= ~RF_A_PRINT_PREVIEW;
    printing_ = true;
    RFPrintService* print = object_ ? object_->PrintService() : nullptr;
    if (!rfIsTopLevelReport(report_) || !report_->window || !print)
        return;
    for (RFBandRecord* h = report_->header; h; h = h->next)
        print->BandOffsets(RF_PREVIEW_HEADER, h);
    print->BandOffsets(RF_PREVIEW_FOOTER, report_->footer);
    print->BandOffsets(RF_PREVIEW_DETAIL, report_->detail);
    print->BandOffsets(RF_PREVIEW_BACKGROUND, report_->background);
    print->BandOffsets(RF_PREVIEW_FOREGROUND, report_->foreground);
}

// Chooses the page height, decides whether pages are broken at all and zeroes the running
// positions. A height of 0 means there is no page to fill, as PassesPage and paginate_ both
// require more than 0.
void RFRowLayoutPass::SetPageHeight()
{
    RFOutputState* output = report_->output;
    if (preview_) {
        // The page body the print facet measured, else the printer's page,
        // in the printer's pixels.
        const int body = report_->print ? report_->print->pageBodyHeight : 0;
        const int height = body > 0 ? body : dc_ ? GetDeviceCaps(dc_, VERTRES) : 0;
        if (height > 0)
            output->detailAreaHeight = height;
        pageHeight_ = output->detailAreaHeight;
    } else {
        pageHeight_ = output->detailAreaHeight;
        if (!printing_ && (report_->stateA & RF_A_GROW_PAGE))
            pageHeight_ = std::max<int64_t>(pageHeight_, detailHeight_);
    }
    bool newPage = false, allSuppressed = true;
    for (const RFGroupRecord* g = report_->groups; g; g = g->next) {
        newPage = newPage || g->newPage;
        allSuppressed = allSuppressed && g->headerSuppress;
    }
    const bool hideGray = report_->stateC & RF_C_HIDEGRAYLINE;
    // Decided from the real page height, before it may be replaced by INT32_MAX below. On the
    // screen, groups alone are enough to paginate, unless the gray line is hidden and either all
    // headers are suppressed or there are tree levels.
    paginate_ = pageHeight_ > 0 &&
        (newPage || printing_ || preview_ ||
            (groups_ && !(hideGray && (allSuppressed || TreeLevels()))));
    if (report_->stateB & RF_B_METAFILE_OUTPUT)
        pageHeight_ = INT32_MAX;
    if (nested_ && parent_ && control_ && control_->band) {
        RFBandRecord* band = control_->band;
        int32_t number = 0;
        const RFBandKind kind = rfBandKindOf(parent_, band, &number);
        // Inside an autosized header or a footer of its parent, a nested report gets a height that
        // its rows practically never reach, so it is not broken by page height there.
        if ((kind == RF_BAND_HEADER && band->autosize) || kind == RF_BAND_FOOTER)
            pageHeight_ = INT32_MAX;
    }
    yOnPage_ = runningY_ = 0;
    pageIndex_ = 0;
    pageInGroup_ = 1;
    output->pageHeight = clamp32(pageHeight_);
}

void RFRowLayoutPass::MeasureDetailRow()
{
    RFBandRecord* detail = report_->detail;
    if (detail->autosize) {
        report_->output->bottomMargin = -1;
        // The room left for the row on this page. With a page of 1000, a position of 700, headers
        // of 40 and a footer of 50 it is 210. Headers and trailers have to be measured by now, or
        // the room would come out too large.
        const int64_t threshold = pageHeight_ - trailerHeight_ - headerHeight_ - yOnPage_ -
            footerHeight_ - ancestorFooters_ - (lastRow_ ? ancestorSummaries_ : 0);
        detailHeight_ = layout_->BandHeightAt(detail, row_, dc_, clamp32(threshold), &rowOverflow_);
        if (!printing_ && !(report_->stateA & RF_A_GROW_PAGE) && savedVisible_ < detailHeight_)
            scrollBarsMarked_ = true;
    } else if (report_->stateB & RF_B_OWN_ROW_HEIGHTS) {
        const bool own = entry_ && (entry_->flag & RF_LAYOUT_FIXED_HEIGHT);
        detailHeight_ = Pixels(own ? entry_->ownHeight : detail->height);
    }
}

bool RFRowLayoutPass::RowHidden() const
{
    return TreeLevels() && !tree_->IsNodeShown(row_, tree_->LevelCount());
}

// Adds up where the page would end if the row were placed on it, including everything that must
// stay below the row. Hidden tree rows count nothing, and the ancestors' summaries count for the
// last row.
int64_t RFRowLayoutPass::Needed(bool withHeaders) const
{
    return ancestorFooters_ + trailerHeight_ + footerHeight_ + yOnPage_ +
        (withHeaders ? headerHeight_ : 0) + (RowHidden() ? 0 : detailHeight_) +
        (lastRow_ ? ancestorSummaries_ : 0);
}

// Whether the row passes the page end: only when the page already holds
// something; an autosized row whose extra height holds no control stays.
bool RFRowLayoutPass::PassesPage(int64_t needed) const
{
    // The test against pageTop_ keeps a row taller than the page from breaking again and again: on
    // an empty page it stays, whatever its height.
    if (!(pageTop_ < yOnPage_ && pageHeight_ > 0 && needed > pageHeight_))
        return false;
    // When rowOverflow_ is 0 the row moves only if the rest does not fit without it. On a page of
    // 1000, a need of 1040 with a detail of 100 leaves 940, so the row stays.
    return noNestedBreak_ || rowOverflow_ != 0 || needed - detailHeight_ > pageHeight_;
}

// Breaks the page before a row without a group break. If paginate_ is off, no page is opened and
// no gap is left, but the position on the page still starts over.
void RFRowLayoutPass::BreakPlain()
{
    if (!PassesPage(Needed(false)))
        return;
    if (paginate_)
        MoveToNextPage();
    RestartPosition();
    // Moving to a further column stays on the same page, so the page count and the repeated
    // headers change only with the first column.
    if (columnIndex_ == 0) {
        ++pageInGroup_;
        if (!TreeLevels())
            headerHeight_ = AllGroupHeadersHeight();
    }
}

// Breaks the page before a row where groups begin or end, either because a beginning group asks
// for a new page or because the row does not fit. headerY is taken after any break and before the
// headers are added, so it marks the top of the headers.
void RFRowLayoutPass::BreakWithGroups()
{
    const RFGroupRecord* opening = break_->beginning;
    const bool padded = nested_ && row_ == 0 && top_ && (top_->stateC & RF_C_NESTED_PADDED);
    const bool newPage = opening && opening->newPage && !padded;
    // A group's new page is skipped when nothing is on the page yet, which avoids an empty page
    // before the first group.
    const bool breakHere =
        paginate_ && ((newPage && pageTop_ < yOnPage_) || PassesPage(Needed(true)));
    if (breakHere) {
        MoveToNextPage();
        RestartPosition();
        break_->headerY = Scaled(runningY_);
        if (opening && opening->resetPageCount) {
            pageInGroup_ = 1;
            if (pageCount_ > 0)
                pages_[pageCount_ - 1].restart = 1;
        } else if (columnIndex_ == 0) {
            ++pageInGroup_;
        }
        if (!GroupTree())
            headerHeight_ = AllGroupHeadersHeight();
        return;
    }
    break_->headerY = Scaled(runningY_);
    // The group already stands at the top of a page, so no break is needed, but its page numbering
    // still starts here.
    if (yOnPage_ == 0 && paginate_ && opening && opening->newPage) {
        if (pageCount_ > 0)
            pages_[pageCount_ - 1].restart = 1;
        pageInGroup_ = 1;
    }
    if (GroupTree())
        PlaceTreeHeaders();
}

// Moves the running position to the end of the page and opens the next. With a page of 1000 and a
// position of 930, runningY_ gains the unused 70, so pages keep their full height. In column mode
// a further column is tried first.
void RFRowLayoutPass::MoveToNextPage()
{
    if (!noNestedBreak_ && nested_ && parentLink_ && row_ < report_->rowsPerDetail)
        parentLink_->flags |= RF_LINK_OVERFLOW;
    moved_ = broken_ = true;
    // A row taller than the page on the screen (where rows do not spill)
    // leaves the page past its end: the next page starts after it, never
    // before.
    if (!(ColumnMode() && NextColumn()))
        runningY_ += std::max<int64_t>(pageHeight_ - yOnPage_, 0);
    if (row_ == 0 && nested_ && pending_) {
        // The parent breaks before this child: its page is the open one.
        if (pageCount_ > 0)
            pages_[pageCount_ - 1].top = clamp32(runningY_);
        nestedStart_ = runningY_ - headerOffset_;
        if (pageHeight_ > yOnPage_)
            ++nestedPages_;
        return;
    }
    OpenPage();
}

void RFRowLayoutPass::RestartPosition()
{
    if (ColumnMode())
        return;
    // pageTop_ and yOnPage_ are set alike because their being equal is how the other steps
    // recognize a page that holds no rows yet.
    runningY_ += headerOffset_;
    yOnPage_ = pageTop_ = headerOffset_;
}

// Adds a page entry that begins with the current row. A break at row 0 would leave the entry made
// by Init without rows, so that entry is moved instead, and reusedEntry_ makes up for pageIndex_
// not being raised.
void RFRowLayoutPass::OpenPage()
{
    if (row_ != 0 || pageCount_ == 0) {
        AppendPage(row_, clamp32(pageIndex_), runningY_);
        ++pageIndex_;
    } else {
        pages_[pageCount_ - 1].top = clamp32(runningY_);
        ++pages_[pageCount_ - 1].index;
        reusedEntry_ = 1;
    }
    if (pageCount_ > 0)
        pages_[pageCount_ - 1].opened = 1;
    pageOpened_ = true;
}

// Closes the previous page entry and adds a new one. It does nothing when no table is wanted and
// adds no entry when memory runs out, so callers check pageCount_ before they index the table.
void RFRowLayoutPass::AppendPage(int32_t firstRow, int32_t pageIndex, int64_t top)
{
    if (!buildPages_)
        return;
    if (pageCount_ == pageCapacity_) {
        // Grown by half again, so that a long report's thousands of pages
        // are not copied once per page.
        const int32_t capacity = std::max(16, pageCapacity_ + pageCapacity_ / 2);
        auto* grown = static_cast<RFPageEntry*>(memRealloc(report_->context, pages_,
            sizeof(RFPageEntry) * static_cast<size_t>(capacity), nullptr));
        if (!grown)
            return;
        pages_ = grown;
        pageCapacity_ = capacity;
    }
    RFPageEntry& entry = pages_[pageCount_];
    std::memset(&entry, 0, sizeof entry);
    if (pageCount_ > 0) {
        RFPageEntry& previous = pages_[pageCount_ - 1];
        // While an entry is open, its span holds the page index it starts at; closing turns it
        // into a number of pages. If the first entry starts at 0 and spills so that the next is
        // made at index 2, its span becomes 2 - 0 + 1 = 3, and the new entry gets page 3.
        previous.span = pageIndex - previous.span + 1;
        if (previous.restart)
            previous.pageInGroup = 0;
        entry.pageInGroup = previous.pageInGroup + previous.span;
        entry.page = previous.page + previous.span;
        entry.span = pageIndex + 1;
    }
    entry.firstRow = entry.lastRow = firstRow;
    entry.top = clamp32(top);
    entry.index = pageCount_;
    ++pageCount_;
}

// Closes the last entry as AppendPage closes the others and gives the table to the report.
// Clearing pages_ afterwards keeps the destructor from freeing what the report now owns.
void RFRowLayoutPass::ClosePageTable()
{
    RFOutputState* output = report_->output;
    if (pageCount_ > 0) {
        RFPageEntry& last = pages_[pageCount_ - 1];
        last.span = clamp32(pageIndex_ - last.span + 1);
        if (last.restart)
            last.pageInGroup = 0;
    }
    if (rfIsTopLevelReport(report_) && output->pages != pages_)
        memFree(report_->context, output->pages);
    output->pages = pages_;
    output->pageCapacity = pageCapacity_;
    output->lastPageEntry = pageCount_ - 1;
    output->printLastPage = clamp32(pageIndex_);
    output->modes |= RF_OUT_PAGE_TABLE;
    pages_ = nullptr;
}

// Prepares the sliding of the bands that open or close at this row and then sums their heights.
// Groups are listed from the outermost inward, and a group that begins or ends takes all those
// after it along.
void RFRowLayoutPass::MeasureGroupBreak()
{
    int32_t level = 0;
    bool opening = false, closing = false;
    for (RFGroupRecord* g = report_->groups; g; g = g->next, ++level) {
        opening = opening || g == break_->beginning;
        closing = closing || g == break_->ending;
        if (opening && g->header) {
            slides_->PrepareBand(g->header, 0);
            slides_->PrepareBand(g->header, 1);
        }
        if (closing && g->trailer) {
            slides_->PrepareBand(g->trailer, 0);
            slides_->PrepareBand(g->trailer, 1);
        }
    }
    const int32_t headers = GroupHeaderHeights();
    const int32_t trailers = GroupTrailerHeights();
    // A height already set comes from StartRow, which counted the repeated headers at a page top;
    // adding the opening ones would count them twice.
    if (headerHeight_ == 0)
        headerHeight_ = Pixels(headers);
    trailerHeight_ += Pixels(trailers);
}

int32_t RFRowLayoutPass::GroupBandUnits(RFBandRecord* band)
{
    if (!band)
        return 0;
    if (!band->autosize)
        return band->height;
    // Measuring may change the flags of the link, for instance by noting an overflow, so they are
    // put back and the measurement leaves no trace in them.
    const uint16_t savedFlags = link_ ? link_->flags : 0;
    const int32_t units = layout_->BandUnitsAt(band, row_, dc_);
    if (link_)
        link_->flags = savedFlags;
    return units;
}

// Stores the height of each level in the break and returns the sum of the headers shown at this
// row. With headers of 100, 60 and 40 units and the second group beginning, headerTotal is 200 and
// the result 100. On a page just opened all of them count; with no beginning group otherwise none
// do.
int32_t RFRowLayoutPass::GroupHeaderHeights()
{
    int32_t sum = 0, total = 0, level = 0;
    bool inward = pageOpened_;
    for (RFGroupRecord* g = report_->groups; g; g = g->next, ++level) {
        inward = inward || g == break_->beginning;
        int32_t units = GroupBandUnits(g->header);
        if (GroupTree() && !tree_->IsNodeShown(row_, level))
            units = 0;
        if (break_->beginLevels)
            break_->beginLevels[level] = units;
        total += units;
        if (inward)
            sum += units;
    }
    break_->headerTotal = total;
    return sum;
}

// The counterpart for trailers, from the ending group inward; the result is 0 when no group ends.
// Unlike headers, trailers are not repeated on a new page.
int32_t RFRowLayoutPass::GroupTrailerHeights()
{
    int32_t sum = 0, level = 0;
    bool inward = false;
    for (RFGroupRecord* g = report_->groups; g; g = g->next, ++level) {
        inward = inward || g == break_->ending;
        int32_t units = GroupBandUnits(g->trailer);
        if (GroupTree() && !tree_->IsNodeShown(row_, level))
            units = 0;
        if (break_->endLevels)
            break_->endLevels[level] = units;
        if (inward)
            sum += units;
    }
    return sum;
}

// The height in pixels of the headers repeated at a page top. Suppressed headers are left out,
// except, when the object's flag is set and the row has a break, those from the beginning group
// inward.
int32_t RFRowLayoutPass::AllGroupHeadersHeight()
{
    if (!groups_)
        return 0;
    const bool byBreak = object_ && (object_->groupFlags & RF_GROUPS_SUPPRESSED) && break_;
    // Headers of fixed heights sum to the same at every page top.
    const bool fixed = !headerAutosize_ && !byBreak;
    // A negative value means the sum has not been made yet, so a sum of 0 is remembered as well.
    if (fixed && fixedHeaders_ >= 0)
        return fixedHeaders_;
    int32_t pixels = 0;
    bool inward = false;
    for (RFGroupRecord* g = report_->groups; g; g = g->next) {
        inward = inward || (byBreak && g == break_->beginning);
        if (g->headerSuppress && !inward)
            continue;
        pixels += Pixels(GroupBandUnits(g->header));
    }
    if (fixed)
        fixedHeaders_ = pixels;
    return pixels;
}

void RFRowLayoutPass::SetTreeHeaderHeights(double factor)
{
    int32_t level = 0;
    bool inward = false;
    for (RFGroupRecord* g = report_->groups; g; g = g->next, ++level) {
        inward = inward || g == break_->beginning;
        if (!inward)
            continue;
        const auto height = static_cast<int32_t>(Pixels(GroupBandUnits(g->header)) * factor);
        RFTreeNode* node = tree_->FindNode(row_, level);
        if (!node)
            node = tree_->AddNode(row_, level, 0, height);
        if (node)
            node->headerHeight = height;
    }
}

// Stacks the nodes of the beginning groups from headerY downward. With headerY 100 and heights of
// 20 and 15 they stand at 100 and 120; a hidden node gets height 0, so the next one takes its
// place.
void RFRowLayoutPass::PlaceTreeHeaders()
{
    int64_t y = break_->headerY;
    int32_t level = 0;
    bool inward = false;
    for (RFGroupRecord* g = report_->groups; g; g = g->next, ++level) {
        inward = inward || g == break_->beginning;
        RFTreeNode* node = inward ? tree_->FindNode(row_, level) : nullptr;
        if (!node)
            continue;
        // A group's node spans its header band.
        node->y = clamp32(y);
        node->height = tree_->IsNodeShown(row_, level) ? node->headerHeight : 0;
        y += node->height;  // scaled when it was stored
    }
}

void RFRowLayoutPass::SetTreeNode(int32_t level, int32_t y, int32_t height)
{
    RFTreeNode* node = tree_->FindNode(row_, level);
    if (!node)
        node = tree_->AddNode(row_, level, y, 0);
    // Without a node there is nothing to record, and the row is still laid out.
    if (!node)
        return;
    node->y = y;
    node->height = height;
}

// Publishes the total height of a top-level report and then lets the view lay out its scroll bars,
// if a detail row came out taller than the visible area. The total has to be set first so that the
// view finds the new value.
void RFRowLayoutPass::Finish()
{
    RFOutputState* output = report_->output;
    if (!nested_) {
        output->totalHeight = clamp32(runningY_);
        if (report_->stateB & RF_B_HAS_NESTED)
            report_->stateB |= RF_B_NESTED_LAID_OUT;
    }
    RFViewService* view = object_ ? object_->ViewService() : nullptr;
    if (scrollBarsMarked_ && view)
        view->LayoutScrollBars(0);
    output->measureMarker = 0;
}

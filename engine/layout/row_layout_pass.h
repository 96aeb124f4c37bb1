#pragma once
// RFRowLayoutPass: one run gives every row of the primary buffer its y and
// height in pixels, places the group headers and trailers around the rows,
// decides the page breaks, numbers the pages, lays out the nested reports of
// each row and builds the page table.  Three modes: the screen (the page is
// the visible report area), printing (printer pixels, the printer page) and
// print preview, which lays out with the printer's measures and stores every
// position scaled to the screen.  Positions are kept in 64 bits while the
// pass runs and stored within 32 bits, so that no row count or height makes
// them wrap.

#include <climits>
#include <cstddef>
#include <cstdint>

#include "engine/expr/units.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"

class RFLayout;
class RFReportflow;
class RFTree;
class RFSlidingObject;
struct RFReportRecord;
struct RFTableRecord;
struct RFBandRecord;
struct RFGroupRecord;
struct RFLayoutEntry;
struct RFGroupBreakRecord;
struct RFNestedLink;
struct RFObjectRecord;
struct RFPageEntry;

class RFRowLayoutPass {
public:
    RFRowLayoutPass(RFReportRecord* report, HDC dc, RFLayout* layout);
    ~RFRowLayoutPass();
    RFRowLayoutPass(const RFRowLayoutPass&) = delete;
    RFRowLayoutPass& operator=(const RFRowLayoutPass&) = delete;

    // The total laid-out height in pixels.
    int32_t Run(int32_t measureBandsFirst);

    // A row's entry is found (and fetched) kAhead rows before the row is
    // laid out; when it has to be found through the row's block, the block
    // is fetched kAhead rows before that, so that the row's layout waits on
    // neither.
    static constexpr int32_t kAhead = 32;
    // Bytes fetched past the entry found, for the entries that follow it.
    static constexpr size_t kEntriesAhead = 1024;

private:
    void MeasureBands();
    void Init();
    // Finds a row's entry ahead of its layout (the entry after the previous
    // row's, when it is the row's; else through the row's block), keeps it
    // in the ring of rows ahead and fetches it.
    void ReadAhead(int32_t row);
    // Places the run of rows from the current one on that lie inside a page
    // with no group break, headers or measures around them (most rows),
    // doing for each what the full steps do for such a row, and leaves the
    // current row at the last one placed; false, placing nothing, leaves
    // the row to StartRow, PlaceRow and FinishRow.
    bool PlaceOrdinaryRows();
    // One row: its entry, the headers at a page top (StartRow); the group
    // break, its measures and the page break (PlaceRow); its height, page
    // and the advance past it (FinishRow).
    void StartRow();
    void PlaceRow();
    void FinishRow();
    // The row's height and page numbers into its entry.
    void StoreEntry();
    void Close();
    void FindAutosizeGroups();
    void MarkPrinting();
    void SetPageHeight();
    void MeasureDetailRow();
    void BreakPlain();
    void BreakWithGroups();
    bool RowHidden() const;
    // The height the row needs on its page, with or without the headers
    // that open at it.
    int64_t Needed(bool withHeaders) const;
    bool PassesPage(int64_t needed) const;
    // Moves the row to a new page position (a page break): the running y to
    // the next page (or column), a page entry opened.
    void MoveToNextPage();
    void OpenPage();
    // The position on the new page: below the header offset.
    void RestartPosition();
    void AppendPage(int32_t firstRow, int32_t pageIndex, int64_t top);
    void MeasureGroupBreak();
    int32_t GroupHeaderHeights();
    int32_t GroupTrailerHeights();
    int32_t AllGroupHeadersHeight();
    int32_t GroupBandUnits(RFBandRecord* band);
    void SetTreeHeaderHeights(double factor);
    void PlaceTreeHeaders();
    void SetTreeNode(int32_t level, int32_t y, int32_t height);
    void ClosePageTable();
    void Finish();

    // Nested children (nested_layout.cpp).
    void InitNestedSizes();
    void InitNested();
    int32_t ParentSpace(bool preview);
    void PublishPosition();
    void LayoutNestedReports();
    void RemeasureDetail();
    void RemeasureGroupBands(bool headers);
    bool NextColumn();
    void FinishNested();

    int32_t Pixels(int32_t units) const;
    // A position as stored: scaled in print preview, within 32 bits.
    int32_t Scaled(int64_t value) const { return preview_ ? ScaledByZoom(value) : Clamped(value); }
    int32_t ScaledByZoom(int64_t value) const;
    static int32_t Clamped(int64_t value)
    {
        return value < INT32_MIN ? INT32_MIN
            : value > INT32_MAX  ? INT32_MAX
                                 : static_cast<int32_t>(value);
    }
    // Whether the tree shows levels, and whether they are the groups' (read
    // once: every row asks).
    bool TreeLevels() const { return treeLevels_; }
    bool GroupTree() const { return groupTree_; }
    bool ColumnMode() const;

    RFReportRecord* report_;
    RFReportflow* object_;
    RFTableRecord* table_;
    RFTree* tree_;
    RFLayout* layout_;
    HDC dc_;
    vx::gdi::WindowDc ownDc_;  // the window's DC, when the pass got one itself
    bool ownPrinterDC_ = false;
    RFSlidingObject* slides_;  // owned

    // Modes.
    bool printing_ = false;
    bool preview_ = false;
    double factor_ = 1.0;
    RFUnitScale scale_;
    bool groups_ = false;
    bool nested_ = false;
    RFNestedLink* link_ = nullptr;
    RFObjectRecord* control_ = nullptr;  // the report control in the parent
    RFReportRecord* parent_ = nullptr;
    RFNestedLink* parentLink_ = nullptr;
    bool parentNested_ = false;
    RFReportRecord* top_ = nullptr;
    bool noNestedBreak_ = false;
    bool paginate_ = false;
    bool treeLevels_ = false;
    bool groupTree_ = false;
    // Rows measured one by one: an autosizing detail band or rows of their
    // own heights.
    bool measureRows_ = false;
    bool headerAutosize_ = false;
    bool trailerAutosize_ = false;
    // Rows that are neither measured one by one nor carry tree nodes or
    // nested reports: the ordinary ones take PlaceOrdinaryRows.
    bool ordinaryRows_ = false;

    // Sizes.
    int64_t pageHeight_ = 0;
    int32_t footerHeight_ = 0;
    int32_t detailHeight_ = 0;
    int32_t defaultDetail_ = 0;
    int32_t headerOffset_ = 0;  // below a page top of a nested child
    int32_t headerBands_ = 0;   // the nested child's header bands
    int32_t ancestorHeaders_ = 0;
    int32_t ancestorFooters_ = 0;
    int32_t ancestorSummaries_ = 0;
    bool summaryReserveOpen_ = true;
    int32_t fixedHeaders_ = -1;  // every header's height when none autosizes, once summed

    // Positions.
    int64_t runningY_ = 0;
    int64_t yOnPage_ = 0;
    int64_t pageTop_ = 0;
    int64_t nestedSaved_ = 0;
    int64_t nestedStart_ = -1;
    int64_t columnStart_ = 0;
    int32_t savedVisible_ = 0;

    // The current row.
    int32_t row_ = 0;
    int32_t rows_ = 0;
    bool lastRow_ = false;
    RFLayoutEntry* entry_ = nullptr;
    RFLayoutEntry* entries_[kAhead] = {};  // the rows' entries found ahead, by row % kAhead
    RFLayoutEntry* nextEntry_ = nullptr;   // the entry after the last one found
    RFGroupBreakRecord* break_ = nullptr;
    int32_t headerHeight_ = 0;
    int32_t trailerHeight_ = 0;
    bool moved_ = false;
    bool broken_ = false;
    bool pageOpened_ = false;
    int32_t rowOverflow_ = 1;
    // Offsets in a row block of the trailer's layout table pointer and of
    // the report's slot in the table: the lines fetched ahead.
    size_t fetchLayouts_ = 0;
    size_t fetchTable_ = 0;

    // Counters.
    int64_t pageIndex_ = 0;
    int32_t pageInGroup_ = 1;
    int32_t reusedEntry_ = 0;
    int32_t nestedPages_ = 0;
    int32_t columnIndex_ = 0;
    bool pending_ = false;  // the parent's break is pending (nested)
    bool scrollBarsMarked_ = false;

    // The page table being built.
    RFPageEntry* pages_ = nullptr;
    int32_t pageCount_ = 0;
    int32_t pageCapacity_ = 0;
    bool buildPages_ = false;
};

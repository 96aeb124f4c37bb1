// What the row and page layout pass does differently for a nested child:
// where its first row starts on the parent's page, what space of the page
// it may use, how it answers its height and its overflow to the parent, how
// it fills print columns, and how a parent lays out the nested reports of
// each row.

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/base/output_state.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/gob.h"
#include "engine/controls/sliding.h"
#include "engine/expr/report_scale.h"
#include "engine/grouping/group_breaks.h"
#include "engine/layout/layout_visitor.h"
#include "engine/layout/nested_link.h"
#include "engine/layout/page_table.h"
#include "engine/layout/report_layout.h"
#include "engine/layout/row_layout_pass.h"
#include "engine/model/band.h"
#include "engine/model/group.h"
#include "engine/model/report_object.h"
#include "platform/kernel/environment.h"

namespace {

// Positions are summed in 64 bits but the link's fields hold 32, so a value out of range sticks at
// the limit instead of wrapping to the other sign.
int32_t clamp32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// An autosizing band counts with its current height, a fixed one with its stated height. A null
// band gives 0, so callers pass an optional footer or summary unchecked.
int32_t bandPixels(const RFReportRecord* report, const RFBandRecord* band)
{
    if (!band)
        return 0;
    return rfUnitsToPixelsY(
        rfReportUnitScale(report), band->autosize ? band->currentHeight : band->height);
}

int32_t headerBandsOf(RFReportRecord* report)
{
    return report && report->object ? report->object->HeaderBandsHeight() : 0;
}

// The band of `report` that holds `control`.
RFBandKind kindOf(RFReportRecord* report, const RFObjectRecord* control)
{
    int32_t number = 0;
    return control && control->band ? rfBandKindOf(report, control->band, &number) : RF_BAND_NONE;
}

}  // namespace

RFNestedLayoutHooks& rfNestedLayoutHooks()
{
    // Built on the first call, so a component may fill the slots during static initialization
    // whatever the order of the source files.
    static RFNestedLayoutHooks hooks;
    return hooks;
}

bool rfNoPageBreakForNestedReport()
{
    static const bool set = [] {
        WCHAR value[8];
        // The call returns a length, or the size needed when the value does not fit, so a long
        // value also counts as set. An empty value returns 0 and counts as unset.
        return GetEnvironmentVariableW(u"VX_NoPageBreakForNestedReport", value, 8) > 0;
    }();
    return set;
}

bool RFRowLayoutPass::ColumnMode() const
{
    return nested_ && report_->printColumns >= 2 && !(report_->stateB & RF_B_HAS_NESTED);
}

// Narrows detailHeight_ by successive minimums: the parent's space when the control sits in a
// detail band, then the height of a control that does not autosize, then the child's own fixed
// detail height.
void RFRowLayoutPass::InitNestedSizes()
{
    rfInvalidateAttributeCaches(report_);
    // ParentSpace subtracts footerHeight_ and headerBands_ for the other band kinds only, so this
    // call may come before both are set below.
    if (kindOf(parent_, control_) == RF_BAND_DETAIL)
        detailHeight_ = ParentSpace(preview_);
    if (control_ && !(control_->flags & RF_GOB_HEIGHT_AUTOSIZE) && parent_->object) {
        if (auto* gob = static_cast<RFGob*>(parent_->object->FindGob(control_))) {
            // The height is evaluated at the parent's row, so the limit can differ from one parent
            // row to the next.
            const int32_t height = rfCellPixels(parent_, gob->HeightCell(), link_->parentRow);
            detailHeight_ = std::min(detailHeight_, height);
        }
    }
    if (!report_->detail->autosize)
        detailHeight_ = std::min(detailHeight_, Pixels(report_->detail->height));
    headerBands_ = headerBandsOf(report_);
    link_->headerBands = headerBands_;
    footerHeight_ = bandPixels(report_, report_->footer);
}

int32_t RFRowLayoutPass::ParentSpace(bool preview)
{
    // The preview switch below lasts only for this measurement; the saved word goes back before
    // returning, so an early return added in between would leave the parent in the printing state.
    const uint32_t saved = parent_->stateA;
    if (preview) {
        parent_->stateA |= RF_A_PRINTING;
        parent_->stateA &= ~RF_A_PRINT_PREVIEW;
    }
    int32_t space = 0;
    const RFBandKind kind = kindOf(parent_, control_);
    switch (kind) {
    case RF_BAND_DETAIL:
        space = preview && parent_->output ? parent_->output->pageHeight
                                           : Pixels(report_->detail->height);
        break;
    case RF_BAND_HEADER:
        space = headerBandsOf(parent_);
        break;
    case RF_BAND_GROUP_HEADER:
    case RF_BAND_GROUP_TRAILER: {
        int32_t units = 0;
        // The band is matched against each group's header and trailer. An autosizing one is
        // measured at row 0, a fixed one gives its stated height, and without a match the space
        // stays 0 before the subtraction below.
        for (const RFGroupRecord* g = parent_->groups; g; g = g->next)
            if (g->header == control_->band || g->trailer == control_->band)
                units = control_->band->autosize && layout_
                    ? RFLayout(parent_, dc_, 0).BandUnitsAt(control_->band, 0, dc_)
                    : control_->band->height;
        space = rfUnitsToPixelsY(rfReportUnitScale(parent_), units);
        break;
    }
    default:
        space = bandPixels(parent_, control_ ? control_->band : nullptr);
        break;
    }
    // Outside the detail band the child's own header bands and footer share the space: a 200-pixel
    // band with 30 of headers and 20 of footer leaves 150. Nothing stops the result from going
    // negative.
    if (kind != RF_BAND_DETAIL)
        space -= footerHeight_ + headerBands_;
    parent_->stateA = saved;
    return space;
}

// Walks up the nesting chain to add up the page space that ancestors occupy, then turns the
// parent's published position into this report's first-row position, both on the page and in the
// unbroken running y.
void RFRowLayoutPass::InitNested()
{
    RFReportRecord* ancestor = parent_;
    RFObjectRecord* holder = control_;
    while (ancestor) {
        const bool ancestorNested = !rfIsTopLevelReport(ancestor);
        if (ancestorNested) {
            ancestorHeaders_ += headerBandsOf(ancestor);
            ancestorFooters_ += bandPixels(ancestor, ancestor->footer);
        }
        if (summaryReserveOpen_) {
            // Summaries are reserved only while every ancestor so far is on its last row. The
            // first one that is not closes the reserve for those further out too.
            if (!(ancestor->stateA & RF_A_LAST_ROW)) {
                summaryReserveOpen_ = false;
            } else {
                const RFBandKind kind = kindOf(ancestor, holder);
                if (kind == RF_BAND_DETAIL || kind == RF_BAND_BACKGROUND ||
                    kind == RF_BAND_FOREGROUND)
                    ancestorSummaries_ += bandPixels(ancestor, ancestor->summary);
            }
        }
        if (!ancestorNested)
            break;
        // A report that is not top level has a link with a parent, so neither needs a null check
        // here.
        RFNestedLink* up = rfNestedLinkOf(ancestor);
        holder = up->control;
        ancestor = up->parent;
    }
    const int32_t parentYOnPage = parentLink_ ? parentLink_->yOnPage : 0;
    const int32_t parentRunningY = parentLink_ ? parentLink_->runningY : 0;
    if (pageHeight_ > 0) {
        // With a page of 1000, a parent at 900 and a control 250 down its band, start is 1150: the
        // child begins at 150 plus its header bands on the following page, and the parent's link
        // is marked as overflowing unless nested breaks are turned off.
        const int64_t start = static_cast<int64_t>(parentYOnPage) + link_->start;
        yOnPage_ = start % pageHeight_ + headerBands_;
        if (!noNestedBreak_ && start >= pageHeight_ && parentLink_)
            parentLink_->flags |= RF_LINK_OVERFLOW;
    }
    RFNestedLayoutHooks& hooks = rfNestedLayoutHooks();
    if (top_ && hooks.breakPending) {
        pending_ = hooks.breakPending(top_, report_);
        pageTop_ = headerBands_ + (pending_ ? 0 : link_->start);
    } else {
        pageTop_ = static_cast<int64_t>(link_->start) + headerBands_;
    }
    pageTop_ += parent_->processing == 5 && parentNested_ ? parentYOnPage : ancestorHeaders_;
    if (pageHeight_ > 0)
        pageTop_ %= pageHeight_;
    // Unlike yOnPage_ this is not reduced by the page height. Dividing it gives the whole pages
    // above the first row: 2350 on 1000-pixel pages makes nestedPages_ 2.
    runningY_ = static_cast<int64_t>(parentRunningY) + link_->start + headerBands_;
    headerOffset_ = headerBands_ + ancestorHeaders_;
    nestedSaved_ = runningY_;
    nestedPages_ = pageHeight_ > 0 ? clamp32(runningY_ / pageHeight_) : 1;
}

// Writes the position that InitNested reads through a parent's link, so it has to run before
// anything that lays out nested children. The preview bit is cleared as well as set, so no earlier
// state lingers.
void RFRowLayoutPass::PublishPosition()
{
    link_->flags |= RF_LINK_IN_LAYOUT;
    link_->yOnPage = clamp32(yOnPage_);
    link_->runningY = clamp32(runningY_);
    if (preview_)
        link_->flags |= RF_LINK_PREVIEW;
    else
        link_->flags &= ~RF_LINK_PREVIEW;
}

void RFRowLayoutPass::LayoutNestedReports()
{
    RFNestedLayoutHooks& hooks = rfNestedLayoutHooks();
    if (!hooks.layoutControl)
        return;
    slides_->PrepareBand(report_->detail, 0);
    slides_->PrepareBand(report_->detail, 1);
    auto layOut = [&](RFBandRecord* band) {
        for (RFObjectRecord* r = band ? band->firstObject : nullptr; r; r = r->next)
            if (r->type == RF_GOB_REPORT)
                hooks.layoutControl(report_, r, row_, dc_);
    };
    for (RFBandRecord* h = report_->header; h; h = h->next)
        layOut(h);
    // An autosizing detail band is skipped here; RemeasureDetail works out a detail height through
    // BandHeightAt.
    if (!report_->detail->autosize)
        layOut(report_->detail);
    layOut(report_->footer);
    layOut(report_->summary);
    for (RFGroupRecord* g = report_->groups; g; g = g->next) {
        // Group headers lie above the current position, so their controls see it moved up by
        // headerHeight_: 300 becomes 260 with 40 of headers. It is moved back before the trailer;
        // otherwise the shift would add up with each group.
        if (link_) {
            link_->yOnPage -= headerHeight_;
            link_->runningY -= headerHeight_;
        }
        layOut(g->header);
        if (link_) {
            link_->yOnPage += headerHeight_;
            link_->runningY += headerHeight_;
        }
        layOut(g->trailer);
    }
}

// Requires link_ and the output state. The measure marker is forced negative for the duration of
// the measurement and restored afterwards.
void RFRowLayoutPass::RemeasureDetail()
{
    RFOutputState* output = report_->output;
    const int16_t marker = output->measureMarker;
    link_->flags |= RF_LINK_IN_LAYOUT;
    output->measureMarker = static_cast<int16_t>(-std::abs(marker));
    PublishPosition();
    // Drops the cached bottom margin so that this row does not reuse an earlier measurement.
    output->bottomMargin = -1;
    // What remains of the page for this row: 1000 less 40 of trailers, a y of 600, 20 of footer
    // and 30 of ancestor footers leaves 310, and 50 of ancestor summaries on the last row makes it
    // 260. A negative remainder always reports an overflow.
    const int64_t threshold = pageHeight_ - trailerHeight_ - yOnPage_ - footerHeight_ -
        ancestorFooters_ - (lastRow_ ? ancestorSummaries_ : 0);
    detailHeight_ =
        layout_->BandHeightAt(report_->detail, row_, dc_, clamp32(threshold), &rowOverflow_);
    output->measureMarker = marker;
    if (!printing_ && savedVisible_ < detailHeight_)
        scrollBarsMarked_ = true;
}

void RFRowLayoutPass::RemeasureGroupBands(bool headers)
{
    RFOutputState* output = report_->output;
    const int16_t marker = output->measureMarker;
    link_->flags |= RF_LINK_IN_LAYOUT;
    output->measureMarker = static_cast<int16_t>(-std::abs(marker));
    PublishPosition();
    bool inward = false;
    for (RFGroupRecord* g = report_->groups; g; g = g->next) {
        // Once the breaking group is reached, it and the groups after it in the list count as
        // inward, and only their bands get slides prepared. break_ must be set when the report has
        // groups.
        inward = inward || g == (headers ? break_->beginning : break_->ending);
        RFBandRecord* band = headers ? g->header : g->trailer;
        if (inward && band) {
            slides_->PrepareBand(band, 0);
            slides_->PrepareBand(band, 1);
        }
    }
    if (headers) {
        headerHeight_ = Pixels(GroupHeaderHeights());
    } else {
        // PublishPosition has just rewritten both fields, so this shift does not pile up over
        // repeated calls.
        link_->yOnPage -= headerHeight_;
        link_->runningY -= headerHeight_;
        int32_t summary = 0;
        if (lastRow_ && report_->summary && report_->summary->firstObject)
            summary = bandPixels(report_, report_->summary);
        trailerHeight_ = summary + Pixels(GroupTrailerHeights());
    }
    output->measureMarker = marker;
}

// Moves to the next print column, or past the last one to the top of a new page. With three
// columns the index goes 0, 1, 2 and back to 0.
bool RFRowLayoutPass::NextColumn()
{
    const int32_t columns = report_->printColumns;
    if (columnIndex_ < columns - 1) {
        if (columnIndex_ == 0) {
            // Uses yOnPage_ before it is reset below. Leaving the first column records the page
            // bottom above the footer, so a shorter later column cannot pull the end position up.
            runningY_ += pageHeight_ - yOnPage_ - footerHeight_;
            nestedSaved_ = std::max(nestedSaved_, runningY_);
            columnStart_ = pageTop_;
        }
        ++columnIndex_;
        runningY_ = pageCount_ > 0 ? pages_[pageCount_ - 1].top : runningY_;
        yOnPage_ = columnStart_;
        return true;
    }
    // Continues from the deepest column: with runningY_ 2950, nestedSaved_ 2980, yOnPage_ 980, a
    // page of 1000 and 30 of headers, the result is 2980 + 20 + 30 = 3030.
    runningY_ = std::max(runningY_, nestedSaved_) + (pageHeight_ - yOnPage_) + headerOffset_;
    columnIndex_ = 0;
    nestedSaved_ = 0;
    columnStart_ = 0;
    pageTop_ = yOnPage_ = headerOffset_;
    return true;
}

void RFRowLayoutPass::FinishNested()
{
    // In print columns the last column may end higher than an earlier one, so the deepest point
    // counts.
    runningY_ = std::max(runningY_, nestedSaved_);
    if (!top_ || top_->processing != 5 || parentNested_) {
        runningY_ += footerHeight_;
        if (!break_)
            runningY_ += trailerHeight_;
    } else if (yOnPage_ < pageHeight_ - ancestorFooters_) {
        runningY_ += pageHeight_ - ancestorFooters_ - yOnPage_;
        top_->stateC |= RF_C_NESTED_PADDED;
    }
    const int64_t origin = parentLink_ ? parentLink_->runningY : 0;
    // nestedStart_, when not negative, is a running y and is made relative to the parent first.
    // With runningY_ 1500 and origin 1000, a link start of 100 answers 400, while a nestedStart_
    // of 1200 answers 300.
    const int64_t start = nestedStart_ >= 0 ? nestedStart_ - origin : link_->start;
    link_->height = clamp32(runningY_ - origin - start);
}

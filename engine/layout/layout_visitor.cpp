/*
 * Measures how high a report's bands become once growing and sliding controls are counted. Header,
 * footer and summary go through MeasureBand, while the detail visit hands this object to an
 * RFRowLayoutPass. BandHeightAt does the measuring: each visible control's Accept calls back into
 * a Visit method, which answers the control's lower edge in pixels. Those callbacks read the row
 * and device context from row_ and measure_, so both must be set first. The output's bottomMargin
 * caches the space below the lowest control, with -1 for not yet measured.
 */
#include "engine/layout/layout_visitor.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/evaluation_row.h"
#include "engine/base/output_state.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/column_gob.h"
#include "engine/controls/compute_gob.h"
#include "engine/controls/gob.h"
#include "engine/controls/group_box_gob.h"
#include "engine/controls/line_gob.h"
#include "engine/controls/shape_gob.h"
#include "engine/controls/sliding.h"
#include "engine/controls/text_gob.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/expr/report_scale.h"
#include "engine/layout/nested_link.h"
#include "engine/layout/output_state_of.h"
#include "engine/layout/row_layout_pass.h"
#include "engine/model/band.h"
#include "engine/model/report_object.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/window.h"

namespace {

int32_t toPixelsY(const RFReportRecord* report, int32_t units)
{
    return rfUnitsToPixelsY(rfReportUnitScale(report), units);
}

RFGob* gobOf(RFReportflow* object, RFObjectRecord* record)
{
    return object ? static_cast<RFGob*>(object->FindGob(record)) : nullptr;
}

bool slidesUp(const RFObjectRecord* record)
{
    return record->flags & (RF_GOB_SLIDEUP_ALL | RF_GOB_SLIDEUP_DIRECTLY);
}

// A y the slide calculator answers, in the units of the y cell.
int32_t slidY(RFReportRecord* report, RFValueCell* cell, int32_t value)
{
    // A value for a cell with any other unit selector is passed on unconverted.
    return cell && cell->unit == RF_UNIT_Y ? toPixelsY(report, value) : value;
}

bool visibleAt(RFReportRecord* report, RFObjectRecord* record, int32_t row)
{
    return !record->visible || rfCellLong(report, record->visible, row) != 0;
}

}  // namespace

RFLayout::RFLayout(RFReportRecord* report, HDC dc, int32_t measureBandsFirst)
    : object_(report ? report->object : nullptr), report_(report), dc_(dc),
      measureBandsFirst_(measureBandsFirst)
{
}

int32_t RFLayout::VisitFooter(RFBand* band) { return MeasureBand(band); }
int32_t RFLayout::VisitHeader(RFBand* band) { return MeasureBand(band); }
int32_t RFLayout::VisitSummary(RFBand* band) { return MeasureBand(band); }

int32_t RFLayout::VisitDetail(RFBand*)
{
    // Outside printing a deferred layout only raises the pending flag, and rfPositionAtCurrentPage
    // then answers the first entry until a later visit clears it. Printing skips this and goes on
    // to the rows.
    if (!(report_->stateA & RF_A_PRINTING)) {
        if (report_->stateA & RF_A_LAYOUT_DEFERRED) {
            report_->stateA |= RF_A_LAYOUT_PENDING;
            return 0;
        }
        report_->stateA &= ~RF_A_LAYOUT_PENDING;
    }
    // A top-level report without rows gives up its page table, and the pointer and counts are
    // reset together so that none describes freed pages. The pass still runs if the bands are to
    // be measured first.
    if (rfRowCount(report_) == 0) {
        if (rfIsTopLevelReport(report_)) {
            if (RFOutputState* output = report_->output) {
                memFree(report_->context, output->pages);
                output->pages = nullptr;
                output->pageCapacity = 0;
                output->lastPageEntry = 0;
                output->printLastPage = 0;
                output->totalHeight = 0;
            }
        }
        if (!measureBandsFirst_)
            return 0;
    }
    RFRowLayoutPass pass(report_, dc_, this);
    return pass.Run(measureBandsFirst_);
}

int32_t RFLayout::MeasureBand(RFBand* band)
{
    RFBandRecord* record = band ? band->Record() : nullptr;
    if (!record)
        return 0;
    if (RFOutputState* output = rfOutputStateOf(report_))
        output->bottomMargin = -1;
    RFNestedLink* link = report_->stateB & RF_B_NESTED ? rfNestedLinkOf(report_) : nullptr;
    int32_t savedYOnPage = 0, savedRunningY = 0;
    if (link) {
        // Measuring starts from position 0 and may move the link's running positions, so a nested
        // report's real ones are put back afterwards.
        savedYOnPage = link->yOnPage;
        savedRunningY = link->runningY;
        link->yOnPage = link->runningY = 0;
    }
    // A band of fixed height needs no text measured, so only an autosize band gets a device
    // context.
    const vx::gdi::WindowDc dc(record->autosize ? GetDC(report_->window) : nullptr);
    // Headers are measured with the first row's values, footer and summary with the last. An empty
    // report uses row 0.
    const int32_t row = band->Kind() == RF_BAND_HEADER ? 0 : std::max(rfRowCount(report_) - 1, 0);
    const int32_t pixels = BandHeightAt(record, row, dc, 0, nullptr);
    if (link) {
        link->yOnPage = savedYOnPage;
        link->runningY = savedRunningY;
    }
    return rfPixelsToUnitsY(rfReportUnitScale(report_), pixels);
}

int32_t RFLayout::BandUnitsAt(RFBandRecord* band, int32_t row, HDC dc)
{
    if (RFOutputState* output = rfOutputStateOf(report_))
        output->bottomMargin = -1;
    return rfPixelsToUnitsY(rfReportUnitScale(report_), BandHeightAt(band, row, dc, 0, nullptr));
}

int32_t RFLayout::BottomMargin(RFBandRecord* band, int32_t stated)
{
    RFOutputState* output = rfOutputStateOf(report_);
    // A value of 0 or more was measured earlier and is reused; callers that turn to another band
    // reset it to -1 first.
    if (output && output->bottomMargin >= 0)
        return output->bottomMargin;
    int32_t lowest = -1;
    for (RFObjectRecord* r = band->firstObject; r; r = r->next) {
        if (!visibleAt(report_, r, row_))
            continue;
        RFGob* gob = gobOf(object_, r);
        if (!gob)
            continue;
        int32_t bottom = 0;
        if (r->type == RF_GOB_LINE) {
            RECT box;
            gob->BoundingRect(report_, &box);  // {.., smaller y, .., the y difference}
            bottom = toPixelsY(report_, box.top + box.bottom);
        } else {
            bottom = rfCellPixels(report_, gob->YCell(), row_) +
                rfCellPixels(report_, gob->HeightCell(), row_);
        }
        lowest = std::max(lowest, bottom);
    }
    // A stated height of 100 with the lowest control ending at 80 leaves a margin of 20. The
    // margin is 0 if a control reaches past the band or none is visible.
    int32_t margin = lowest < 0 ? 0 : std::max(stated - lowest, 0);
    if (output)
        output->bottomMargin = margin;
    return margin;
}

int32_t RFLayout::BandHeightAt(
    RFBandRecord* band, int32_t row, HDC dc, int32_t threshold, int32_t* overflow)
{
    if (!band)
        return 0;
    RFSlidingObject slides(report_);
    const int32_t stated = toPixelsY(report_, band->height);
    // Without autosize the controls are not looked at: the height is the row's own fixed one, if
    // it has one, or the band's.
    if (!band->autosize) {
        if (report_->stateB & RF_B_OWN_ROW_HEIGHTS) {
            const RFLayoutEntry* entry = rfLayoutEntryOf(report_, row);
            if (entry && (entry->flag & RF_LAYOUT_FIXED_HEIGHT))
                return toPixelsY(report_, entry->ownHeight);
        }
        return stated;
    }
    row_ = row;
    measure_ = dc;
    // In MM_TEXT one logical unit is one pixel, which matches the pixel heights added up here.
    if (dc)
        SetMapMode(dc, MM_TEXT);
    int32_t nestedLayout = 0;
    if (RFNestedLink* link = report_->stateB & RF_B_NESTED ? rfNestedLinkOf(report_) : nullptr) {
        nestedLayout = (link->flags & RF_LINK_IN_LAYOUT) ? 1 : 0;
        // The flag is taken off the link and carried in nestedLayout, so that ControlsBottom can
        // raise it for nested report controls alone.
        link->flags &= ~RF_LINK_IN_LAYOUT;
    }
    int32_t number = 0;
    const RFBandKind kind = rfBandKindOf(report_, band, &number);
    const bool reportBand =
        kind == RF_BAND_HEADER || kind == RF_BAND_FOOTER || kind == RF_BAND_SUMMARY;
    slides.PrepareBand(band, reportBand ? 0 : 1);
    int32_t height = 0;
    {
        RFEvaluationRowScope at(report_, row);
        // This call is made for its side effect: it fills the output's bottomMargin, which
        // ControlsBottom reads.
        BottomMargin(band, stated);
        height = ControlsBottom(band, nestedLayout, threshold, overflow);
    }
    if (band == report_->detail)
        if (RFOutputState* output = rfOutputStateOf(report_))
            output->detailHeight = height;
    slides.PrepareBand(band, 0);
    return height;
}

std::vector<RFObjectRecord*> RFLayout::ControlsByY(RFBandRecord* band)
{
    std::vector<RFObjectRecord*> controls;
    for (RFObjectRecord* r = band->firstObject; r; r = r->next)
        controls.push_back(r);
    std::vector<std::pair<int32_t, RFObjectRecord*>> keyed;
    keyed.reserve(controls.size());
    for (RFObjectRecord* r : controls) {
        RFGob* gob = gobOf(object_, r);
        keyed.emplace_back(gob ? rfCellPixels(report_, gob->YCell(), row_) : 0, r);
    }
    // The stable sort leaves controls with equal y in band order. One without an object counts as
    // y 0.
    std::stable_sort(
        keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        controls[i] = keyed[i].second;
    return controls;
}

int32_t RFLayout::ControlsBottom(
    RFBandRecord* band, int32_t nestedLayout, int32_t threshold, int32_t* overflow)
{
    // Starting from the stated height means that autosize can enlarge a band but not shrink it.
    int32_t result = toPixelsY(report_, band->height);
    if (overflow)
        *overflow = 0;
    const int32_t margin = report_->output ? std::max(report_->output->bottomMargin, 0) : 0;
    std::vector<RFObjectRecord*> controls;
    int32_t number = 0;
    if (band->autosize && rfBandKindOf(report_, band, &number) == RF_BAND_HEADER) {
        controls = ControlsByY(band);
    } else {
        for (RFObjectRecord* r = band->firstObject; r; r = r->next)
            controls.push_back(r);
    }
    RFNestedLink* link = rfNestedLinkOf(report_);
    for (RFObjectRecord* r : controls) {
        report_->evaluationRow = row_;
        if (!visibleAt(report_, r, row_))
            continue;
        RFGob* gob = gobOf(object_, r);
        if (!gob)
            continue;
        report_->stateC |= RF_C_MEASURING;
        const bool reportControl = r->type == RF_GOB_REPORT;
        if (reportControl && link) {
            if (nestedLayout == 1)
                link->flags |= RF_LINK_IN_LAYOUT;
            else
                link->flags &= ~RF_LINK_IN_LAYOUT;
        }
        // With a margin of 20, a control that grows to end at 130 asks for a band of 150, so the
        // space below it is kept.
        const int32_t candidate = gob->Accept(this) + margin;
        if (overflow) {
            // With a threshold of 500 and a margin of 20, a candidate of 490 gives 510 and
            // overflows for every kind. At 600 an ordinary control overflows, but a nested report
            // does so only if it raised the link's overflow flag itself. A negative threshold
            // makes each measured control overflow.
            const bool past = candidate + margin > threshold;
            if (threshold < 0 || (past && !reportControl) ||
                (past && reportControl && candidate <= threshold) ||
                (reportControl && link && (link->flags & RF_LINK_OVERFLOW)))
                *overflow = 1;
        }
        // Cleared after each control, so that one nested report's overflow is not charged to the
        // next control.
        if (link)
            link->flags &= ~RF_LINK_OVERFLOW;
        report_->stateC &= ~RF_C_MEASURING;
        result = std::max(result, candidate);
    }
    return result;
}

int32_t RFLayout::FarEdge(RFGob* control, bool autosizeSupported)
{
    RFObjectRecord* r = control->Record();
    int32_t top = 0;
    // A control that slides up is measured from where it ends up, not from its y cell.
    if (slidesUp(r))
        top = slidY(
            report_, control->YCell(), rfSlideUpY(report_, r, measure_, control->YCell(), row_));
    else
        top = rfCellPixels(report_, control->YCell(), row_);
    int32_t height = 0;
    // The automatic height needs three things: a kind that supports it, the control's autosize
    // flag and a report object to ask. Otherwise the height cell counts.
    if (autosizeSupported && (r->flags & RF_GOB_HEIGHT_AUTOSIZE) && object_)
        height = object_->GobAutoHeight(r, measure_, row_);
    else
        height = rfCellPixels(report_, control->HeightCell(), row_);
    return top + height;
}

int32_t RFLayout::VisitControl(RFGob* control) { return FarEdge(control, true); }
int32_t RFLayout::VisitButton(RFGob* control) { return FarEdge(control, false); }
// The 0 means that a crosstab adds nothing but the margin to its band's measure.
int32_t RFLayout::VisitCrosstab(RFCrosstabGob*) { return 0; }
int32_t RFLayout::VisitGroupBox(RFGroupBoxGob* control)
{
    return FarEdge(static_cast<RFGob*>(control), false);
}
int32_t RFLayout::VisitOle(RFGob* control) { return FarEdge(control, false); }

int32_t RFLayout::VisitLine(RFLineGob* control)
{
    RFObjectRecord* r = control->Record();
    auto* line = rfGobRecordAs<RFLineRecord>(r);
    const int32_t y1 = rfCellPixels(report_, line->y1, row_);
    const int32_t y2 = rfCellPixels(report_, line->y2, row_);
    int32_t upper = std::min(y1, y2);
    if (slidesUp(r)) {
        // Sliding follows the upper end, whichever of the two that is. Unslid ends at 40 and 10
        // give 10 + 30 + 1 = 41, the last pixel row included.
        RFValueCell* cell = y1 <= y2 ? line->y1 : line->y2;
        upper = slidY(report_, cell, rfSlideUpY(report_, r, measure_, cell, row_));
    }
    return upper + std::abs(y1 - y2) + 1;
}

int32_t RFLayout::VisitNestedReport(RFGob* control)
{
    const int32_t edge = FarEdge(control, true);
    // The flag was raised for this control's measurement only and must not stay on for what
    // follows.
    if (RFNestedLink* link = rfNestedLinkOf(report_))
        link->flags &= ~RF_LINK_IN_LAYOUT;
    return edge;
}

/*
 * Walks a report's rows once and turns them into calls on a renderer, which does the actual
 * writing. Bands written once go straight to the renderer; the detail and group bands go through
 * regions that Pass creates up front and keeps for the whole walk. Pass stores the groups in the
 * report's list order, goes forward through them for headers and backward for trailers, so the
 * nesting of the output depends on that order. Group break records decide per row which groups
 * open and close. The evaluation row is set before each beginRow, so the renderer's calls run with
 * the matching row current.
 */
#include "web/render/text_render_driver.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/band_record.h"
#include "engine/base/evaluation_row.h"
#include "engine/base/group_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/data/table_rows.h"
#include "engine/grouping/group_breaks.h"
#include "web/render/text_renderer.h"

namespace {

// A group band is written only when it is higher than this (report units).
constexpr int32_t kMinGroupBandHeight = 1;

bool holdsControls(const RFBandRecord* band) { return band && band->firstObject; }

bool writesGroupBand(const RFBandRecord* band)
{
    // The comparison is strict: a band of height 1 is left out, one of height 2 is written.
    return holdsControls(band) && band->height > kMinGroupBandHeight;
}

// The regions of one group's header and trailer bands for the pass.
struct GroupRegions {
    // Borrowed from the report, while the two regions are owned here; a region is null when the
    // group lacks that band.
    RFGroupRecord* group;
    std::unique_ptr<RFTextRegion> header;
    std::unique_ptr<RFTextRegion> trailer;
};

class Pass {
public:
    Pass(RFTextRenderer& renderer, RFReportRecord* report)
        : renderer_(renderer), report_(report) { }

    void makeRegions()
    {
        if (report_->detail)
            detail_ = renderer_.newRegion(report_->detail);
        for (RFGroupRecord* g = report_->groups; g; g = g->next)
            groups_.push_back({g, g->header ? renderer_.newRegion(g->header) : nullptr,
                g->trailer ? renderer_.newRegion(g->trailer) : nullptr});
    }

    // The headers of `from` and every inner group.
    void headers(RFGroupRecord* from, int32_t row)
    {
        // A null `from` writes all groups. Otherwise groups are skipped until `from` is met, which
        // clears it and lets the rest through: with groups A, B, C and `from` B, A is skipped and
        // B and C are written. A `from` that is not in the list writes nothing.
        for (GroupRegions& g : groups_) {
            if (from && g.group == from)
                from = nullptr;
            if (!from && g.header && writesGroupBand(g.group->header))
                g.header->writeRows(row, 0, RF_TEXT_NO_END_ROW);
        }
    }

    void detail(int32_t row, int32_t end)
    {
        if (detail_)
            detail_->writeRows(row, 0, end);
    }

    // The trailers from the innermost group out to `to`, then the page
    // break a new-page group asks for after its trailer.
    void trailers(RFGroupRecord* to, int32_t row, int32_t end)
    {
        bool reached = false;
        // With groups A, B, C and `to` B this writes C, then B, and stops before A. `reached` is
        // set before the height test, so a group whose trailer is not written still ends the loop.
        for (auto g = groups_.rbegin(); g != groups_.rend() && !reached; ++g) {
            reached = g->group == to;
            if (g->trailer && writesGroupBand(g->group->trailer))
                g->trailer->writeRows(row, 0, RF_TEXT_NO_END_ROW);
        }
        if (!reached)
            return;  // the break names a group the report does not list
        const bool web = report_->output && (report_->output->modes & RF_OUT_WEB);
        // No break follows row `end - 1`, which would leave an empty page behind it. The detail
        // band only carries the marker row here; none of its content is asked for.
        if (!web && to->newPage && row < end - 1 && report_->detail)
            renderer_.writeBand(report_->detail, RF_TEXT_PAGE_BREAK_ROW, 0);
    }

private:
    RFTextRenderer& renderer_;
    RFReportRecord* report_;
    std::unique_ptr<RFTextRegion> detail_;
    std::vector<GroupRegions> groups_;
};

}  // namespace

void RFTextRenderDriver::run(ShStrBuf* out, int32_t closing)
{
    RFTextRenderer& r = *renderer_;
    RFReportRecord* report = report_;
    RFEvaluationRowScope current(report);
    r.beginReport(report);
    int32_t first = 0, end = 0, step = 1;
    r.getRowRange(&first, &end, &step);
    if (step < 1)
        step = 1;  // a range must move on
    r.beginDocument();

    current.Set(first);
    r.beginRow(first, 1);
    if (r.rendersBackground() && holdsControls(report->background))
        r.writeBand(report->background, first, 1);
    for (RFBandRecord* band = report->header; band; band = band->next)
        r.writeBand(band, first, 1);
    r.endRow(first, 1);

    Pass pass(r, report);
    // Called after the header bands have been written, so a renderer's newRegion can count on
    // beginReport and beginDocument having run.
    pass.makeRegions();
    // Wide enough that the last step cannot overflow.
    int64_t row = first;
    for (; row < end; row += step) {
        const auto at = static_cast<int32_t>(row);
        current.Set(at);
        r.beginRow(at, 0);
        r.prepareRow();
        const RFGroupBreakRecord* br = rfGroupBreakOfRow(report, at);
        // The first row opens every group whatever its break record says, so a range that starts
        // in the middle of a group still gets that group's headers.
        if (at == first)
            pass.headers(nullptr, at);
        else if (br && br->beginning)
            pass.headers(br->beginning, at);
        pass.detail(at, end);
        // Trailers come after the detail, so a row that both opens and closes a group yields
        // header, detail, trailer.
        if (br && br->ending)
            pass.trailers(br->ending, at, end);
        r.endRow(at, 0);
    }
    // The loop leaves `row` one step past the last row written: first 0, end 10, step 3 writes 0,
    // 3, 6 and 9 and stops at 12, so `last` is 9.
    const auto last = static_cast<int32_t>(row - step);

    current.Set(last);
    r.beginRow(last, 1);
    const int32_t rows = rfRowCount(report);
    // `row` is compared rather than `last`, so stepping past the end counts as reaching it: with
    // 10 rows, 12 passes, while a range that ended at row 5 gets no summary.
    if (row >= rows && rows > 0 && holdsControls(report->summary))
        r.writeBand(report->summary, last, closing);
    if (holdsControls(report->footer))
        r.writeBand(report->footer, last, closing);
    // Passes `first`, like the background band, although the evaluation row stays at `last`.
    if (r.rendersForeground() && holdsControls(report->foreground))
        r.writeBand(report->foreground, first, 1);
    r.endRow(last, 1);
    r.endDocument(out);
}

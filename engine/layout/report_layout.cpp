/*
 * Runs the layout pass over a report and brings what depends on it up to date. A relayout builds
 * an RFLayout on the stack, has the detail band accept it, recomputes the visible rows from the
 * new positions, and then, for a preview without a window, moves the rows to the current preview
 * page. The attribute-cache function is separate: it walks the bands and marks their controls
 * stale.
 */
#include "engine/layout/report_layout.h"

#include <algorithm>
#include <initializer_list>

#include "engine/base/output_state.h"
#include "engine/base/print_state.h"
#include "engine/base/report_record.h"
#include "engine/controls/gob.h"
#include "engine/data/row_positions.h"
#include "engine/expr/relayout_hook.h"
#include "engine/layout/layout_visitor.h"
#include "engine/layout/page_position.h"
#include "engine/layout/page_table.h"
#include "engine/model/band.h"
#include "engine/model/group.h"
#include "engine/model/report_object.h"

namespace {

void markStale(RFReportflow* object, RFBandRecord* band)
{
    // A null band or one without controls is an empty walk, so callers pass optional bands
    // unchecked; a record that has no control object yet is skipped.
    for (RFObjectRecord* r = band ? band->firstObject : nullptr; r; r = r->next)
        if (auto* gob = static_cast<RFGob*>(object->FindGob(r)))
            gob->MarkStale();
}

}  // namespace

int32_t rfLayoutReport(RFReportRecord* report, HDC dc, int32_t measureBandsFirst)
{
    if (!report || !report->object)
        return 0;
    auto* detail = static_cast<RFBand*>(report->object->Part(RF_CLAUSE_DETAIL));
    if (!detail)
        return 0;
    RFLayout layout(report, dc, measureBandsFirst);
    return detail->Accept(&layout);
}

namespace {

// A report previewed without a window shows the rows of its preview page
// (the window's own paint puts it on the page it shows).
void showPreviewPageRows(RFReportRecord* report)
{
    RFOutputState* output = report->output;
    if (report->window || !(report->stateA & RF_A_PRINT_PREVIEW) || !output)
        return;
    int32_t count = 0;
    const RFPageEntry* pages = rfPageTable(report, &count);
    if (count == 0)
        return;
    const RFPrintState* state = report->print;
    const int32_t entry = state ? std::clamp(state->pageEntry, 0, count - 1) : 0;
    // An entry can cover several pages, so the page is the entry's first plus the offset inside
    // it. An entry starting at page 4 with pageInEntry 1 gives page 5, and with a page height of
    // 1000 the position 5000.
    const int64_t page = int64_t{pages[entry].page} + (state ? std::max(state->pageInEntry, 0) : 0);
    // Only the rows: the scroll position stays the preview's.
    const int32_t scroll = report->vScrollPosition;
    const int32_t spill = output->printYOffset;
    rfPositionPrintPage(report, page * std::max(output->pageHeight, 1));
    report->vScrollPosition = scroll;
    output->printYOffset = spill;
}

}  // namespace

void rfRelayoutReport(RFReportRecord* report)
{
    if (!report)
        return;
    rfLayoutReport(report, nullptr, 1);
    // The order matters: the visible rows are derived from the heights just laid out, and the
    // preview step then replaces them where it applies.
    rfComputeVisibleRows(report);
    showPreviewPageRows(report);
}

void rfRegisterLayout() { rfSetRelayout(rfRelayoutReport); }

void rfInvalidateAttributeCaches(RFReportRecord* report)
{
    RFReportflow* object = report ? report->object : nullptr;
    if (!object)
        return;
    for (RFBandRecord* h = report->header; h; h = h->next)
        markStale(object, h);
    for (RFBandRecord* band :
        {report->detail, report->summary, report->footer, report->background, report->foreground})
        markStale(object, band);
    for (RFGroupRecord* g = report->groups; g; g = g->next) {
        markStale(object, g->header);
        markStale(object, g->trailer);
    }
}

// Page functions and rowheight().  The modes are tested in a fixed order:
// plain-text save, web generation, XSL-FO rendering, printing or preview,
// one row per page, then the screen.  Page numbers read the layout entry that
// the report's layout slot selects in each row.

#include "engine/grouping/page_numbers.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/band_record.h"
#include "engine/base/group_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/expr/column_item.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/grouping/group_breaks.h"

namespace {

// The state of a report without a window: nothing in progress, no page
// height.
const RFOutputState kNoWindow = {};

struct PageScope {
    RFReportRecord* report;
    RFTableRecord* table;
    const RFOutputState* out;
    int32_t count;  // rows of the primary buffer
    int32_t row;    // the context row

    explicit PageScope(const RFEvalContext* context)
        : report(context->report), table(rfEvalTable(context)),
          out(report && report->output ? report->output : &kNoWindow),
          count(rfTableRowCount(table)), row(context->row)
    {
    }

    bool inBuffer(int32_t index) const { return index >= 0 && index < count; }
    bool printing() const
    {
        return report && (report->stateA & (RF_A_PRINTING | RF_A_PRINT_PREVIEW)) != 0;
    }
    bool mode(uint32_t bit) const { return (out->modes & bit) != 0; }
    int32_t across() const { return out->rowsAcross >= 2 ? out->rowsAcross : 1; }
    int32_t current() const { return report ? rfShownRow(report->focus) : 0; }

    const RFLayoutEntry* entry(int32_t index) const
    {
        return inBuffer(index) ? rfTableLayoutEntryOf(table, index) : nullptr;
    }
    int32_t recordedPage(int32_t index) const
    {
        const RFLayoutEntry* e = entry(index);
        return e ? e->page : 0;
    }
    int32_t y(int32_t index) const
    {
        const RFLayoutEntry* e = entry(index);
        return e ? e->y : 0;
    }

    // The group whose breaks restart page numbering: the first group, when
    // it does.
    const RFGroupRecord* resetGroup() const
    {
        return report && report->groups && report->groups->resetPageCount ? report->groups
                                                                          : nullptr;
    }
    // The row opens the group that restarts page numbering.
    bool startsSection(int32_t index) const
    {
        const RFLayoutEntry* e = entry(index);
        const auto* opened = e ? static_cast<const RFGroupBreakRecord*>(e->groupBreak) : nullptr;
        return opened && resetGroup() && opened->beginning == resetGroup();
    }
    // The last row of the numbering section that holds `index`: the row
    // before the next one that opens a section, else the last row.
    int32_t sectionEnd(int32_t index) const
    {
        for (int32_t i = std::max(index, 0) + 1; i < count; ++i)
            if (startsSection(i))
                return i - 1;
        return count - 1;
    }
    // The page recorded for a row, counted from the start of its section
    // when the count restarts per group.
    int32_t sectionPage(int32_t index) const
    {
        const RFLayoutEntry* e = entry(index);
        return e ? (resetGroup() ? e->pageInGroup : e->page) : 0;
    }
    // Page of a row on the screen: recorded, else from its y position.
    int32_t screenPage(int32_t index) const
    {
        int32_t page = sectionPage(index);
        return page > 0 ? page : y(index) / out->pageHeight + 1;
    }
};

int32_t ceilDiv(int32_t a, int32_t b) { return b > 0 ? (a + b - 1) / b : a; }

int32_t webRowsPerPage(const PageScope& s)
{
    int32_t detail = s.report && s.report->rowsPerDetail > 0 ? s.report->rowsPerDetail : 1;
    return std::max(s.out->webRowsPerPage * detail, 1);
}

int32_t pageCount(const PageScope& s)
{
    if (s.mode(RF_OUT_TEXT_SAVE))
        return 1;
    if (s.mode(RF_OUT_WEB))
        return s.count > 0 ? ceilDiv(s.count, webRowsPerPage(s)) : 1;
    if (s.mode(RF_OUT_XSLFO))
        return s.count > 0 ? std::max(s.recordedPage(s.count - 1), 1) : 1;
    if (s.printing()) {
        int32_t pages;
        if (s.resetGroup() && s.count > 0 && s.out->pageHeight > 0)
            pages = std::max(s.sectionPage(s.sectionEnd(s.row)), 1);
        else
            pages = s.out->printLastPage + 1;
        return std::max(ceilDiv(pages, s.across()), 1);
    }
    if (s.mode(RF_OUT_ROW_PER_PAGE))
        return s.count;
    if (s.count == 0 || s.out->pageHeight <= 0)
        return 1;
    if (s.resetGroup())
        return s.screenPage(s.sectionEnd(s.row));
    int32_t last = s.recordedPage(s.count - 1);
    if (last > 0)
        return last;
    int32_t bottom = s.report->summary ? s.out->totalHeight : s.y(s.count - 1);
    return bottom / s.out->pageHeight + 1;
}

// page() before clamping.
int32_t pageOfRow(const PageScope& s)
{
    if (s.mode(RF_OUT_TEXT_SAVE))
        return 1;
    if (s.mode(RF_OUT_WEB)) {
        if (!s.inBuffer(s.row) || s.out->webRowsPerPage <= 0)
            return 1;
        return s.row / webRowsPerPage(s) + 1;
    }
    // XSL-FO rendering numbers its rows as the modes below do.
    if (s.printing()) {
        if (!s.mode(RF_OUT_PAGE_TABLE) || s.count == 0)
            return 1;
        // The sheets a row taller than the page spills onto count on from
        // the row's own page.
        const int32_t spilled = s.out->pageHeight > 0 ? s.out->printYOffset / s.out->pageHeight : 0;
        int32_t offset;
        if (s.report->detail && s.report->detail->autosize)
            offset = spilled;
        else
            offset = s.sectionPage(s.row) - 1 + spilled;
        return std::max(ceilDiv(s.out->printFirstPage + std::max(offset, 0) + 1, s.across()), 1);
    }
    if (s.mode(RF_OUT_ROW_PER_PAGE))
        return s.current() + 1;
    if (!s.inBuffer(s.row) || s.out->pageHeight <= 0)
        return 1;
    int32_t page = s.sectionPage(s.row);
    if (page > 0)
        return page;
    bool lastRow = s.row == s.count - 1 && s.current() == s.count;
    return s.y(s.row) / s.out->pageHeight + (lastRow ? 2 : 1);
}

// The absolute number of the first page of the context row's numbering
// section.
int32_t sectionFirstPage(const PageScope& s)
{
    int32_t start = s.row;
    while (start > 0 && !s.startsSection(start))
        --start;
    const RFLayoutEntry* e = s.entry(start);
    int32_t page = e ? std::max(e->page, e->pageInGroup) : 0;
    if (page <= 0)
        page = 1;
    int32_t divided = ceilDiv(page, s.across());
    return divided > 0 ? divided : 1;
}

// Pages across: the report itself, or the parent of a nested report.
int32_t pageCountAcross(const PageScope& s)
{
    if (s.mode(RF_OUT_TEXT_SAVE) || s.mode(RF_OUT_WEB) || !s.printing())
        return 1;
    if (s.out->viewWidth <= 0 || s.across() > 1 || s.report->processing == RF_PROCESSING_LABEL)
        return 1;
    // The report's width on the device the view area is measured on: the
    // printer while printing, the zoomed preview sheet while previewing.
    const int32_t width = rfUnitsToPixelsX(rfReportUnitScale(s.report), s.report->designWidth);
    return std::max(ceilDiv(width, s.out->viewWidth), 1);
}

int32_t pageAcross(const PageScope& s)
{
    if (s.mode(RF_OUT_TEXT_SAVE) || s.mode(RF_OUT_WEB) || !s.report)
        return 1;
    if (s.report->stateA & RF_A_PRINT_PREVIEW) {
        int32_t scroll = s.report->hScrollPosition[0];
        if (pageCountAcross(s) > 1 && scroll != 0 && s.out->viewWidth > 0)
            return scroll / s.out->viewWidth + 1;
        return 1;
    }
    if (s.report->stateA & RF_A_PRINTING)
        return s.out->printAcrossPage + 1;
    return 1;
}

}  // namespace

long double rfEvalPageNumber(int16_t kind, const RFEvalContext* context)
{
    PageScope s(context);
    if (!s.report)
        return 1;
    switch (kind) {
    case RFK_PAGE_ACROSS:
        return pageAcross(s);
    case RFK_PAGE_COUNT_ACROSS:
        return pageCountAcross(s);
    case RFK_PAGE_COUNT:
        return pageCount(s);
    default:
        break;
    }
    int32_t page = std::clamp(pageOfRow(s), 1, std::max(pageCount(s), 1));
    if (kind == RFK_PAGE_ABS && s.inBuffer(s.row))
        page += sectionFirstPage(s) - 1;
    return page;
}

long double rfEvalRowHeight(const RFEvalContext* context)
{
    PageScope s(context);
    if (!s.report || !s.inBuffer(s.row))
        return RF_NULL_NUMBER;
    const RFLayoutEntry* e = s.entry(s.row);
    if (e && (e->flag & RF_LAYOUT_FIXED_HEIGHT))
        return e->ownHeight;
    const RFBandRecord* detail = s.report->detail;
    if (!detail || !detail->autosize)
        return detail ? detail->height : 0;
    if (s.mode(RF_OUT_LAYOUT))
        return 0;
    int32_t pixels = e ? e->height : 0;
    if (s.out->zoomBase != 0) {
        int32_t percent = s.out->zoomPercent ? s.out->zoomPercent : 100;
        pixels = static_cast<int32_t>(static_cast<int64_t>(pixels) * percent /
            std::abs(static_cast<int32_t>(s.out->zoomBase)));
    }
    // Rows laid out at screen resolution convert as on the screen even while
    // printing; rows laid out for the printer convert at its resolution.
    RFUnitScale scale;
    scale.units = s.report->units;
    scale.screenX = s.report->logPixelsX;
    scale.screenY = s.report->logPixelsY;
    scale.printerX = s.out->printerDpiX;
    scale.printerY = s.out->printerDpiY;
    scale.printing = s.mode(RF_OUT_PRINTER_LAYOUT);
    return rfPixelsToUnitsY(scale, pixels);
}

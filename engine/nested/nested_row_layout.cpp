#include "engine/nested/nested_row_layout.h"

#include <algorithm>

#include "engine/base/control_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/gob.h"
#include "engine/data/table_rows.h"
#include "engine/layout/nested_link.h"
#include "engine/layout/report_layout.h"
#include "engine/model/report_object.h"
#include "engine/nested/nested_report.h"
#include "engine/nested/nested_store.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr uint32_t kOutputModes = RF_A_PRINT_PREVIEW | RF_A_PRINTING;

RFGob* gobOf(RFReportRecord* report, RFObjectRecord* control)
{
    return report->object ? static_cast<RFGob*>(report->object->FindGob(control)) : nullptr;
}

// The y of the control in its band on the row, in pixels.
int32_t controlTop(RFReportRecord* parent, RFObjectRecord* control, int32_t row)
{
    RFGob* gob = gobOf(parent, control);
    return gob ? rfCellPixels(parent, gob->YCell(), row) : 0;
}

// Tells the parent's pass that the row must move to the next page (the
// pass clears the mark after each control it measures).
void keepWhole(RFReportRecord* parent, bool brokeOver)
{
    if (RFNestedLink* link = rfNestedLinkOf(parent);
        link && brokeOver && !rfNoPageBreakForNestedReport())
        link->flags |= RF_LINK_OVERFLOW;
}

bool layingOut(const RFReportRecord* report)
{
    return report->output && (report->output->modes & RF_OUT_LAYOUT);
}

}  // namespace

int32_t rfNestedLayoutRow(RFReportRecord* parent, RFObjectRecord* control, int32_t row, HDC dc)
{
    if (!RFNestedReport::CreateChild(parent, control, row))
        return -1;
    RFNestedInstance* instance = rfNestedInstanceForRow(parent, control, row);
    const RFNestedLink* parentLink = rfNestedLinkOf(parent);
    const int32_t at = parentLink ? parentLink->yOnPage : 0;
    const int32_t running = parentLink ? parentLink->runningY : 0;
    // The parent's pass measures on its own device (the printer in print
    // preview and printing); the child is laid out on the same one.
    if (parentLink && (parentLink->flags & RF_LINK_HAS_DC) && parentLink->measureDC)
        dc = parentLink->measureDC;
    const uint32_t modes = parent->stateA & kOutputModes;
    if (instance && instance->laidOut && instance->laidOutAt == at &&
        instance->laidOutRunning == running && instance->laidOutDc == dc &&
        instance->laidOutModes == modes) {
        keepWhole(parent, instance->brokeOver);
        return instance->height;
    }
    RFNestedReport handle(true);
    RFReportRecord* child = handle.Open(parent, control, row);
    if (!child || !child->output)
        return 0;
    RFNestedLink* link = rfNestedLinkOf(child);
    link->start = controlTop(parent, control, row);
    link->top = rfNestedRoot(parent);
    link->height = 0;
    rfNestedInheritMetrics(parent, child);
    // A parent laid out for print preview measures in printing mode; the
    // child is laid out for the preview as the parent is, so that its rows
    // stand where the preview shows them.
    if (parentLink && (parentLink->flags & RF_LINK_PREVIEW)) {
        child->stateA = (child->stateA & ~kOutputModes) | RF_A_PRINT_PREVIEW;
        rfInvalidateAttributeCaches(child);
    }
    // A new layout makes a new page table.
    if (child->output->pages)
        memFree(child->context, child->output->pages);
    child->output->pages = nullptr;
    child->output->pageCapacity = 0;
    // The child's pages are the parent's: the page the parent's print
    // state measured, and the detail area the parent's pass gives a page.
    RFPrintState* ownPrint = child->print;
    child->print = parent->print;
    if (parent->output && parent->output->pageHeight > 0)
        child->output->detailAreaHeight = parent->output->pageHeight;
    rfLayoutReport(child, dc, 1);
    child->print = ownPrint;
    const int32_t height = link->height > 0 ? link->height : 0;
    // A child that fits on a page but was broken over two starts on the
    // next page whole.
    const int32_t page = parent->output ? parent->output->pageHeight : 0;
    const bool brokeOver =
        child->output->pages && child->output->lastPageEntry > 0 && page > 0 && height <= page;
    keepWhole(parent, brokeOver);
    if (instance) {
        instance->brokeOver = brokeOver;
        instance->height = height;
        instance->laidOut = true;
        instance->laidOutAt = at;
        instance->laidOutRunning = running;
        instance->laidOutDc = dc;
        instance->laidOutModes = modes;
    }
    return height;
}

int32_t rfNestedRowHeight(RFReportRecord* parent, RFObjectRecord* control, int32_t row, HDC dc)
{
    if (layingOut(parent))
        return std::max(rfNestedLayoutRow(parent, control, row, dc), 0);
    if (const RFNestedInstance* instance = rfNestedInstanceForRow(parent, control, row);
        instance && instance->laidOut)
        return instance->height;
    RFGob* gob = gobOf(parent, control);
    return gob ? rfCellPixels(parent, gob->HeightCell(), row) : 0;
}

bool rfNestedHasEarlierSibling(RFReportRecord* top, RFReportRecord* child)
{
    const RFNestedLink* link = rfNestedLinkOf(child);
    RFNestedStore* store = rfNestedStoreOf(top, false);
    if (!link || !link->control || !store)
        return false;
    const int32_t depth = rfNestedDepth(child, 0);
    const RFBandRecord* band = link->control->band;
    const int32_t y = controlTop(link->parent, link->control, link->parentRow);
    for (const auto& entry : store->Controls()) {
        if (entry->control == link->control || !entry->child || entry->depth != depth ||
            entry->control->band != band)
            continue;
        if (controlTop(top, entry->control, link->parentRow) < y)
            return true;
    }
    return false;
}

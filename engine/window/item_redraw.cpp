#include "engine/window/item_redraw.h"

#include <initializer_list>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/output_state.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/dependencies.h"
#include "engine/controls/graph_cache.h"
#include "engine/data/row_positions.h"
#include "engine/window/row_hit_tests.h"
#include "engine/window/row_indicator.h"
#include "platform/window/paint.h"

namespace {

bool drawn(const RFReportRecord* report)
{
    return report && report->window && report->output && !(report->stateB & RF_B_REDRAW_OFF) &&
        report->output->firstVisibleRow >= 0;
}

// A band the report window shows at one place: the header bands, the
// footer, the background and the foreground band.
bool fixedBand(const RFReportRecord* report, const RFBandRecord* band)
{
    if (!band)
        return false;
    if (band == report->footer || band == report->background || band == report->foreground)
        return true;
    for (const RFBandRecord* b = report->header; b; b = b->next)
        if (b == band)
            return true;
    return false;
}

void invalidate(RFReportRecord* report, const RECT& rect)
{
    if (rect.right > rect.left && rect.bottom > rect.top)
        rfInvalidateReport(report, &rect, TRUE);
}

// The control in one visible row, in each pane.
void redrawInRow(RFReportRecord* report, RFObjectRecord* control, int32_t row)
{
    const int32_t panes = report->hSplit > 0 ? 2 : 1;
    // Rows side by side show through copies of the detail controls, one per
    // place in the line: the row's line is drawn again.
    const bool sideBySide = control->band == report->detail &&
        (report->rowsPerDetail > 1 || report->processing == RF_PROCESSING_LABEL);
    for (int32_t pane = 0; pane < panes; ++pane) {
        RECT rect{};
        if (sideBySide ? rfGetRowRect(report, &rect, row)
                       : rfGetControlRect(report, &rect, row, control, pane))
            invalidate(report, rect);
        if (sideBySide)
            break;
    }
}

}  // namespace

void rfRedrawObjectRow(RFReportRecord* report, RFObjectRecord* control, int32_t row)
{
    // A graph drops the data it was built from; the next paint builds it.
    rfGraphResetData(report, control, nullptr);
    if (!drawn(report) || !control)
        return;
    if (report->stateA & RF_A_PRINT_PREVIEW) {
        rfInvalidateReport(report, nullptr, TRUE);
        return;
    }
    if (control->band != report->detail && !fixedBand(report, control->band)) {
        if (report->detail)
            invalidate(report, report->detail->area);
        return;
    }
    if (control->band != report->detail) {
        // A band at a fixed place shows the control once, evaluated for the
        // row (the first visible one for all rows).
        redrawInRow(report, control, row < 0 ? report->output->firstVisibleRow : row);
        return;
    }
    const RFOutputState* output = report->output;
    const int32_t last = row < 0 ? output->lastVisibleRow : row;
    for (int32_t r = row < 0 ? output->firstVisibleRow : row; r <= last; ++r)
        redrawInRow(report, control, r);
}

void rfRedrawColumn(RFReportRecord* report, int32_t column, bool update)
{
    if (!drawn(report))
        return;
    RFColumnDef* def = rfTableColumn(report->table, column);
    rfRedrawObjectRow(report, def ? static_cast<RFObjectRecord*>(def->controls) : nullptr, -1);
    if (update)
        rfUpdateReport(report);
}

void rfRedrawChangedItem(RFReportRecord* report, int32_t row, int32_t column)
{
    // Every graph shows the rows' data, drawn or not.
    rfGraphResetAll(report);
    if (!drawn(report) || !report->table)
        return;
    const RFColumnDef* def = rfTableColumn(report->table, column);
    if (!def)
        return;
    rfRedrawObjectRow(report, static_cast<RFObjectRecord*>(def->controls), row);
    RFDepEntry** dependents = rfDepColumnList(report, column);
    for (RFDepEntry* e = dependents ? *dependents : nullptr; e; e = e->next)
        rfRedrawObjectRow(report, e->control, (e->flags & RF_DEP_OTHER_ROWS) ? -1 : row);
    if (const RFDepLists* lists = rfDepLists(report))
        for (RFDepEntry* e = lists->data; e; e = e->next)
            rfRedrawObjectRow(report, e->control, -1);
    if (rfRowIndicatorShown(report)) {
        for (int32_t r : {row, row + 1}) {
            RECT rect{};
            if (rfGetRowRect(report, &rect, r))
                invalidate(report, rect);
        }
    }
}

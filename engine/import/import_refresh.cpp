// Bringing a report up to date after an import.

#include "engine/import/import_refresh.h"

#include "engine/base/band_record.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/graph_cache.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/relayout_hook.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/grouping/group_breaks.h"
#include "engine/model/report_object.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

void rfRefreshAfterImport(RFReportRecord* report, bool query)
{
    if (!report || !report->table)
        return;
    if (!query) {
        rfAggrRefreshAll(report);
        // Graphs show the new rows from their next paint on.
        rfGraphResetAll(report);
        if (report->groups) {
            rfAggrRecalcAllNow(report);
            rfGroupsRebuild(report);
        }
        // Group breaks (rebuilt above, they replace what the rows' layout
        // points at), autosized rows, preview pages and nested reports take
        // the new rows only through a new layout, made before the scroll
        // bars follow.
        const bool autosized = report->detail && report->detail->autosize;
        if (report->groups || autosized || (report->stateA & RF_A_PRINT_PREVIEW) ||
            (report->stateB & RF_B_NESTED))
            rfRelayout(report);
    }
    RFReportflow* object = report->object;
    const HWND window = report->window && IsWindow(report->window) ? report->window : nullptr;
    RFViewService* view = object ? object->ViewService() : nullptr;
    if (view && window)
        view->LayoutScrollBars(0);
    if (window)
        rfRepaintReport(report, TRUE);
}

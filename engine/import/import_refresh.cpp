// Bringing a report up to date after an import.

#include "engine/import/import_refresh.h"

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/group_breaks.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/aggregate_scopes.h"
#include "engine/model/report_object.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

void rfRefreshAfterImport(RFReportRecord* report, bool hadNoRows, bool query)
{
    if (!report || !report->table)
        return;
    if (!query) {
        rfAggrRefreshAll(report);
        if (report->groups) {
            rfAggrRecalcAllNow(report);
            rfGroupsRebuild(report);
        }
    }
    RFReportflow* object = report->object;
    const HWND window = report->window && IsWindow(report->window) ? report->window : nullptr;
    if (object && window)
        object->LayoutScrollBars(0);
    if (window)
        InvalidateRect(window, nullptr, TRUE);
    const RFDataBuffer* primary = report->table->primary;
    if (object && hadNoRows && primary && primary->Count() > 0)
        object->EditPlace(0, 1, 0, 0, -1);
    if (window)
        UpdateWindow(window);
}

/*
 * Finds the column's first control and invalidates its rectangle for each visible row and pane,
 * leaving the painting to the window's next update.
 */
#include "engine/window/column_redraw.h"

#include "engine/base/control_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/window/row_hit_tests.h"
#include "platform/window/paint.h"

void rfRedrawColumn(RFReportRecord* report, int32_t column, bool update)
{
    const RFOutputState* output = report ? report->output : nullptr;
    // A negative first visible row means that no rows are shown.
    if (!output || !report->window || (report->stateB & RF_B_REDRAW_OFF) ||
        output->firstVisibleRow < 0)
        return;
    RFColumnDef* def = rfTableColumn(report->table, column);
    auto* control = def ? static_cast<RFObjectRecord*>(def->controls) : nullptr;
    if (!control)
        return;
    if (control->band != report->detail) {
        InvalidateRect(report->window, nullptr, TRUE);
    } else {
        // Pane 1 exists only while the view is split.
        const int32_t panes = report->hSplit > 0 ? 2 : 1;
        for (int32_t row = output->firstVisibleRow; row <= output->lastVisibleRow; ++row) {
            for (int32_t pane = 0; pane < panes; ++pane) {
                RECT rect{};
                if (rfGetObjectRect(report, &rect, row, control, pane))
                    InvalidateRect(report->window, &rect, TRUE);
            }
        }
    }
    // UpdateWindow paints the invalid area before returning; otherwise it waits for the next paint
    // message.
    if (update)
        UpdateWindow(report->window);
}

#include "engine/api/detail_heights.h"

#include "engine/api/control_results.h"
#include "engine/base/band_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/layout/report_layout.h"
#include "engine/model/report_object.h"
#include "platform/window/paint.h"

int32_t rfCtlSetDetailHeight(RFReportRecord* report, int32_t first, int32_t last, int32_t height)
{
    const RFBandRecord* detail = report->detail;
    if (!detail || detail->autosize || height < 0)
        return RF_CTL_UNUSABLE;
    const RFTableRecord* table = report->table;
    const int32_t rows = table && table->primary ? table->primary->Count() : 0;
    if (first < 1 || last < first || last > rows)
        return RF_CTL_BAD_ROW;
    const RFUnitScale scale = rfReportUnitScale(report);
    for (int32_t row = first - 1; row < last; ++row) {
        if (RFLayoutEntry* entry = rfLayoutEntryOf(report, row)) {
            entry->flag |= RF_LAYOUT_FIXED_HEIGHT;
            entry->ownHeight = height;
            entry->height = rfUnitsToPixelsY(scale, height);
        }
    }
    report->stateB |= RF_B_OWN_ROW_HEIGHTS;
    rfLayoutReport(report, nullptr, 0);
    if (report->object)
        report->object->LayoutScrollBars(0);
    rfComputeVisibleRows(report);
    if (report->window)
        InvalidateRect(report->window, nullptr, TRUE);
    return 0;
}

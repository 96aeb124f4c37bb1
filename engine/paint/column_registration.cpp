#include "engine/paint/column_registration.h"

#include "engine/base/column_record.h"
#include "engine/base/table_record.h"
#include "engine/model/report_object.h"
#include "engine/model/tab_order.h"

void rfSetupColumnPositions(RFReportflow* report)
{
    RFReportRecord* record = report->Record();
    RFTableRecord* table = record->table;
    rfBuildTabOrder(record);
    if (!table || !table->tabOrder)
        return;
    for (int32_t i = 1; i <= table->tabEntries; ++i) {
        RFObjectRecord* r = table->tabOrder[i];
        const uint32_t style = rfColumnStyleBit(rfColumnRecord(r)->style);
        report->EditCreateWindow(r, style);
        if (style == RF_STYLE_INKEDIT)
            report->InkEditCreateWindow(r, style);
    }
}

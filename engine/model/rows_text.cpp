// "reportflow.data": every row of the primary buffer as text, one line a
// row and a tab between items.

#include <string>

#include "engine/base/table_record.h"
#include "engine/data/item_text.h"
#include "engine/data/row_buffer.h"
#include "engine/model/report_object.h"
#include "engine/model/request_dispatch.h"

int16_t rfDescribeRowsText(RFParseContext* ctx)
{
    RFReportRecord* r = ctx->record;
    const RFTableRecord* t = r->table;
    int32_t rows = t && t->primary ? t->primary->Count() : 0;
    int16_t savedRow = r->runtimeRow;
    r->runtimeRow = -1;
    std::u16string text;
    for (int32_t row = 0; row < rows; ++row) {
        if (row)
            text += u"\r\n";
        bool first = true;
        for (int32_t c = 1; c < t->columnSlots; ++c) {
            const RFColumnDef& def = t->columns[c];
            if (def.type == RF_TYPE_BLOB || (def.flags & RF_COL_DROPPED))
                continue;
            if (!first)
                text += u'\t';
            first = false;
            // The report's default display formats; the column control's
            // own format is not applied.
            if (WCHAR* item = rfGetItemText(r, row, c, nullptr)) {
                text += item;
                memFree(r->context, item);
            }
        }
    }
    r->runtimeRow = savedRow;
    RFObject::DescribeText(ctx, text.c_str());
    return 0;
}

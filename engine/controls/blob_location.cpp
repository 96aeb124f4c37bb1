#include "engine/controls/blob_location.h"

#include <utility>

#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/model/definition_object.h"

RFColumnDef* rfGobBlobColumn(RFReportRecord* report, int32_t id)
{
    RFColumnDef* column = report ? rfTableColumn(report->table, id) : nullptr;
    return column && (column->type == RF_TYPE_BLOB || column->type == RF_TYPE_BLOBCELL) ? column
                                                                                        : nullptr;
}

int rfGobParseBlobId(RFParseContext* ctx, int16_t* id)
{
    int32_t value = 0;
    if (rfParseLong(ctx, &value) != 0)
        return 1;
    *id = static_cast<int16_t>(value);
    return value == *id ? 0 : 1;
}

void rfGobBindBlobColumn(RFReportRecord* report, RFObjectRecord* record, int16_t id)
{
    if (RFColumnDef* column = rfGobBlobColumn(report, id))
        column->controls = record;
}

void rfGobUnbindBlobColumn(RFReportRecord* report, RFObjectRecord* record, int16_t id)
{
    RFColumnDef* column = rfGobBlobColumn(report, id);
    if (column && column->controls == record)
        column->controls = nullptr;
}

bool rfGobReplaceText(RFParseContext* ctx, WCHAR*& slot, WCHAR* text)
{
    if (!text)
        return false;
    if (slot)
        memFree(ctx->record->context, slot);
    slot = text;
    return true;
}

void rfGobDescribeEscaped(RFParseContext* ctx, const WCHAR* text)
{
    WCHAR* escaped = RFObject::EscapeText(ctx, text ? text : u"");
    RFObject::DescribeText(ctx, escaped);
    memFree(ctx->context, escaped);
}

void rfGobWriteBlobLocation(RFParseContext* ctx, const WCHAR* table, const WCHAR* keyClause)
{
    for (const auto& [text, name] :
        {std::pair{table, u"table=\""}, std::pair{keyClause, u"keyclause=\""}}) {
        WCHAR* escaped = RFObject::EscapeText(ctx, text ? text : u"");
        rfContextAppend(ctx, name);
        rfContextAppend(ctx, escaped);
        rfContextAppend(ctx, u"\" ");
        memFree(ctx->context, escaped);
    }
}

void rfGobFreeBlobLocation(RFParseContext* ctx, WCHAR** table, WCHAR** keyClause)
{
    for (WCHAR** text : {table, keyClause}) {
        if (*text)
            memFree(ctx->record->context, *text);
        *text = nullptr;
    }
}

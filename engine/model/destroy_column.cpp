// DESTROY COLUMN: a column leaves the table section for good.  Its entry
// stays (columns keep their numbers) but is cleared and marked dropped, its
// control goes, and its items leave every row.

#include "engine/model/destroy_column.h"

#include <cstring>

#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/token_readers.h"
#include "engine/data/row_buffer.h"
#include "engine/data/value_list.h"
#include "engine/expr/expr_symbols.h"
#include "engine/expr/report_expressions.h"
#include "engine/model/definition_classes.h"
#include "engine/model/report_object.h"
#include "engine/model/request_dispatch.h"
#include "engine/model/table_section.h"
#include "engine/model/value_cells.h"

namespace {

// The column the statement names after "column": a name or "#n".  0 when
// it names no live column (the statement then changes nothing).
int32_t namedColumn(RFParseContext* ctx)
{
    RFLexer* lx = ctx->lexer;
    if (RFToken* name = rfLexGetToken(lx, TK_NAME)) {
        WCHAR path[kRFPathChars + 1];
        rfPathOfToken(name, path);
        rfTokenRelease(lx->context, name);
        const RFExprColumnEntry* entry = rfExprFindColumn(rfReportSymbols(ctx->record), path);
        return entry ? entry->number : 0;
    }
    if (RFToken* number = rfLexGetToken(lx, TK_NUMBERREF)) {
        int32_t n = 0;
        for (const WCHAR* d = number->text(); *d >= u'0' && *d <= u'9' && n < 100000; ++d)
            n = n * 10 + (*d - u'0');
        rfTokenRelease(lx->context, number);
        return n;
    }
    return 0;
}

void freeColumnItems(RFParseContext* ctx, RFDataBuffer* buffer, int32_t column)
{
    for (int32_t row = 0; buffer && row < buffer->Count(); ++row)
        rfFreeColumnItem(ctx, buffer, row, column);
}

}  // namespace

void rfFreeColumnItem(RFParseContext*, RFDataBuffer* buffer, int32_t row, int32_t column)
{
    buffer->DropOriginal(row, column);
    buffer->FreeItem(row, column);
}

int16_t rfDestroyColumn(RFReportflow* report, RFParseContext* ctx)
{
    RFReportRecord* record = report->Record();
    RFTableRecord* table = record->table;
    if (record->processing == RF_PROCESSING_CROSSTAB || !table)
        return 0;
    const int32_t n = namedColumn(ctx);
    RFColumnDef* def = rfTableColumn(table, n);
    if (!def || (def->flags & RF_COL_DROPPED))
        return 0;

    if (auto* control = static_cast<RFObjectRecord*>(def->controls); control && control->name) {
        RFNamedObject* named = report->FindNamed(control->name);
        RFDestroyObject destroy = rfDestroyObjectHandler();
        if (named && named->record == control && destroy)
            destroy(report, ctx, named);
    }
    def->controls = nullptr;

    // The code table built from the values text goes with it.
    MemContext* mc = record->context;
    rfValueListFree(mc, static_cast<RFValueList*>(def->codeTable));
    rfColumnDefFreeParts(mc, def);

    freeColumnItems(ctx, table->deleteBuffer, n);
    freeColumnItems(ctx, table->filterBuffer, n);
    freeColumnItems(ctx, table->primary, n);
    for (int32_t row = 0; row < table->heldRowCount; ++row) {
        RFRowRecord* held = table->heldRows ? table->heldRows[row] : nullptr;
        if (held && held->item(n)) {
            memFree(mc, held->item(n));
            held->setItem(n, nullptr);
        }
    }

    std::memset(def, 0, sizeof *def);
    def->flags = RF_COL_DROPPED;
    ++table->droppedCount;

    // The symbols no longer know the column's name.
    if (record->symbols) {
        rfExprSymbolsFree(record->symbols);
        record->symbols = nullptr;
    }
    if (ctx->symbols)
        ctx->symbols = rfReportSymbols(record);
    return 0;
}

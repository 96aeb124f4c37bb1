// Changes to the table section as a whole: the verb TABLE, which replaces
// the section by a new "table(" clause, and the creation of a further
// column.

#include <cstring>
#include <vector>

#include "engine/base/parse_context.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/expr_symbols.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/report_expressions.h"
#include "engine/model/definition_classes.h"
#include "engine/model/group.h"
#include "engine/model/report_object.h"
#include "engine/model/select_services.h"
#include "engine/model/table_section.h"
#include "engine/model/value_cells.h"
#include "platform/base/wide_string.h"
#include "platform/window/paint.h"

namespace {

// The report's expression symbols follow the columns: they are made again,
// and the context takes the new ones.
void refreshSymbols(RFParseContext* ctx) { ctx->symbols = rfExprBuildSymbols(ctx->record); }

// Hands what belongs to the columns' users over from the previous record:
// a new column takes the bound controls of the old column of the same name
// (compared without case).  Answers, per old column number, the number of
// its successor (0 for a column that has none).
std::vector<int32_t> carryColumns(RFTableRecord* previous, RFTableRecord* table)
{
    std::vector<int32_t> successor(static_cast<size_t>(previous->columnSlots), 0);
    for (int32_t n = 1; n < table->columnSlots; ++n) {
        RFColumnDef& def = table->columns[n];
        if (!def.name)
            continue;
        for (int32_t o = 1; o < previous->columnSlots; ++o) {
            RFColumnDef& old = previous->columns[o];
            if (old.name && !(old.flags & RF_COL_DROPPED) && !successor[static_cast<size_t>(o)] &&
                crt::_wcsicmp(old.name, def.name) == 0) {
                def.controls = old.controls;
                old.controls = nullptr;
                successor[static_cast<size_t>(o)] = n;
                break;
            }
        }
    }
    return successor;
}

void freeParsedColumn(MemContext* mc, RFColumnDef* def)
{
    // Fresh from the reader, the validation fields still hold their texts.
    void* texts[] = {def->name, def->dbName, def->dbAlias, def->computeText, def->initial,
        def->values, def->validation, def->validationMsg};
    for (void* text : texts)
        if (text)
            memFree(mc, text);
    memFree(mc, def);
}

bool nameTaken(RFReportRecord* record, const WCHAR* name)
{
    RFExprSymbols* symbols = rfReportSymbols(record);
    if (!symbols || !name)
        return false;
    size_t n = crt::wcslen(name);
    auto* lower = static_cast<WCHAR*>(memAlloc(record->context, (n + 1) * sizeof(WCHAR), nullptr));
    if (!lower)
        return true;
    std::memcpy(lower, name, (n + 1) * sizeof(WCHAR));
    CharLowerW(lower);
    bool taken = rfExprFindColumn(symbols, lower) != nullptr;
    memFree(record->context, lower);
    return taken;
}

// Room for one more column: the column array and every row grow by one.
int32_t appendColumnSlot(RFReportRecord* record, RFTableRecord* table)
{
    MemContext* mc = record->context;
    const int32_t slot = table->columnSlots;
    if (slot >= RF_MAX_COLUMNS + 1)
        return 0;
    auto* columns = static_cast<RFColumnDef*>(memRealloc(
        mc, table->columns, sizeof(RFColumnDef) * static_cast<size_t>(slot + 1), nullptr));
    if (!columns)
        return 0;
    table->columns = columns;
    std::memset(&columns[slot], 0, sizeof(RFColumnDef));
    // A row that gained its word before memory ran out only carries a null
    // item more than its table knows of.
    RFDataBuffer* buffers[] = {table->primary, table->deleteBuffer, table->filterBuffer};
    for (RFDataBuffer* buffer : buffers)
        if (buffer && !rfRowsAddColumn(record, buffer->Rows(), buffer->Count(), slot))
            return 0;
    // The rows of a "data(" clause still waiting for the primary buffer.
    if (!rfRowsAddColumn(record, table->heldRows, table->heldRowCount, slot))
        return 0;
    ++table->columnSlots;
    ++table->createdSlots;
    return slot;
}

// The break keys hold column numbers of the previous columns: each is
// compiled again from its text ("#n" for a key given as a number); a key
// that no longer compiles becomes an empty cell holding its text.
void recompileGroupKeys(RFParseContext* ctx)
{
    RFReportRecord* record = ctx->record;
    for (RFGroupRecord* g = record->groups; g; g = g->next) {
        for (int16_t k = 0; k < g->keyCount; ++k) {
            RFValueCell*& key = g->keys[k];
            if (!key || !key->source)
                continue;
            RFValueCell* again = rfCompileText(record, key->source, RF_KIND_ANY);
            if (!again)
                again = rfNewEmptyCell(ctx, RF_KIND_ANY, key->source);
            if (!again)
                continue;
            rfExprFree(record->context, key);
            key = again;
        }
    }
}

}  // namespace

int rfTableAddColumn(RFParseContext* ctx)
{
    RFReportRecord* record = ctx->record;
    RFTableRecord* table = record->table;
    if (!table)
        return 1;
    RFColumnDef* def = rfParseColumnBody(ctx);
    if (!def)
        return 1;
    if (nameTaken(record, def->name)) {
        freeParsedColumn(record->context, def);
        return 1;
    }
    int32_t slot = 0;
    for (int32_t n = 1; n < table->columnSlots && !slot; ++n)
        if (table->columns[n].flags & RF_COL_DROPPED)
            slot = n;
    if (slot) {
        rfColumnDefFreeParts(record->context, &table->columns[slot]);
        --table->droppedCount;
    } else if (!(slot = appendColumnSlot(record, table))) {
        freeParsedColumn(record->context, def);
        return 1;
    }
    RFColumnDef& column = table->columns[slot];
    column = *def;
    memFree(record->context, def);
    // The number given as "id" is kept; a definition without one takes its
    // position.
    if (column.number == 0)
        column.number = slot;
    refreshSymbols(ctx);
    rfTableSettleColumn(ctx, table, column);
    rfRunCompileStep(RF_STEP_COMPUTED_TYPES, ctx);
    return 0;
}

int16_t RFTable::ModifyTable(RFParseContext* ctx)
{
    RFReportRecord* record = ctx->record;
    RFLexer* lx = ctx->lexer;
    RFTableRecord* current = record->table;
    if (!current || !rfLexSkipToken(lx, TK_LPAREN))
        return 1;
    RFTableRecord* previous = nullptr;
    if (rfParseTableSection(ctx, &previous) != 0) {
        current->parseState = -1;
        refreshSymbols(ctx);
        return 1;
    }
    RFTableRecord* table = record->table;
    if (!rfLexSkipToken(lx, TK_RPAREN)) {
        rfTableRecordFree(record->context, table);
        record->table = previous;
        refreshSymbols(ctx);
        return 1;
    }
    table->report = record;
    table->object = this;
    // Query mode is left for the change; the criteria of the columns that
    // keep their names go with them.
    const RFSelectServices* services = rfSelectServices();
    bool wasQueryMode = false;
    if (services && previous->queryState) {
        record->table = previous;
        wasQueryMode = services->tableLeave(record);
        record->table = table;
    }
    std::vector<int32_t> successor = carryColumns(previous, table);
    if (services)
        services->tableCarry(record, previous, successor.data());
    // The data source's transaction and the statement's run-time words go
    // with the section.
    table->transaction = previous->transaction;
    previous->transaction = nullptr;
    table->connection = previous->connection;
    previous->connection = {};
    std::memcpy(table->statementWords, previous->statementWords, sizeof table->statementWords);
    std::memset(previous->statementWords, 0, sizeof previous->statementWords);
    // The previous record is freed as the table section, so that whatever
    // it frees finds it in place.
    record->table = previous;
    previous->object = nullptr;
    rfTableRecordFree(record->context, previous);
    record->table = table;

    refreshSymbols(ctx);
    rfRunCompileStep(RF_STEP_COMPUTED_TYPES, ctx);
    recompileGroupKeys(ctx);
    if (RFRebindControls rebind = rfRebindControlsHandler(); rebind && record->object)
        rebind(record->object, ctx, successor);
    table->tabCount = 0;
    table->tabEntries = 0;
    MakeStrategy();
    if (record->object) {
        record->object->FreeNameTables();
        record->object->ResetRuntime();
    }
    if (wasQueryMode)
        services->toggleQueryMode(record, 0);
    // The new section's rows are put in order after the request.
    ctx->dataReload = 1;
    if (record->window)
        rfInvalidateReport(record, nullptr, TRUE);
    return 0;
}

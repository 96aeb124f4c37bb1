// Freeing a table record, and the sort keys of the table section.

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/data/row_buffer.h"
#include "engine/data/typed_values.h"
#include "engine/expr/expr_tree.h"
#include "engine/model/table_section.h"
#include "engine/model/value_cells.h"
#include "platform/base/wide_string.h"

namespace {

// Builds the sort keys of a table from text, and tears down a table record with what hangs from
// it. rfParseSortSpec splits the text into keys, compiles them into cells and returns a block that
// rfTableFreeSort releases. rfTableRecordFree walks from the buffers and held rows through texts
// and lists to the columns, and frees the record itself last. The small helpers skip null, so a
// partly filled record can be passed in. Children go before the array or struct that points to
// them, since the pointers are read from it.
void freeText(MemContext* mc, WCHAR* text)
{
    if (text)
        memFree(mc, text);
}

// A cell goes through rfExprFree rather than memFree because it is an expression, not a plain
// block.
void freeCell(MemContext* mc, RFValueCell* cell)
{
    if (cell)
        rfExprFree(mc, cell);
}

// Frees the three parts of each argument, then the array, then the list; a method without
// arguments passes null.
void freeArgs(MemContext* mc, RFProcUpdateArgList* list)
{
    if (!list)
        return;
    for (int16_t i = 0; i < list->count; ++i) {
        freeText(mc, list->args[i].columnName);
        freeText(mc, list->args[i].paramName);
        freeCell(mc, list->args[i].expression);
    }
    if (list->args)
        memFree(mc, list->args);
    memFree(mc, list);
}

void freeMethod(MemContext* mc, RFUpdateMethod* method)
{
    if (!method)
        return;
    freeText(mc, method->name);
    freeArgs(mc, method->arguments);
    memFree(mc, method);
}

bool isBlank(WCHAR c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

void rfTableFreeSort(MemContext* mc, RFSortSpec* sort)
{
    if (!sort)
        return;
    for (int16_t i = 0; i < sort->count; ++i)
        freeCell(mc, sort->keys[i].cell);
    if (sort->keys)
        memFree(mc, sort->keys);
    memFree(mc, sort);
}

// Works in two passes: the text is split into keys first, so the array can be allocated once at
// its final size. For "f(a, b) D, 'x,y'" the result is f(a, b) descending and 'x,y' ascending. The
// caller owns the result and releases it with rfTableFreeSort.
RFSortSpec* rfParseSortSpec(RFParseContext* ctx, const WCHAR* text)
{
    // Keys are separated by commas outside quotes and parentheses; each may
    // end in the word A or D (ascending when neither is given).
    struct Key {
        std::u16string text;
        uint8_t descending;
    };
    std::vector<Key> keys;
    auto finish = [&keys](std::u16string k) {
        size_t b = 0;
        while (b < k.size() && isBlank(k[b]))
            ++b;
        size_t e = k.size();
        while (e > b && isBlank(k[e - 1]))
            --e;
        k = k.substr(b, e - b);
        // Empty pieces are dropped, so "a,,b" gives two keys.
        if (k.empty())
            return;
        uint8_t descending = 0;
        size_t space = k.find_last_of(u" \t");
        // True when exactly one character follows the last space or tab. In "salary D" the space
        // is at 6 and the size is 8, so D is split off; "price AD" stays whole, and so does a lone
        // "D", which has no blank before it.
        if (space != std::u16string::npos && space + 2 == k.size()) {
            WCHAR d = k.back();
            if (d == u'A' || d == u'a' || d == u'D' || d == u'd') {
                descending = d == u'D' || d == u'd';
                k.resize(space);
                // The cut falls at the last blank, so further blanks before it, as in "a  D",
                // still have to go.
                while (!k.empty() && isBlank(k.back()))
                    k.pop_back();
            }
        }
        keys.push_back(Key{k, descending});
    };
    std::u16string current;
    int depth = 0;
    WCHAR quote = 0;
    for (const WCHAR* p = text; *p; ++p) {
        WCHAR c = *p;
        if (quote) {
            // Just the quote character that opened the string closes it; commas, parentheses and
            // the other quote inside are plain text.
            if (c == quote)
                quote = 0;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            finish(current);
            current.clear();
            continue;
        }
        current += c;
    }
    // The last key has no comma after it and is finished here.
    finish(current);
    // The key count is walked with int16_t, whose largest value is 32767.
    if (keys.size() > 0x7FFF)
        return nullptr;
    MemContext* mc = ctx->record->context;
    auto* sort = static_cast<RFSortSpec*>(memAlloc(mc, sizeof(RFSortSpec), nullptr));
    if (!sort)
        return nullptr;
    sort->count = 0;
    // One slot is reserved even without keys, for the fallback key below.
    size_t count = keys.empty() ? 1 : keys.size();
    sort->keys = static_cast<RFSortKey*>(memAlloc(mc, sizeof(RFSortKey) * count, nullptr));
    if (!sort->keys) {
        memFree(mc, sort);
        return nullptr;
    }
    if (keys.empty()) {
        // Nothing to recognise: one ascending key holding the text, compiled
        // again when the definition is finished.
        sort->keys[0] = RFSortKey{rfNewEmptyCell(ctx, RF_KIND_STRING, text), 0};
        sort->count = 1;
        return sort;
    }
    for (const Key& key : keys) {
        RFValueCell* cell = rfCompileText(ctx->record, key.text.c_str(), RF_KIND_ANY);
        // A key that does not compile keeps its place and direction, with its text held in an
        // empty cell.
        if (!cell)
            cell = rfNewEmptyCell(ctx, RF_KIND_ANY, key.text.c_str());
        sort->keys[sort->count++] = RFSortKey{cell, key.descending};
    }
    return sort;
}

// The pointers are left as they were, so the caller must overwrite or free the entry afterwards,
// as rfTableAddColumn does. Both validation fields must already be compiled cells; a definition
// fresh from the reader still holds texts there.
void rfColumnDefFreeParts(MemContext* mc, RFColumnDef* def)
{
    freeText(mc, def->name);
    freeText(mc, def->dbName);
    freeText(mc, def->dbAlias);
    freeText(mc, def->computeText);
    freeText(mc, def->initial);
    freeText(mc, def->values);
    freeCell(mc, def->compute);
    freeCell(mc, def->validation);
    freeCell(mc, def->validationMsg);
}

// Does not detach the record from its report: the caller has to set the report's table pointer, as
// ModifyTable does after the call.
void rfTableRecordFree(MemContext* mc, RFTableRecord* table)
{
    if (!table)
        return;
    tblDeleteBuffer(table->primary);
    tblDeleteBuffer(table->deleteBuffer);
    tblDeleteBuffer(table->filterBuffer);
    // Cleared because the table is handed on to tblFreeRowBlocks below, which must not meet
    // deleted buffers.
    table->primary = nullptr;
    table->deleteBuffer = nullptr;
    table->filterBuffer = nullptr;
    for (int32_t i = 0; i < table->heldRowCount; ++i) {
        RFRowRecord* row = table->heldRows ? table->heldRows[i] : nullptr;
        if (!row)
            continue;
        // Items are numbered from 1, so with columnSlots 3 items 1 and 2 are freed.
        for (int32_t c = 1; c < table->columnSlots; ++c)
            if (void* value = row->item(c))
                memFree(mc, value);
        // Takes the row as an argument, so it has to run before the row is freed.
        tblFreeRowBlocks(table, row);
        memFree(mc, row);
    }
    if (table->heldRows)
        memFree(mc, table->heldRows);
    rfTableFreeSort(mc, table->sort);
    tblFreeTypedValues(mc, table->typedValues);
    table->typedValues = nullptr;
    freeText(mc, table->statement);
    freeText(mc, table->updateTable);
    // ModifyTable moves these connection texts to the new record and empties the old one first;
    // otherwise they would be freed here while still in use.
    for (WCHAR* text : {table->connection.dbms, table->connection.userId, table->connection.dbPass,
             table->connection.serverName, table->connection.database, table->connection.logId,
             table->connection.logPass, table->connection.dbParm, table->dbErrorText})
        freeText(mc, text);
    freeText(mc, table->language);
    freeText(mc, table->sortSequence);
    if (table->argRefs) {
        for (int16_t i = 0; i < table->argRefs->count; ++i)
            freeText(mc, table->argRefs->refs[i].text);
        if (table->argRefs->refs)
            memFree(mc, table->argRefs->refs);
        memFree(mc, table->argRefs);
    }
    if (table->arguments) {
        for (int16_t i = 0; i < table->arguments->count; ++i)
            freeText(mc, table->arguments->args[i].name);
        if (table->arguments->args)
            memFree(mc, table->arguments->args);
        memFree(mc, table->arguments);
    }
    if (table->keyColumns) {
        if (table->keyColumns->numbers)
            memFree(mc, table->keyColumns->numbers);
        memFree(mc, table->keyColumns);
    }
    if (RFUpdateMethods* m = table->updateMethods) {
        freeMethod(mc, m->deleteMethod);
        freeMethod(mc, m->insertMethod);
        freeMethod(mc, m->updateMethod);
        memFree(mc, m);
    }
    if (RFCrosstabData* d = table->crosstabData) {
        for (int16_t i = 0; i < d->count; ++i)
            freeText(mc, d->texts[i]);
        if (d->texts)
            memFree(mc, d->texts);
        memFree(mc, d);
    }
    // Starts at 0, unlike the row items, to cover the whole array.
    for (int32_t c = 0; c < table->columnSlots; ++c)
        rfColumnDefFreeParts(mc, &table->columns[c]);
    if (table->columns)
        memFree(mc, table->columns);
    memFree(mc, table);
}

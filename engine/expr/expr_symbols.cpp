// Building the expression symbols from a list of columns or a report's
// table.

#include "engine/expr/expr_symbols.h"

#include <vector>

#include "engine/base/expr_node.h"
#include "engine/base/group_record.h"
#include "engine/base/lexer.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/expr/field_refs.h"
#include "engine/expr/host_calls.h"
#include "platform/base/wide_string.h"
#include "runtime/memory/mem_context.h"

namespace {

// Makes, fills and frees the tables in which a compile looks names up. rfExprBuildSymbols turns a
// report's table into a plain column list, passes it to rfExprSymbolsCreate and then adds the
// arguments, the host's resolver and the report itself. The columns live in one array indexed by
// column number, and the name table holds pointers into that array, so the two belong together.
// Lookups expect names that are already lower case.
void* entryName(void* data, void*) { return static_cast<RFExprColumnEntry*>(data)->name; }

// Bucket count for n entries: the first of a list of primes above n.
uint32_t bucketsFor(uint32_t n)
{
    static const uint32_t kPrimes[] = {7, 13, 23, 31, 47, 61, 89, 127, 191, 251, 383, 509, 761,
        1021, 1531, 2039, 3067, 4093, 6143, 8191, 12281, 16381};
    for (uint32_t p : kPrimes)
        if (p > n)
            return p;
    return 16381;
}

}  // namespace

RFExprSymbols* rfExprSymbolsCreate(
    MemContext* context, MemSubPool* subPool, const RFExprColumn* columns, int32_t count)
{
    // The highest count taken is 32766, because columnBound is a signed 16-bit number one above
    // it: 32766 + 1 = 32767 still fits.
    if (count < 0 || count > 32766)
        return nullptr;
    auto* symbols =
        static_cast<RFExprSymbols*>(rfExprAlloc(context, subPool, sizeof(RFExprSymbols)));
    symbols->context = context;
    symbols->subPool = subPool;
    symbols->columnBound = static_cast<int16_t>(count + 1);
    symbols->columns = static_cast<RFExprColumnEntry*>(
        rfExprAlloc(context, subPool, sizeof(RFExprColumnEntry) * (count + 1)));
    const uint32_t n = static_cast<uint32_t>(count);
    // A quarter more buckets than names are asked for: 100 columns ask for 125 and get 127, the
    // next prime in the list.
    symbols->columnNames = shHashCreate(bucketsFor(n + n / 4), entryName, 1, 0, context, subPool);
    if (!symbols->columnNames)
        throw std::bad_alloc();
    for (int32_t i = 0; i < count; ++i) {
        RFExprColumnEntry& entry = symbols->columns[i + 1];
        entry.type = columns[i].type;
        entry.number = i + 1;
        entry.length = columns[i].length;
        if (!columns[i].name || !columns[i].name[0])
            continue;
        entry.name = rfExprDupText(context, subPool, columns[i].name);
        // The copy is lowered in place, so the caller's text stays as it is. This comes before the
        // insert because the name is the hash key.
        CharLowerW(entry.name);
        if (!shHashInsert(symbols->columnNames, &entry))
            throw std::bad_alloc();
    }
    return symbols;
}

void rfExprSymbolsFree(RFExprSymbols* symbols)
{
    if (!symbols)
        return;
    MemContext* context = symbols->context;
    rfLexFree(symbols->lexer);
    rfExprFreeFieldIndex(symbols);
    shHashFree(symbols->columnNames);
    for (int32_t i = 1; i < symbols->columnBound; ++i)
        if (symbols->columns[i].name)
            memFree(context, symbols->columns[i].name);
    memFree(context, symbols->columns);
    memFree(context, symbols->arguments);
    memFree(context, symbols);
}

RFExprSymbols* rfExprBuildSymbols(RFReportRecord* record)
{
    if (!record)
        return nullptr;
    rfExprSymbolsFree(record->symbols);
    // Cleared at once, so that a failure further down leaves the record with null and not with a
    // pointer to freed symbols.
    record->symbols = nullptr;
    const RFTableRecord* table = record->table;
    // Slot 0 of the table's columns is not a column: 5 slots give 4 columns, numbered 1 to 4.
    const int32_t count = table && table->columnSlots > 1 ? table->columnSlots - 1 : 0;
    std::vector<RFExprColumn> columns(static_cast<size_t>(count));
    for (int32_t n = 1; n <= count; ++n) {
        const RFColumnDef& def = table->columns[n];
        // A dropped or computed column still takes its place in the list, with a null name;
        // leaving it out would shift the numbers of the columns after it.
        const bool named = !(def.flags & RF_COL_DROPPED) && !def.computeText && def.name;
        columns[static_cast<size_t>(n - 1)] =
            RFExprColumn{named ? def.name : nullptr, def.type, def.length};
    }
    RFExprSymbols* symbols = rfExprSymbolsCreate(record->context, nullptr, columns.data(), count);
    if (!symbols)
        return nullptr;
    if (table && table->arguments && table->arguments->count > 0) {
        const int16_t n = table->arguments->count;
        auto* args = static_cast<RFExprArgument*>(
            memAlloc(record->context, sizeof(RFExprArgument) * static_cast<size_t>(n), nullptr));
        if (args) {
            // The names are shared with the table's arguments, not copied, and rfExprSymbolsFree
            // frees just this array, so the table's texts must outlive the symbols.
            for (int16_t i = 0; i < n; ++i)
                args[i] = RFExprArgument{table->arguments->args[i].name,
                    table->arguments->args[i].type, table->arguments->args[i].list};
            symbols->arguments = args;
            symbols->argumentCount = n;
        }
    }
    symbols->host = record->host;
    symbols->groupCount = static_cast<int16_t>(rfGroupCount(record));
    symbols->report = record;
    symbols->resolver = rfReportHostResolver;
    symbols->resolverContext = record;
    record->symbols = symbols;
    return symbols;
}

RFExprColumnEntry* rfExprFindColumn(const RFExprSymbols* symbols, const char16_t* lowerName)
{
    if (!symbols || !symbols->columnNames)
        return nullptr;
    return static_cast<RFExprColumnEntry*>(shHashFind(symbols->columnNames, lowerName));
}

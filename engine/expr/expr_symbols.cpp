// Building the expression symbols from a list of columns.

#include "engine/expr/expr_symbols.h"

#include "engine/base/expr_node.h"
#include "engine/base/lexer.h"
#include "engine/expr/field_refs.h"
#include "platform/base/wide_string.h"
#include "runtime/memory/mem_context.h"

namespace {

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
    memFree(context, symbols);
}

RFExprColumnEntry* rfExprFindColumn(const RFExprSymbols* symbols, const char16_t* lowerName)
{
    if (!symbols || !symbols->columnNames)
        return nullptr;
    return static_cast<RFExprColumnEntry*>(shHashFind(symbols->columnNames, lowerName));
}

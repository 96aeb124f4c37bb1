// Allocation of nodes, texts and string values in a report's memory context.

#include "engine/base/expr_node.h"

#include <cstring>
#include <new>

#include "engine/base/value_cell.h"
#include "runtime/memory/mem_context.h"

// Allocates the zero-filled memory that nodes, texts and counted strings are built in, and gives
// it back. The text and string makers go through this allocator, which throws std::bad_alloc on
// failure, so they use its result unchecked. Strings die with their last reference, node blocks as
// a whole chain.
void* rfExprAlloc(MemContext* context, MemSubPool* subPool, size_t size)
{
    void* block = memAlloc(context, size, subPool);
    if (!block)
        throw std::bad_alloc();
    std::memset(block, 0, size);
    return block;
}

char16_t* rfExprDupText(
    MemContext* context, MemSubPool* subPool, const char16_t* text, size_t length)
{
    if (!text)
        return nullptr;
    // Two bytes per unit plus the terminator: length 3 takes 8 bytes.
    auto* copy = static_cast<char16_t*>(rfExprAlloc(context, subPool, (length + 1) * 2));
    std::memcpy(copy, text, length * 2);
    copy[length] = 0;
    return copy;
}

char16_t* rfExprDupText(MemContext* context, MemSubPool* subPool, const char16_t* text)
{
    if (!text)
        return nullptr;
    return rfExprDupText(context, subPool, text, std::char_traits<char16_t>::length(text));
}

RFExprString* rfExprNewString(
    MemContext* context, MemSubPool* subPool, const char16_t* text, size_t length)
{
    auto* value = static_cast<RFExprString*>(
        rfExprAlloc(context, subPool, offsetof(RFExprString, text) + (length + 1) * 2));
    value->refs = 1;
    // With length 0 the text may be null; the result is an empty string.
    if (length)
        std::memcpy(value->text, text, length * 2);
    value->text[length] = 0;
    return value;
}

void rfExprReleaseString(MemContext* context, RFExprString* text)
{
    if (text && --text->refs <= 0)
        memFree(context, text);
}

void rfExprFreeNodeBlocks(MemContext* context, RFExprNodeBlock* blocks)
{
    while (blocks) {
        // The link lies in the block being freed, so it is read first.
        RFExprNodeBlock* next = blocks->next;
        memFree(context, blocks);
        blocks = next;
    }
}

ShDateTime rfNullDateTime()
{
    ShDateTime value{};
    value.year = DT_NO_DATE;
    value.hour = DT_NO_TIME;
    return value;
}

ShDecimal rfNullDecimal()
{
    ShDecimal value{};
    shSetDecNull(&value, TRUE);
    return value;
}

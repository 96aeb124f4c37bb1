/*
 * Creates and frees a counted list whose header, array and values are separate blocks of one
 * memory context, so both functions have to be given the same context.
 */
#include "engine/data/typed_values.h"

#include <cstring>

#include "runtime/memory/mem_context.h"

RFTypedValueList* tblNewTypedValues(MemContext* memory, uint16_t count)
{
    auto* list =
        static_cast<RFTypedValueList*>(memAlloc(memory, sizeof(RFTypedValueList), nullptr));
    if (!list)
        return nullptr;
    list->count = count;
    list->values = nullptr;
    // An empty list has no array, which the freeing function allows for.
    if (count == 0)
        return list;
    const size_t bytes = sizeof(RFTypedValue) * count;
    list->values = static_cast<RFTypedValue*>(memAlloc(memory, bytes, nullptr));
    if (!list->values) {
        memFree(memory, list);
        return nullptr;
    }
    // Zeroed values let a partly filled list be freed.
    std::memset(list->values, 0, bytes);
    return list;
}

void tblFreeTypedValues(MemContext* memory, RFTypedValueList* list)
{
    if (!list)
        return;
    for (uint16_t i = 0; i < list->count && list->values; ++i)
        if (list->values[i].value)
            memFree(memory, list->values[i].value);
    if (list->values)
        memFree(memory, list->values);
    memFree(memory, list);
}

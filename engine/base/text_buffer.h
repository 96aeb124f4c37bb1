#pragma once
// The growable answer text of Describe requests and of the syntax writer:
// three values (text, capacity in characters, length) grown in a memory
// context.  A null text with capacity 0 is a valid start.

#include <cstdint>

#include "platform/base/types.h"
#include "runtime/memory/mem_context.h"

// Appends `string`; answers the new length.  When the text cannot grow it is
// left as it was and the old length is answered.
int32_t rfBufAppendString(MemContext* context, MemSubPool* subPool, WCHAR** text, int32_t* capacity,
    int32_t* length, const WCHAR* string);
int32_t rfBufAppendChar(MemContext* context, MemSubPool* subPool, WCHAR** text, int32_t* capacity,
    int32_t* length, WCHAR c);

#pragma once
// Growable wide buffers in a memory context: the buffer pointer, capacity
// (characters, the terminator's slot included) and length belong to the
// caller and are passed by address.  Appends keep the text zero-terminated.
// When the context cannot grow the buffer, nothing changes and the failure
// answer is given.

#include <cstdint>

#include "platform/base/types.h"

struct MemContext;
struct MemSubPool;

// Append text, growing by its length plus a quarter of the capacity (at
// least 512 characters) when it does not fit.  Answer the buffer (null on
// failure), the new length (-1 on failure) or the address of the new
// terminator (null on failure).
WCHAR* osStrAppendGrow(MemContext* context, MemSubPool* subPool, WCHAR** buffer, uint32_t* capacity,
    uint32_t* length, const WCHAR* text);
int32_t osStrAppendGrowLen(MemContext* context, MemSubPool* subPool, WCHAR** buffer,
    uint32_t* capacity, uint32_t* length, const WCHAR* text);
WCHAR* osStrAppendGrowEnd(MemContext* context, MemSubPool* subPool, WCHAR** buffer,
    uint32_t* capacity, uint32_t* length, const WCHAR* text);
// Appends one character, growing by 501 characters when at most one slot is
// free; answers the new length, -1 on failure.
int32_t osStrAppendCharGrow(MemContext* context, MemSubPool* subPool, WCHAR** buffer,
    uint32_t* capacity, uint32_t* length, WCHAR c);

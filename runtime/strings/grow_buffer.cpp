/*
 * Appends to a buffer that the caller owns, enlarging it when needed. The text forms share
 * osStrAppendGrowLen and differ only in what they answer. Growing may move the buffer, so pointers
 * into it that the caller took earlier must be renewed after an append.
 */
#include "runtime/strings/grow_buffer.h"

#include <cstring>

#include "platform/base/wide_string.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/growth.h"

namespace {

bool grow(
    MemContext* context, MemSubPool* subPool, WCHAR** buffer, uint32_t* capacity, uint64_t wanted)
{
    // Lengths are answered as int32_t with -1 for failure, so the capacity may not pass that
    // type's range.
    if (wanted > INT32_MAX)
        return false;
    void* grown = memRealloc(context, *buffer, wanted * sizeof(WCHAR), subPool);
    if (grown == nullptr)
        return false;
    *buffer = static_cast<WCHAR*>(grown);
    *capacity = static_cast<uint32_t>(wanted);
    return true;
}

}  // namespace

int32_t osStrAppendGrowLen(MemContext* context, MemSubPool* subPool, WCHAR** buffer,
    uint32_t* capacity, uint32_t* length, const WCHAR* text)
{
    const size_t n = crt::wcslen(text);
    // The equal case grows as well, to keep a slot for the terminator: with capacity 10 and length
    // 6, 3 characters fit, while 4 grow the buffer to 526. Length must not exceed capacity, or the
    // unsigned difference wraps.
    if (n >= *capacity - *length) {
        // Measured before growing, as the old address may be gone afterwards.
        const ptrdiff_t inside = osOffsetInBuffer(*buffer, *capacity, text);
        if (!grow(context, subPool, buffer, capacity, osGrownCapacity(*capacity, n)))
            return -1;
        if (inside >= 0)
            text = *buffer + inside;
    }
    // When text is the buffer's own tail, this overwrites its terminator, so n has to be counted
    // beforehand.
    std::memmove(*buffer + *length, text, n * sizeof(WCHAR));
    *length += static_cast<uint32_t>(n);
    (*buffer)[*length] = 0;
    return static_cast<int32_t>(*length);
}

WCHAR* osStrAppendGrow(MemContext* context, MemSubPool* subPool, WCHAR** buffer, uint32_t* capacity,
    uint32_t* length, const WCHAR* text)
{
    return osStrAppendGrowLen(context, subPool, buffer, capacity, length, text) < 0 ? nullptr
                                                                                    : *buffer;
}

WCHAR* osStrAppendGrowEnd(MemContext* context, MemSubPool* subPool, WCHAR** buffer,
    uint32_t* capacity, uint32_t* length, const WCHAR* text)
{
    return osStrAppendGrowLen(context, subPool, buffer, capacity, length, text) < 0
        ? nullptr
        : *buffer + *length;
}

int32_t osStrAppendCharGrow(MemContext* context, MemSubPool* subPool, WCHAR** buffer,
    uint32_t* capacity, uint32_t* length, WCHAR c)
{
    // Two slots are needed, for the character and for the terminator.
    if (*capacity - *length <= 1 &&
        !grow(context, subPool, buffer, capacity, uint64_t{*capacity} + kCharGrowth))
        return -1;
    (*buffer)[(*length)++] = c;
    (*buffer)[*length] = 0;
    return static_cast<int32_t>(*length);
}

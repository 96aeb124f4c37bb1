/*
 * Appends strings and single characters to a caller's text, which grows in a memory context. Both
 * appenders first make room through grow, then write at the old length and put the terminator
 * behind the new end.
 */
#include "engine/base/text_buffer.h"

#include <cstring>

#include "platform/base/wide_string.h"

namespace {

bool grow(MemContext* context, MemSubPool* subPool, WCHAR** text, int32_t* capacity, int64_t add)
{
    int64_t wanted = static_cast<int64_t>(*capacity) + add;
    // The limit keeps the capacity within int32_t and the block below 2 GB of two-byte characters;
    // text and capacity change only once the new block exists, so a failure leaves both usable.
    if (wanted > INT32_MAX / 2)
        return false;
    auto* grown = static_cast<WCHAR*>(*text
            ? memRealloc(context, *text, static_cast<size_t>(wanted) * sizeof(WCHAR), subPool)
            : memAlloc(context, static_cast<size_t>(wanted) * sizeof(WCHAR), subPool));
    if (!grown)
        return false;
    if (!*text)
        grown[0] = 0;
    *text = grown;
    *capacity = static_cast<int32_t>(wanted);
    return true;
}

}  // namespace

int32_t rfBufAppendString(MemContext* context, MemSubPool* subPool, WCHAR** text, int32_t* capacity,
    int32_t* length, const WCHAR* string)
{
    size_t n = string ? crt::wcslen(string) : 0;
    if (n > static_cast<size_t>(INT32_MAX / 4))
        return *length;
    auto count = static_cast<int32_t>(n);
    if (count >= *capacity - *length || !*text) {
        // With capacity 4096, length 4000 and 200 new characters, add is 200 + 1024 = 1224, more
        // than the 105 needed, and the capacity becomes 5320.
        int64_t add = int64_t{count} + *capacity / 4;
        if (add < 512)
            add = 512;
        // Room for the terminator too: an empty start of 512 or more
        // characters would otherwise end exactly at its block's end.
        int64_t needed = int64_t{*length} + count + 1 - *capacity;
        if (add < needed)
            add = needed;
        if (!grow(context, subPool, text, capacity, add))
            return *length;
    }
    if (count)
        std::memcpy(*text + *length, string, n * sizeof(WCHAR));
    *length += count;
    (*text)[*length] = 0;
    return *length;
}

int32_t rfBufAppendChar(MemContext* context, MemSubPool* subPool, WCHAR** text, int32_t* capacity,
    int32_t* length, WCHAR c)
{
    // One free place is not enough, because the character and its terminator take two.
    if (*capacity - *length <= 1 || !*text) {
        if (!grow(context, subPool, text, capacity, 501))
            return *length;
    }
    (*text)[(*length)++] = c;
    (*text)[*length] = 0;
    return *length;
}

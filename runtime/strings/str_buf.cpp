/*
 * Builds text in a heap buffer that grows as text is added. The append functions end in
 * shStrBufAppendN, which makes room, copies and terminates. Unlike the buffers in a memory
 * context, a failed growth loses the text: the builder is emptied and -1 is thrown as an int.
 */
#include "runtime/strings/str_buf.h"

#include <cstring>

#include "platform/base/wide_string.h"
#include "runtime/memory/heap.h"
#include "runtime/strings/growth.h"

namespace {

// Resizes the buffer to capacity characters.  On failure the buffer is freed,
// the builder cleared (so no later append writes through a stale pointer)
// and -1 thrown.
void resize(ShStrBuf* builder, uint64_t capacity)
{
    // The capacity field has 32 bits, so a larger request is treated like a failed allocation.
    void* grown = capacity <= UINT32_MAX ? VxHeap_realloc(builder->buffer, capacity * sizeof(WCHAR))
                                         : nullptr;
    if (grown == nullptr) {
        shStrBufFree(builder);
        throw -1;
    }
    builder->buffer = static_cast<WCHAR*>(grown);
    builder->capacity = static_cast<uint32_t>(capacity);
}

}  // namespace

uint32_t shStrBufAppendN(ShStrBuf* builder, const WCHAR* text, uint32_t n)
{
    // An empty builder with n = 0 also grows (0 >= 0), which gives the terminator below a place.
    if (n >= builder->capacity - builder->length) {
        const ptrdiff_t inside = osOffsetInBuffer(builder->buffer, builder->capacity, text);
        resize(builder, osGrownCapacity(builder->capacity, n));
        if (inside >= 0)
            text = builder->buffer + inside;
    }
    // shStrBufAppend passes null text on with n = 0, and memmove must not be given null.
    if (n != 0)
        std::memmove(builder->buffer + builder->length, text, n * sizeof(WCHAR));
    builder->length += n;
    builder->buffer[builder->length] = 0;
    return builder->length;
}

uint32_t shStrBufAppend(ShStrBuf* builder, const WCHAR* text)
{
    const size_t n = text != nullptr ? crt::wcslen(text) : 0;
    if (n > UINT32_MAX) {
        shStrBufFree(builder);
        throw -1;
    }
    return shStrBufAppendN(builder, text, static_cast<uint32_t>(n));
}

uint32_t shStrBufAppendStrBuf(ShStrBuf* builder, const ShStrBuf* other)
{
    // Appending a builder to itself works: its length is passed by value before any growth, and
    // the text pointer follows the moved buffer.
    return shStrBufAppendN(builder, other->buffer, other->length);
}

void shStrBufGrowForChar(ShStrBuf* builder)
{
    // Grows without testing for free room, and leaves the length alone.
    resize(builder, uint64_t{builder->capacity} + kCharGrowth);
}

void shStrBufFree(ShStrBuf* builder)
{
    VxHeap_free(builder->buffer);
    builder->buffer = nullptr;
    builder->capacity = 0;
    builder->length = 0;
}

#pragma once
// ShStrBuf: the growable wide-string builder into which the generators write.
// The owner zero-fills the record; the buffer lives on the global heap.  An
// append that cannot grow the buffer frees it, clears all three fields and
// throws the int -1, so deep generator code need not check every append.

#include <cstdint>

#include "platform/base/types.h"

struct ShStrBuf {
    WCHAR* buffer;      // zero-terminated once anything was appended
    uint32_t capacity;  // characters, the terminator's slot included
    uint32_t length;    // characters appended; the terminator sits here
};

// Appends n characters of text (text may point into the builder's own buffer).
// Answers the new length.
uint32_t shStrBufAppendN(ShStrBuf* builder, const WCHAR* text, uint32_t n);
// Appends a zero-terminated text.
uint32_t shStrBufAppend(ShStrBuf* builder, const WCHAR* text);
// Appends the contents of another builder (or of the builder itself).
uint32_t shStrBufAppendStrBuf(ShStrBuf* builder, const ShStrBuf* other);

// Grows the buffer for one more character; the out-of-line part of
// shStrBufAppendChar.
void shStrBufGrowForChar(ShStrBuf* builder);

// Appends one character.
inline void shStrBufAppendChar(ShStrBuf* builder, WCHAR c)
{
    if (builder->capacity - builder->length <= 1)
        shStrBufGrowForChar(builder);
    builder->buffer[builder->length++] = c;
    builder->buffer[builder->length] = 0;
}

// Frees the buffer and zeroes all three fields; the builder may be used again.
void shStrBufFree(ShStrBuf* builder);

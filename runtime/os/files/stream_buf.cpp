#include "runtime/os/files/stream_buf.h"

#include <cstring>

#include "platform/com/stream.h"
#include "runtime/os/files/buffer_copy.h"

namespace {

// The record's counts must stay inside its buffer.
bool usable(const OsStreamBuf* b)
{
    return b && b->stream && b->buffer && b->size > 0 && b->position <= b->size &&
        b->left <= b->size - b->position;
}

// Writes the used part of the buffer and frees the whole buffer; false when
// the stream takes fewer bytes.
bool flush(OsStreamBuf* b)
{
    if (b->position > 0) {
        ULONG written = 0;
        b->stream->Write(b->buffer, b->position, &written);
        if (written != b->position)
            return false;
    }
    b->position = 0;
    b->left = b->size;
    return true;
}

}  // namespace

uint32_t osStreamBufRead(OsStreamBuf* b, void* target, uint32_t n)
{
    if (!usable(b) || !target)
        return 0;
    return bufferedRead(b->buffer, b->left, b->position, target, n, [b]() -> uint32_t {
        ULONG got = 0;
        b->stream->Read(b->buffer, b->size, &got);
        return got < b->size ? got : b->size;
    });
}

uint32_t osStreamBufWrite(OsStreamBuf* b, const void* data, uint32_t n)
{
    if (!usable(b))
        return 0;
    if (!data)
        return flush(b) ? 1 : 0;
    return bufferedWrite(b->buffer, b->left, b->position, data, n, [b] { return flush(b); }) ? n
                                                                                             : 0;
}

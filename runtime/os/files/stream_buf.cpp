#include "runtime/os/files/stream_buf.h"

#include <cstring>

#include "platform/com/stream.h"

namespace {

// The record's counts must stay inside its buffer.
bool usable(const OsStreamBuf* b)
{
    return b && b->stream && b->buffer && b->size > 0 && b->position <= b->size && b->left <= b->size - b->position;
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

} // namespace

uint32_t osStreamBufRead(OsStreamBuf* b, void* target, uint32_t n)
{
    if (!usable(b) || !target)
        return 0;
    auto* out = static_cast<uint8_t*>(target);
    uint32_t delivered = 0;
    while (delivered < n) {
        if (b->left == 0) {
            ULONG got = 0;
            b->stream->Read(b->buffer, b->size, &got);
            if (got == 0)
                break;
            b->left = got < b->size ? got : b->size;
            b->position = 0;
        }
        const uint32_t take = n - delivered < b->left ? n - delivered : b->left;
        std::memcpy(out + delivered, b->buffer + b->position, take);
        delivered += take;
        b->position += take;
        b->left -= take;
    }
    return delivered;
}

uint32_t osStreamBufWrite(OsStreamBuf* b, const void* data, uint32_t n)
{
    if (!usable(b))
        return 0;
    if (!data)
        return flush(b) ? 1 : 0;
    const auto* in = static_cast<const uint8_t*>(data);
    for (uint32_t done = 0; done < n;) {
        if (b->left == 0 && !flush(b))
            return 0;
        const uint32_t take = n - done < b->left ? n - done : b->left;
        std::memcpy(b->buffer + b->position, in + done, take);
        done += take;
        b->position += take;
        b->left -= take;
    }
    return n;
}

/*
 * Handles the transfers that the inline calls cannot serve from the buffer. They go to the stream
 * buffer routines, and a failure there clears ok_ for good, so later reads and writes fail too.
 */
#include "engine/files/stream_staging.h"

#include <cstring>
#include <new>

#include "engine/files/storage_wrappers.h"

RFStagedStream::RFStagedStream(RFStream* stream, bool write)
    : memory_(new (std::nothrow) uint8_t[RF_STAGING_SIZE])
{
    ok_ = memory_ && stream;
    buf_.buffer = memory_.get();
    buf_.stream = stream ? stream->Interface() : nullptr;
    buf_.size = RF_STAGING_SIZE;
    buf_.position = 0;
    // left counts free room when writing but unread bytes when reading, so a reader starts at 0.
    buf_.left = write ? RF_STAGING_SIZE : 0;
}

bool RFStagedStream::readThrough(void* target, uint32_t n)
{
    if (ok_ && osStreamBufRead(&buf_, target, n) == n)
        return true;
    ok_ = false;
    std::memset(target, 0, n);
    return false;
}

const uint8_t* RFStagedStream::peekThrough(uint32_t n)
{
    if (!ok_ || n > buf_.size)
        return nullptr;
    // The bytes not yet consumed move to the front; the rest of the buffer
    // is filled behind them.
    std::memmove(buf_.buffer, buf_.buffer + buf_.position, buf_.left);
    buf_.position = 0;
    while (buf_.left < n) {
        ULONG got = 0;
        buf_.stream->Read(buf_.buffer + buf_.left, buf_.size - buf_.left, &got);
        // ok_ stays set: the bytes already buffered are kept, and a following read() decides
        // whether the stream falls short.
        if (got == 0 || got > buf_.size - buf_.left)
            return nullptr;
        buf_.left += got;
    }
    return buf_.buffer;
}

bool RFStagedStream::writeThrough(const void* data, uint32_t n)
{
    if (ok_ && osStreamBufWrite(&buf_, data, n) == n)
        return true;
    ok_ = false;
    return false;
}

bool RFStagedStream::flush()
{
    // A null write of zero bytes is the flush, with 1 for success; write() therefore keeps empty
    // writes away from it.
    if (ok_ && osStreamBufWrite(&buf_, nullptr, 0) == 1)
        return true;
    ok_ = false;
    return false;
}

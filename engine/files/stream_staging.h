#pragma once
// Every stream of a report file is read and written through one staging
// buffer of 64000 bytes; a writer flushes it once at the end, a reader may
// decode small values where they lie in it.  A short read
// or write marks the staging as failed, and the reader then delivers zeros.

#include <cstdint>
#include <cstring>
#include <memory>

#include "runtime/os/files/stream_buf.h"

class RFStream;

inline constexpr uint32_t RF_STAGING_SIZE = 64000;

class RFStagedStream {
public:
    // For reading when `write` is false.
    RFStagedStream(RFStream* stream, bool write);
    RFStagedStream(const RFStagedStream&) = delete;
    RFStagedStream& operator=(const RFStagedStream&) = delete;

    // False when the buffer could not be had or a transfer fell short.
    bool ok() const { return ok_; }

    // All n bytes, or false (the target then holds zeros).  Most transfers
    // are a few bytes that the buffer holds or has room for.
    bool read(void* target, uint32_t n)
    {
        if (ok_ && buf_.left >= n) {
            std::memcpy(target, buf_.buffer + buf_.position, n);
            buf_.position += n;
            buf_.left -= n;
            return true;
        }
        return readThrough(target, n);
    }
    // The next n bytes where they lie in the buffer, refilling it as
    // needed, not consumed; null when they cannot be had there (n larger
    // than the buffer, or the stream ends first), and read() then tells
    // which.
    const uint8_t* peek(uint32_t n)
    {
        if (ok_ && buf_.left >= n)
            return buf_.buffer + buf_.position;
        return peekThrough(n);
    }
    // Consumes n bytes that peek() delivered.
    void consume(uint32_t n)
    {
        buf_.position += n;
        buf_.left -= n;
    }
    // peek() and consume() in one.
    const uint8_t* view(uint32_t n)
    {
        const uint8_t* at = peek(n);
        if (at)
            consume(n);
        return at;
    }
    bool write(const void* data, uint32_t n)
    {
        if (n == 0)
            return ok_;
        if (ok_ && buf_.left >= n) {
            std::memcpy(buf_.buffer + buf_.position, data, n);
            buf_.position += n;
            buf_.left -= n;
            return true;
        }
        return writeThrough(data, n);
    }
    // Writes what is buffered; false on a short write.
    bool flush();

private:
    bool readThrough(void* target, uint32_t n);
    const uint8_t* peekThrough(uint32_t n);
    bool writeThrough(const void* data, uint32_t n);

    std::unique_ptr<uint8_t[]> memory_;
    OsStreamBuf buf_{};
    bool ok_ = true;
};

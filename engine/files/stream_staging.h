#pragma once
// Every stream of a report file is read and written through one staging
// buffer of 64000 bytes; a writer flushes it once at the end.  A short read
// or write marks the staging as failed, and the reader then delivers zeros.

#include <cstdint>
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

    // All n bytes, or false (the target then holds zeros).
    bool read(void* target, uint32_t n);
    bool write(const void* data, uint32_t n);
    // Writes what is buffered; false on a short write.
    bool flush();

private:
    std::unique_ptr<uint8_t[]> memory_;
    OsStreamBuf buf_{};
    bool ok_ = true;
};

#pragma once
// A buffer in front of a COM stream, set up field by field by its user: for
// reading, bytes left 0 and position 0; for writing, bytes left the whole
// buffer size and position 0.

#include <cstdint>

struct IStream;

struct OsStreamBuf {
    uint8_t* buffer;
    IStream* stream;
    uint32_t left;      // reading: bytes not yet consumed; writing: free bytes
    uint32_t position;  // offset of the next byte in the buffer
    uint32_t size;      // buffer size
};

// The bytes delivered: n, or fewer when a refill of the whole buffer
// delivers nothing.
uint32_t osStreamBufRead(OsStreamBuf* buf, void* target, uint32_t n);
// n, or 0 when the stream takes fewer bytes than a full buffer; null data
// writes the used part of the buffer and answers 1 (0 on a short write).
uint32_t osStreamBufWrite(OsStreamBuf* buf, const void* data, uint32_t n);

/*
 * Gathers records in memory and hands them to a stream in pieces. The put methods append through
 * grow, flushWhenFull holds back until 65536 bytes are there, and flushTo writes whatever is held,
 * so a last flushTo is needed for the rest.
 */
#include "export/biff_record_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/com/stream.h"

namespace {

// What the buffer gathers before it goes to the stream.
constexpr size_t kFlushSize = 1u << 16;
// The most one stream call is handed.
constexpr size_t kLargestWrite = 1u << 30;

}  // namespace

void RFBiffRecordBuffer::putDouble(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    uint8_t* out = grow(sizeof bits);
    for (size_t i = 0; i < sizeof bits; ++i)
        out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

void RFBiffRecordBuffer::putBytes(const void* data, size_t n)
{
    if (n)
        std::memcpy(grow(n), data, n);
}

void RFBiffRecordBuffer::putUtf16(std::u16string_view text)
{
    uint8_t* out = grow(text.size() * 2);
    for (char16_t c : text) {
        *out++ = static_cast<uint8_t>(c & 0xFF);
        *out++ = static_cast<uint8_t>(c >> 8);
    }
}

bool RFBiffRecordBuffer::flushTo(IStream* stream)
{
    const bool written = rfWriteStream(stream, bytes_.data(), size_);
    // Emptied even after a failed write. Offsets for patch16 and patch32 count from the new start
    // afterwards, so patch before flushing.
    size_ = 0;
    return written;
}

bool RFBiffRecordBuffer::flushWhenFull(IStream* stream)
{
    return size_ < kFlushSize || flushTo(stream);
}

bool rfWriteStream(IStream* stream, const void* data, size_t n)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (n > 0) {
        // Write counts in a 32-bit ULONG, so a larger block is split.
        const auto piece = static_cast<ULONG>(std::min(n, kLargestWrite));
        ULONG written = 0;
        if (!stream || FAILED(stream->Write(bytes, piece, &written)) || written != piece)
            return false;
        bytes += piece;
        n -= piece;
    }
    return true;
}

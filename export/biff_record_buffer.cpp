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

void RFBiffRecordBuffer::head(uint16_t number, uint16_t length)
{
    put16(number);
    put16(length);
}

void RFBiffRecordBuffer::put16(uint32_t value)
{
    bytes_.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes_.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void RFBiffRecordBuffer::put32(uint32_t value)
{
    put16(value & 0xFFFF);
    put16(value >> 16);
}

void RFBiffRecordBuffer::putDouble(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        bytes_.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

void RFBiffRecordBuffer::putBytes(const void* data, size_t n)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), bytes, bytes + n);
}

void RFBiffRecordBuffer::putUtf16(std::u16string_view text)
{
    const size_t at = bytes_.size();
    bytes_.resize(at + text.size() * 2);
    uint8_t* out = bytes_.data() + at;
    for (char16_t c : text) {
        *out++ = static_cast<uint8_t>(c & 0xFF);
        *out++ = static_cast<uint8_t>(c >> 8);
    }
}

void RFBiffRecordBuffer::patch16(size_t at, uint32_t value)
{
    bytes_[at] = static_cast<uint8_t>(value & 0xFF);
    bytes_[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

void RFBiffRecordBuffer::patch32(size_t at, uint32_t value)
{
    patch16(at, value & 0xFFFF);
    patch16(at + 2, value >> 16);
}

bool RFBiffRecordBuffer::flushTo(IStream* stream)
{
    const bool written = rfWriteStream(stream, bytes_.data(), bytes_.size());
    bytes_.clear();
    return written;
}

bool RFBiffRecordBuffer::flushWhenFull(IStream* stream)
{
    return bytes_.size() < kFlushSize || flushTo(stream);
}

bool rfWriteStream(IStream* stream, const void* data, size_t n)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (n > 0) {
        const auto piece = static_cast<ULONG>(std::min(n, kLargestWrite));
        ULONG written = 0;
        if (!stream || FAILED(stream->Write(bytes, piece, &written)) || written != piece)
            return false;
        bytes += piece;
        n -= piece;
    }
    return true;
}

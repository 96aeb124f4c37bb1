#pragma once
// BIFF records assembled in memory: a 16-bit record number, a 16-bit body
// length and the body, every number little endian.  The bytes go to a
// stream of the workbook in large pieces rather than a call per record.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct IStream;

class RFBiffRecordBuffer {
public:
    // Starts a record whose body is `length` bytes.
    void head(uint16_t number, uint16_t length);
    void put8(uint8_t value) { bytes_.push_back(value); }
    void put16(uint32_t value);
    void put32(uint32_t value);
    void putDouble(double value);
    void putBytes(const void* data, size_t n);
    // UTF-16 code units, low byte first.
    void putUtf16(std::u16string_view text);
    // Overwrites a 16-bit or 32-bit number written before, at its offset.
    void patch16(size_t at, uint32_t value);
    void patch32(size_t at, uint32_t value);

    size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    const uint8_t* data() const { return bytes_.data(); }
    void clear() { bytes_.clear(); }

    // Writes the bytes held to the stream and empties the buffer; false when
    // the stream took less than all of them.
    bool flushTo(IStream* stream);
    // The same once the buffer holds a large piece; true otherwise.
    bool flushWhenFull(IStream* stream);

private:
    std::vector<uint8_t> bytes_;
};

// Writes n bytes to the stream: false when it takes less.
bool rfWriteStream(IStream* stream, const void* data, size_t n);

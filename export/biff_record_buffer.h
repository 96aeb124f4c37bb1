#pragma once
// BIFF records assembled in memory: a 16-bit record number, a 16-bit body
// length and the body, every number little endian.  The bytes go to a
// stream of the workbook in large pieces rather than a call per record.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct IStream;

// The longest text of a label or a sheet name of the older worksheets (BIFF2
// and BIFF5), in bytes of the ANSI code page.
inline constexpr size_t RF_BIFF_LABEL_BYTES = 255;

class RFBiffRecordBuffer {
public:
    // Starts a record whose body is `length` bytes.
    void head(uint16_t number, uint16_t length)
    {
        uint8_t* out = grow(4);
        store16(out, number);
        store16(out + 2, length);
    }
    void put8(uint8_t value) { *grow(1) = value; }
    void put16(uint32_t value) { store16(grow(2), value); }
    void put32(uint32_t value) { store32(grow(4), value); }
    void putDouble(double value);
    void putBytes(const void* data, size_t n);
    // UTF-16 code units, low byte first.
    void putUtf16(std::u16string_view text);
    // Overwrites a 16-bit or 32-bit number written before, at its offset.
    void patch16(size_t at, uint32_t value) { store16(bytes_.data() + at, value); }
    void patch32(size_t at, uint32_t value) { store32(bytes_.data() + at, value); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const uint8_t* data() const { return bytes_.data(); }
    void clear() { size_ = 0; }

    // Writes the bytes held to the stream and empties the buffer; false when
    // the stream took less than all of them.
    bool flushTo(IStream* stream);
    // The same once the buffer holds a large piece; true otherwise.
    bool flushWhenFull(IStream* stream);

private:
    static void store16(uint8_t* out, uint32_t value)
    {
        out[0] = static_cast<uint8_t>(value & 0xFF);
        out[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    }
    static void store32(uint8_t* out, uint32_t value)
    {
        store16(out, value & 0xFFFF);
        store16(out + 2, value >> 16);
    }
    // Room for n more bytes at the end: where they go.
    uint8_t* grow(size_t n)
    {
        if (size_ + n > bytes_.size())
            bytes_.resize(std::max(bytes_.size() * 2, size_ + n));
        uint8_t* out = bytes_.data() + size_;
        size_ += n;
        return out;
    }

    std::vector<uint8_t> bytes_;  // the first size_ bytes are the records
    size_t size_ = 0;
};

// Writes n bytes to the stream: false when it takes less.
bool rfWriteStream(IStream* stream, const void* data, size_t n);

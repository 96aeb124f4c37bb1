/*
 * Appends values big-endian to a byte buffer at a moving position, while the size records how far
 * the bytes reach. An append reserves its full length first, then writes and moves the position;
 * if the reserve fails it writes nothing and reports nothing. A blob either owns a growing heap
 * buffer that starts with a header, or writes without one into the caller's fixed memory. The last
 * Release deletes the object.
 */
#include "runtime/values/data_blob.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "runtime/layout/value_layouts.h"
#include "runtime/values/data_iter.h"

// The stored value records describe these native shapes.
static_assert(sizeof(ShDecimal) == 16 && offsetof(ShDecimal, flags) == 14 &&
    offsetof(ShDecimal, scale) == 15);
static_assert(sizeof(ShDateTime) == 12 && offsetof(ShDateTime, year) == 4 &&
    offsetof(ShDateTime, month) == 6 && offsetof(ShDateTime, second) == 10);

namespace {

constexpr uint32_t kInitialCapacity = 4096;
constexpr uint32_t kGrowStep = 8192;
constexpr uint8_t kHeader[SHMI_HEADER_SIZE] = {
    0x00, 0x0A, 'M', 'I', 'B', 'L', 'O', 'B', 0x00, 0x01};

}  // namespace

shmi_DataBlob* shmi_DataBlob::create()
{
    auto* blob = new (std::nothrow) shmi_DataBlob;
    if (!blob)
        return nullptr;
    blob->buffer_ = static_cast<uint8_t*>(std::malloc(kInitialCapacity));
    if (!blob->buffer_) {
        // The buffer is still null here, so the free in the destructor does nothing.
        delete blob;
        return nullptr;
    }
    blob->capacity_ = kInitialCapacity;
    // Leaves the position at 10, which is what Start() answers for an owned buffer.
    blob->addBytes(kHeader, SHMI_HEADER_SIZE);
    blob->refs_ = 1;
    return blob;
}

shmi_DataBlob* shmi_DataBlob::createOver(uint8_t* bytes, uint32_t capacity)
{
    auto* blob = new (std::nothrow) shmi_DataBlob;
    if (!blob)
        return nullptr;
    blob->buffer_ = bytes;
    // Null memory gets no capacity, so an append fails in the reserve instead of writing through
    // null.
    blob->capacity_ = bytes ? capacity : 0;
    blob->owned_ = false;
    blob->refs_ = 1;
    return blob;
}

shmi_DataBlob::~shmi_DataBlob()
{
    if (owned_)
        std::free(buffer_);
}

uint64_t shmi_DataBlob::StringBytes(const WCHAR* text)
{
    if (!text)
        return 4;
    size_t length = 0;
    while (text[length])
        ++length;
    // Must agree with what addString writes: "ab" takes 4 + 2 * 3 = 10 bytes, and a null text only
    // the 4-byte count.
    return 4 + 2 * (uint64_t{length} + 1);
}

HRESULT shmi_DataBlob::QueryInterface(REFIID, void** object)
{
    if (object)
        *object = nullptr;
    return E_NOINTERFACE;
}

ULONG shmi_DataBlob::AddRef() { return static_cast<ULONG>(refs_.fetch_add(1) + 1); }

ULONG shmi_DataBlob::Release()
{
    // fetch_sub answers the count before the decrement, so 1 means this was the last reference.
    // The 0 returned below is not the remaining count.
    if (refs_.fetch_sub(1) == 1)
        delete this;
    return 0;
}

HRESULT shmi_DataBlob::Reserve(uint32_t n)
{
    const uint32_t size = size_;
    const HRESULT hr = reserveWritten(n);
    // Bytes reserved but not yet written read as zero; bytes beyond the size
    // are never read, so they are cleared only when the size reaches them.
    if (SUCCEEDED(hr) && size_ > size)
        std::memset(buffer_ + size, 0, size_ - size);
    return hr;
}

HRESULT shmi_DataBlob::reserveWritten(uint32_t n)
{
    // The sum is made in 64 bits, since a wrapped 32-bit end would look as if it fitted.
    const uint64_t end = uint64_t{position_} + n;
    if (end > UINT32_MAX)
        return E_OUTOFMEMORY;
    if (end > capacity_) {
        if (!owned_)
            return E_OUTOFMEMORY;
        // Whole 8192-byte steps, at least doubling the capacity so that
        // growing a large blob stays linear; the buffer grows in place where
        // the allocator can.
        const uint64_t needed = (end - capacity_ + kGrowStep - 1) / kGrowStep;
        // From 4096 with an end of 5000, one step gives 12288. From 36864 with an end of 36865,
        // one step is needed but four are taken, giving 69632.
        const uint64_t steps = std::max<uint64_t>(needed, capacity_ / kGrowStep);
        const uint64_t grown = std::min<uint64_t>(capacity_ + steps * kGrowStep, UINT32_MAX);
        auto* bigger = static_cast<uint8_t*>(std::realloc(buffer_, grown));
        if (!bigger)
            return E_OUTOFMEMORY;
        // Assigned only after success: a failed realloc leaves the old block valid, and the blob
        // keeps it.
        buffer_ = bigger;
        capacity_ = static_cast<uint32_t>(grown);
    }
    // The size only grows, so rewriting earlier bytes after a Reset keeps those behind them. The
    // position is left to the caller.
    if (end > size_)
        size_ = static_cast<uint32_t>(end);
    return S_OK;
}

HRESULT shmi_DataBlob::SetSize(uint32_t n)
{
    // n counts from Start(): on a new owned blob SetSize(100) gives a size of 110. A size already
    // larger stays.
    Reset();
    return Reserve(n);
}

void shmi_DataBlob::DoingBlockWrite()
{
    blockWrite_ = TRUE;
    // Position 0, not Start(), so a block write covers the header bytes as well.
    position_ = 0;
}

uint8_t* shmi_DataBlob::GetBlockPointer(uint32_t n)
{
    if (n != 0 && FAILED(Reserve(n)))
        return nullptr;
    // The position does not move; the caller fills the bytes and then calls Advance. A later
    // reserve may move the buffer and leave this pointer stale.
    return buffer_ + position_;
}

HRESULT shmi_DataBlob::Advance(uint32_t n)
{
    // Reserve clears only bytes beyond the old size, so those filled through GetBlockPointer(n)
    // survive this call.
    const HRESULT hr = Reserve(n);
    if (FAILED(hr))
        return hr;
    position_ += n;
    return S_OK;
}

shmi_BlobIter* shmi_DataBlob::GetBlobIterator()
{
    // Starts at offset 0, header included, whereas the data iterator begins at the values.
    return shmi_DataIter::create(this, GetCharFlag(), 0);
}

shmi_DataIter* shmi_DataBlob::GetDataIterator()
{
    // A block write may have replaced the header, so the flags are read again from its last byte.
    // The caller's memory has no header and keeps the default.
    if (owned_)
        charFlag_ = buffer_[9];
    return shmi_DataIter::create(this, GetCharFlag(), Start());
}

void shmi_DataBlob::put(uint64_t v, int bytes)
{
    // Shifting makes the result independent of the host's byte order: 0x1234 in two bytes is
    // written as 0x12, 0x34.
    for (int i = bytes - 1; i >= 0; --i)
        buffer_[position_++] = static_cast<uint8_t>(v >> (8 * i));
}

void shmi_DataBlob::addBigEndian(uint64_t v, int bytes)
{
    if (SUCCEEDED(reserveWritten(static_cast<uint32_t>(bytes))))
        put(v, bytes);
}

void shmi_DataBlob::addFloat(float v) { addBigEndian(std::bit_cast<uint32_t>(v), 4); }

void shmi_DataBlob::addDouble(double v) { addBigEndian(std::bit_cast<uint64_t>(v), 8); }

void shmi_DataBlob::addString(const WCHAR* text)
{
    if (!text) {
        // This count marks a null text and keeps it distinct from an empty one, whose count is 1.
        addBigEndian(0xFFFFFFFFu, 4);
        return;
    }
    size_t length = 0;
    while (text[length])
        ++length;
    const uint64_t count = uint64_t{length} + 1;
    // Both limits are checked before the cast to 32 bits. One reserve covers count and characters,
    // so a string is stored whole or not at all.
    if (count > INT32_MAX || 4 + 2 * count > UINT32_MAX ||
        FAILED(reserveWritten(static_cast<uint32_t>(4 + 2 * count))))
        return;
    put(count, 4);
    for (uint64_t i = 0; i < count; ++i)
        put(text[i], 2);
}

void shmi_DataBlob::addDecimal(const ShDecimal& v) { addRecord(kStoredDecimal, &v); }

void shmi_DataBlob::addShBlob(const ShBlob& v)
{
    // Checked in 64 bits first, because for a length near the limit 4 + v.length would wrap to a
    // tiny reserve.
    if (uint64_t{4} + v.length > UINT32_MAX || FAILED(reserveWritten(4 + v.length)))
        return;
    put(v.length, 4);
    std::memcpy(buffer_ + position_, shBlobBytes(&v), v.length);
    position_ += v.length;
}

void shmi_DataBlob::addDateTime(const ShDateTime& v) { addRecord(kStoredDateTime, &v); }

void shmi_DataBlob::addRecord(const StoredLayout& layout, const void* record)
{
    if (FAILED(reserveWritten(layout.storedSize)))
        return;
    storedWrite(layout, record, buffer_ + position_, StoredOrder::Big, nullptr);
    position_ += layout.storedSize;
}

void shmi_DataBlob::addBytes(const void* bytes, uint32_t n)
{
    if (!bytes || n == 0 || FAILED(reserveWritten(n)))
        return;
    std::memcpy(buffer_ + position_, bytes, n);
    position_ += n;
}

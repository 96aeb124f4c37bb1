/*
 * Reads typed values one after another from a blob's current buffer or from bytes the caller
 * keeps, moving a single position past each value. Numbers pass through read and take, which
 * assemble them from big-endian bytes, while decimals and datetimes are converted by readRecord
 * from a stored layout. Strings and byte runs are measured against the bytes left before memory is
 * asked for, and the position is put back if that memory can't be had. The bytes left are an
 * unsigned difference, so the position must never exceed the size.
 */
#include "runtime/values/data_iter.h"

#include <bit>
#include <cstring>
#include <new>
#include <type_traits>

#include "runtime/layout/value_layouts.h"

// The reference taken here keeps the blob alive as long as the iterator; the iterator's own count
// stays 0 until a create function sets it to 1.
shmi_DataIter::shmi_DataIter(shmi_DataBlob* blob, BOOL charFlag) : blob_(blob), charFlag_(charFlag)
{
    if (blob_)
        blob_->AddRef();
}

shmi_DataIter::~shmi_DataIter()
{
    if (blob_)
        blob_->Release();
}

// The position is stored unchecked, so it must not be greater than the blob's size; it may equal
// it, and the first read then finds no bytes.
shmi_DataIter* shmi_DataIter::create(shmi_DataBlob* blob, BOOL charFlag, uint32_t position)
{
    auto* iter = new (std::nothrow) shmi_DataIter(blob, charFlag);
    if (!iter)
        return nullptr;
    iter->position_ = position;
    iter->refs_ = 1;
    return iter;
}

shmi_DataIter* shmi_DataIter::createOver(const uint8_t* bytes, uint32_t size)
{
    auto* iter = new (std::nothrow) shmi_DataIter(nullptr, TRUE);
    if (!iter)
        return nullptr;
    iter->bytes_ = bytes;
    // Null bytes force the size to 0, so reads fail their length check before they touch the
    // pointer.
    iter->size_ = bytes ? size : 0;
    iter->refs_ = 1;
    return iter;
}

HRESULT shmi_DataIter::QueryInterface(REFIID, void** object)
{
    if (object)
        *object = nullptr;
    return E_NOINTERFACE;
}

ULONG shmi_DataIter::AddRef() { return static_cast<ULONG>(++refs_); }

// The count can't be read once the object has deleted itself, so a constant is returned.
ULONG shmi_DataIter::Release()
{
    if (--refs_ == 0)
        delete this;
    return 0;
}

// The last byte is the furthest target. Reads may leave the position at the very end, but a move
// can't put it there.
HRESULT shmi_DataIter::MoveTo(uint32_t p)
{
    if (p >= GetSize())
        return SHMI_E_PASTEND;
    position_ = p;
    return S_OK;
}

HRESULT shmi_DataIter::Advance(int32_t n)
{
    // The sum is made in 64 bits so that neither direction wraps: position 5 with n -6 gives -1
    // and is refused. With size 10 and position 6, Advance(4) also fails, though reading a
    // four-byte value from there succeeds and ends at 10.
    const int64_t target = int64_t{position_} + n;
    if (target < 0)
        return SHMI_E_PASTEND;
    return target > UINT32_MAX ? SHMI_E_PASTEND : MoveTo(static_cast<uint32_t>(target));
}

bool shmi_DataIter::take(int bytes, uint64_t& value)
{
    if (remaining() < static_cast<uint32_t>(bytes))
        return false;
    const uint8_t* p = content() + position_;
    uint64_t v = 0;
    // The first byte ends up highest: 01 02 gives 0x0102, or 258.
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    position_ += static_cast<uint32_t>(bytes);
    value = v;
    return true;
}

template <typename T>
HRESULT shmi_DataIter::read(T* out)
{
    uint64_t v = 0;
    if (!take(sizeof(T), v))
        return SHMI_E_PASTEND;
    // Floating-point values are stored as their bits, so the bits are reinterpreted, not
    // converted: 3F 80 00 00 becomes 1.0f.
    if constexpr (std::is_same_v<T, float>)
        *out = std::bit_cast<float>(static_cast<uint32_t>(v));
    else if constexpr (std::is_same_v<T, double>)
        *out = std::bit_cast<double>(v);
    else
        *out = static_cast<T>(v);
    return S_OK;
}

HRESULT shmi_DataIter::GetByte(uint8_t* out) { return read(out); }
HRESULT shmi_DataIter::GetShort(int16_t* out) { return read(out); }
HRESULT shmi_DataIter::GetUShort(uint16_t* out) { return read(out); }
HRESULT shmi_DataIter::GetLong(int32_t* out) { return read(out); }
HRESULT shmi_DataIter::GetULong(uint32_t* out) { return read(out); }
HRESULT shmi_DataIter::GetFloat(float* out) { return read(out); }
HRESULT shmi_DataIter::GetDouble(double* out) { return read(out); }

HRESULT shmi_DataIter::GetChar(WCHAR* out) { return charFlag_ ? read(out) : SHMI_E_NOCHARS; }

HRESULT shmi_DataIter::GetBool(BOOL* out)
{
    uint8_t byte = 0;
    const HRESULT hr = read(&byte);
    // A bool takes one byte and only 1 is true; a stored 2 reads as FALSE.
    if (SUCCEEDED(hr))
        *out = byte == 1;
    return hr;
}

HRESULT shmi_DataIter::GetDecimal(ShDecimal* out) { return readRecord(kStoredDecimal, out); }

HRESULT shmi_DataIter::GetDateTime(ShDateTime* out) { return readRecord(kStoredDateTime, out); }

HRESULT shmi_DataIter::readRecord(const StoredLayout& layout, void* out)
{
    if (remaining() < layout.storedSize)
        return SHMI_E_PASTEND;
    // The stored size, not the size of the struct in memory, decides both the check and the step.
    storedRead(
        layout, content() + position_, layout.storedSize, StoredOrder::Big, out, nullptr, nullptr);
    position_ += layout.storedSize;
    return S_OK;
}

// The count includes the closing 0 unit. "hi" is stored with count 3 and six bytes of units, so
// its size is 4 + 6 = 10.
HRESULT shmi_DataIter::StringSize(const uint8_t* bytes, uint32_t left, uint32_t* size)
{
    *size = 0;
    if (left < 4)
        return SHMI_E_PASTEND;
    const auto count = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) << 24 |
        static_cast<uint32_t>(bytes[1]) << 16 | static_cast<uint32_t>(bytes[2]) << 8 | bytes[3]);
    if (count == -1) {
        *size = 4;
        return S_OK;
    }
    if (count <= 0)
        return SHMI_E_BADDATA;
    // At least 4 bytes are left here, so the subtraction can't wrap, and passing this test also
    // means the size computed below fits in 32 bits.
    if (uint64_t{left} - 4 < 2 * uint64_t(count))
        return SHMI_E_PASTEND;
    if (const uint8_t* last = bytes + 4 + 2 * (size_t(count) - 1); last[0] || last[1])
        return SHMI_E_BADDATA;
    *size = 4 + 2 * static_cast<uint32_t>(count);
    return S_OK;
}

HRESULT shmi_DataIter::stringCount(int32_t* count)
{
    *count = 0;
    if (!charFlag_)
        return SHMI_E_NOCHARS;
    uint32_t size = 0;
    if (const HRESULT hr = StringSize(content() + position_, remaining(), &size); FAILED(hr))
        return hr;
    // StringSize has already found the four count bytes, so this read can't fail.
    return GetLong(count);
}

HRESULT shmi_DataIter::GetString(MemContext* ctx, MemSubPool* subPool, WCHAR** out)
{
    *out = nullptr;
    const uint32_t start = position_;
    int32_t count = 0;
    // A count of -1 leaves here with S_OK and a null result, the position past the count.
    if (const HRESULT hr = stringCount(&count); FAILED(hr) || count == -1)
        return hr;
    const size_t bytes = 2 * size_t(count);
    void* block = ctx ? memAlloc(ctx, bytes, subPool) : ::operator new(bytes, std::nothrow);
    if (!block) {
        position_ = start;
        return E_OUTOFMEMORY;
    }
    auto* text = static_cast<WCHAR*>(block);
    uint64_t v = 0;
    for (int32_t i = 0; i < count; ++i) {
        // The result needs no test because stringCount has checked that all units are there.
        take(2, v);
        text[i] = static_cast<WCHAR>(v);
    }
    *out = text;
    return S_OK;
}

HRESULT shmi_DataIter::GetBytes(MemContext* ctx, MemSubPool* subPool, uint8_t** out, uint32_t n)
{
    *out = nullptr;
    if (!ctx)
        return E_POINTER;
    if (remaining() < n)
        return SHMI_E_PASTEND;
    // Zero bytes still ask for a block of one, so a successful call gives a block even when n is
    // 0.
    auto* block = static_cast<uint8_t*>(memAlloc(ctx, n ? n : 1, subPool));
    if (!block)
        return E_OUTOFMEMORY;
    std::memcpy(block, content() + position_, n);
    position_ += n;
    *out = block;
    return S_OK;
}

HRESULT shmi_DataIter::GetShBlob(MemContext* ctx, MemSubPool* subPool, ShBlob** out)
{
    *out = nullptr;
    if (!ctx)
        return E_POINTER;
    const uint32_t start = position_;
    uint32_t n = 0;
    if (FAILED(GetULong(&n)))
        return SHMI_E_PASTEND;
    if (remaining() < n) {
        // The length has been read by now, so the position goes back to let the caller retry or
        // skip the whole value.
        position_ = start;
        return SHMI_E_PASTEND;
    }
    // Adding in size_t matters where it is wider than 32 bits: 0xFFFFFFFF + 5 would wrap to 4 in
    // uint32_t.
    auto* block = static_cast<ShBlob*>(memAlloc(ctx, size_t{n} + 5, subPool));
    if (!block) {
        position_ = start;
        return E_OUTOFMEMORY;
    }
    block->length = n;
    std::memcpy(shBlobBytes(block), content() + position_, n);
    position_ += n;
    *out = block;
    return S_OK;
}

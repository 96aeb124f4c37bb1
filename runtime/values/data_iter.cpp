#include "runtime/values/data_iter.h"

#include <bit>
#include <cstring>
#include <new>

shmi_DataIter::shmi_DataIter(shmi_DataBlob* blob, BOOL charFlag) : blob_(blob), charFlag_(charFlag)
{
    blob_->AddRef();
}

shmi_DataIter::~shmi_DataIter() { blob_->Release(); }

shmi_DataIter* shmi_DataIter::create(shmi_DataBlob* blob, BOOL charFlag, uint32_t position)
{
    auto* iter = new (std::nothrow) shmi_DataIter(blob, charFlag);
    if (!iter)
        return nullptr;
    iter->position_ = position;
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

ULONG shmi_DataIter::Release()
{
    if (--refs_ == 0)
        delete this;
    return 0;
}

HRESULT shmi_DataIter::MoveTo(uint32_t p)
{
    if (p >= blob_->GetSize())
        return SHMI_E_PASTEND;
    position_ = p;
    return S_OK;
}

HRESULT shmi_DataIter::Advance(int32_t n)
{
    const int64_t target = int64_t{position_} + n;
    if (target < 0)
        return SHMI_E_PASTEND;
    return target > UINT32_MAX ? SHMI_E_PASTEND : MoveTo(static_cast<uint32_t>(target));
}

bool shmi_DataIter::take(int bytes, uint64_t& value)
{
    if (remaining() < static_cast<uint32_t>(bytes))
        return false;
    const uint8_t* p = blob_->data() + position_;
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    position_ += static_cast<uint32_t>(bytes);
    value = v;
    return true;
}

namespace {

template <typename T>
HRESULT readInto(bool ok, uint64_t v, T* out)
{
    if (!ok)
        return SHMI_E_PASTEND;
    *out = static_cast<T>(v);
    return S_OK;
}

}  // namespace

HRESULT shmi_DataIter::GetByte(uint8_t* out)
{
    uint64_t v = 0;
    const bool ok = take(1, v);
    return readInto(ok, v, out);
}

HRESULT shmi_DataIter::GetBool(BOOL* out)
{
    uint64_t v = 0;
    const bool ok = take(1, v);
    return readInto(ok, v == 1 ? 1 : 0, out);
}

HRESULT shmi_DataIter::GetShort(int16_t* out)
{
    uint64_t v = 0;
    const bool ok = take(2, v);
    return readInto(ok, v, out);
}

HRESULT shmi_DataIter::GetUShort(uint16_t* out)
{
    uint64_t v = 0;
    const bool ok = take(2, v);
    return readInto(ok, v, out);
}

HRESULT shmi_DataIter::GetChar(WCHAR* out)
{
    if (!charFlag_)
        return SHMI_E_NOCHARS;
    uint64_t v = 0;
    const bool ok = take(2, v);
    return readInto(ok, v, out);
}

HRESULT shmi_DataIter::GetLong(int32_t* out)
{
    uint64_t v = 0;
    const bool ok = take(4, v);
    return readInto(ok, v, out);
}

HRESULT shmi_DataIter::GetULong(uint32_t* out)
{
    uint64_t v = 0;
    const bool ok = take(4, v);
    return readInto(ok, v, out);
}

HRESULT shmi_DataIter::GetFloat(float* out)
{
    uint64_t v = 0;
    if (!take(4, v))
        return SHMI_E_PASTEND;
    *out = std::bit_cast<float>(static_cast<uint32_t>(v));
    return S_OK;
}

HRESULT shmi_DataIter::GetDouble(double* out)
{
    uint64_t v = 0;
    if (!take(8, v))
        return SHMI_E_PASTEND;
    *out = std::bit_cast<double>(v);
    return S_OK;
}

HRESULT shmi_DataIter::GetDecimal(ShDecimal* out)
{
    if (remaining() < 16)
        return SHMI_E_PASTEND;
    ShDecimal d{};
    uint64_t v = 0;
    for (uint16_t& word : d.magnitude) {
        take(2, v);
        word = static_cast<uint16_t>(v);
    }
    take(1, v);
    d.scale = static_cast<uint8_t>(v);
    take(1, v);
    d.flags = static_cast<uint8_t>(v);
    *out = d;
    return S_OK;
}

HRESULT shmi_DataIter::GetDateTime(ShDateTime* out)
{
    if (remaining() < 11)
        return SHMI_E_PASTEND;
    ShDateTime t{};
    uint64_t v = 0;
    take(4, v);
    t.microseconds = static_cast<uint32_t>(v);
    take(2, v);
    t.year = static_cast<int16_t>(static_cast<uint16_t>(v));
    uint8_t* bytes[] = {&t.month, &t.day, &t.hour, &t.minute, &t.second};
    for (uint8_t* b : bytes) {
        take(1, v);
        *b = static_cast<uint8_t>(v);
    }
    *out = t;
    return S_OK;
}

HRESULT shmi_DataIter::GetString(MemContext* ctx, MemSubPool* subPool, WCHAR** out)
{
    *out = nullptr;
    if (!charFlag_)
        return SHMI_E_NOCHARS;
    const uint32_t start = position_;
    int32_t count = 0;
    if (FAILED(GetLong(&count)))
        return SHMI_E_PASTEND;
    if (count == -1)
        return S_OK;
    HRESULT hr = S_OK;
    if (count <= 0)
        hr = SHMI_E_BADDATA;
    else if (uint64_t{remaining()} < 2 * uint64_t(count))
        hr = SHMI_E_PASTEND;
    else if (blob_->data()[position_ + 2 * (count - 1)] != 0 || blob_->data()[position_ + 2 * count - 1] != 0)
        hr = SHMI_E_BADDATA;
    if (FAILED(hr)) {
        position_ = start;
        return hr;
    }
    const size_t bytes = 2 * size_t(count);
    void* block = ctx ? memAlloc(ctx, bytes, subPool) : ::operator new(bytes, std::nothrow);
    if (!block) {
        position_ = start;
        return E_OUTOFMEMORY;
    }
    auto* text = static_cast<WCHAR*>(block);
    uint64_t v = 0;
    for (int32_t i = 0; i < count; ++i) {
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
    auto* block = static_cast<uint8_t*>(memAlloc(ctx, n ? n : 1, subPool));
    if (!block)
        return E_OUTOFMEMORY;
    std::memcpy(block, blob_->data() + position_, n);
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
        position_ = start;
        return SHMI_E_PASTEND;
    }
    auto* block = static_cast<ShBlob*>(memAlloc(ctx, size_t{n} + 5, subPool));
    if (!block) {
        position_ = start;
        return E_OUTOFMEMORY;
    }
    block->length = n;
    std::memcpy(shBlobBytes(block), blob_->data() + position_, n);
    position_ += n;
    *out = block;
    return S_OK;
}

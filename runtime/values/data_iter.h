#pragma once
// The reader of a typed data blob.  It holds a reference to its blob and
// reads the blob's buffer and size at every call, so appends made while it
// lives are safe and become readable.  It can also read the values of bytes
// its caller holds, without a blob and without copying them.  Every read
// checks the bytes left and answers SHMI_E_PASTEND (position unchanged)
// when they are too few.

#include <cstdint>

#include "runtime/memory/mem_context.h"
#include "runtime/values/data_blob.h"

class shmi_BlobIter : public IUnknown {
public:
    virtual ~shmi_BlobIter() = default;
    virtual uint32_t GetSize() = 0;
    virtual HRESULT Reset() = 0;
    virtual const uint8_t* GetBlockPointer() = 0;
    virtual HRESULT Advance(int32_t n) = 0;
    virtual HRESULT MoveTo(uint32_t p) = 0;
    virtual uint32_t GetCurrentPosition() = 0;
};

class shmi_DataIter final : public shmi_BlobIter {
public:
    // A new iterator with one reference, at `position`; null when memory runs out.
    static shmi_DataIter* create(shmi_DataBlob* blob, BOOL charFlag, uint32_t position);
    // A new iterator over `size` bytes of values (no header) that the caller
    // keeps unchanged while it lives, at their first byte, strings allowed;
    // null when memory runs out.
    static shmi_DataIter* createOver(const uint8_t* bytes, uint32_t size);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    uint32_t GetSize() override { return blob_ ? blob_->GetSize() : size_; }
    HRESULT Reset() override { return MoveTo(blob_ ? blob_->Start() : 0); }
    const uint8_t* GetBlockPointer() override { return content() + position_; }
    HRESULT Advance(int32_t n) override;
    HRESULT MoveTo(uint32_t p) override;
    uint32_t GetCurrentPosition() override { return position_; }

    virtual HRESULT GetChar(WCHAR* out);
    // A string in `ctx` (and `subPool`), or from the global operator new
    // (freed with operator delete) when ctx is null; a stored count of -1
    // gives null.  A count the bytes left cannot hold gives SHMI_E_PASTEND;
    // a count of 0 or below -1, or a last unit that is not 0, gives
    // SHMI_E_BADDATA.  On failure the result is null and the position unchanged.
    virtual HRESULT GetString(MemContext* ctx, MemSubPool* subPool, WCHAR** out);
    // The bytes of a stored string (its count and units) at `bytes`, of
    // which `left` are there, with GetString's checks and results: S_OK and
    // the size, or SHMI_E_PASTEND or SHMI_E_BADDATA.  For readers that pass
    // over values without an iterator's calls.
    static HRESULT StringSize(const uint8_t* bytes, uint32_t left, uint32_t* size);
    virtual HRESULT GetByte(uint8_t* out);
    virtual HRESULT GetBool(BOOL* out);
    virtual HRESULT GetShort(int16_t* out);
    virtual HRESULT GetUShort(uint16_t* out);
    virtual HRESULT GetLong(int32_t* out);
    virtual HRESULT GetULong(uint32_t* out);
    virtual HRESULT GetFloat(float* out);
    virtual HRESULT GetDouble(double* out);
    virtual HRESULT GetDecimal(ShDecimal* out);
    virtual HRESULT GetShBlob(MemContext* ctx, MemSubPool* subPool, ShBlob** out);
    virtual HRESULT GetBytes(MemContext* ctx, MemSubPool* subPool, uint8_t** out, uint32_t n);
    virtual HRESULT GetDateTime(ShDateTime* out);

private:
    explicit shmi_DataIter(shmi_DataBlob* blob, BOOL charFlag);
    ~shmi_DataIter() override;
    const uint8_t* content() const { return blob_ ? blob_->data() : bytes_; }
    uint32_t remaining() const { return (blob_ ? blob_->GetSize() : size_) - position_; }
    // Reads a string's count and checks that its units and terminator are
    // there (position after the count, or unchanged on failure).
    HRESULT stringCount(int32_t* count);
    // Reads `bytes` bytes big-endian; false when fewer are left.
    bool take(int bytes, uint64_t& value);
    // Reads sizeof(T) bytes big-endian into an integer or floating-point value.
    template <typename T>
    HRESULT read(T* out);
    // Reads a record in its stored big-endian form.
    HRESULT readRecord(const StoredLayout& layout, void* out);

    int32_t refs_ = 0;
    shmi_DataBlob* blob_;  // counted; null over the caller's bytes
    const uint8_t* bytes_ = nullptr;
    uint32_t size_ = 0;
    uint32_t position_ = 0;
    BOOL charFlag_;
};

VX_EXPORT ULONG shmi_DataIter_AddRef(shmi_DataIter* iter);
VX_EXPORT ULONG shmi_DataIter_Release(shmi_DataIter* iter);
VX_EXPORT uint32_t shmi_DataIter_GetSize(shmi_DataIter* iter);
VX_EXPORT uint32_t shmi_DataIter_GetCurrentPosition(shmi_DataIter* iter);
VX_EXPORT const uint8_t* shmi_DataIter_GetBlockPointer(shmi_DataIter* iter);
VX_EXPORT HRESULT shmi_DataIter_MoveTo(shmi_DataIter* iter, uint32_t p);
VX_EXPORT HRESULT shmi_DataIter_Advance(shmi_DataIter* iter, int32_t n);
VX_EXPORT HRESULT shmi_DataIter_Reset(shmi_DataIter* iter);
VX_EXPORT HRESULT shmi_DataIter_GetByte(shmi_DataIter* iter, uint8_t* out);
VX_EXPORT HRESULT shmi_DataIter_GetBool(shmi_DataIter* iter, BOOL* out);
VX_EXPORT HRESULT shmi_DataIter_GetShort(shmi_DataIter* iter, int16_t* out);
VX_EXPORT HRESULT shmi_DataIter_GetUShort(shmi_DataIter* iter, uint16_t* out);
VX_EXPORT HRESULT shmi_DataIter_GetChar(shmi_DataIter* iter, WCHAR* out);
VX_EXPORT HRESULT shmi_DataIter_GetLong(shmi_DataIter* iter, int32_t* out);
VX_EXPORT HRESULT shmi_DataIter_GetULong(shmi_DataIter* iter, uint32_t* out);
VX_EXPORT HRESULT shmi_DataIter_GetFloat(shmi_DataIter* iter, float* out);
VX_EXPORT HRESULT shmi_DataIter_GetDouble(shmi_DataIter* iter, double* out);
VX_EXPORT HRESULT shmi_DataIter_GetDecimal(shmi_DataIter* iter, ShDecimal* out);
VX_EXPORT HRESULT shmi_DataIter_GetDateTime(shmi_DataIter* iter, ShDateTime* out);
VX_EXPORT HRESULT shmi_DataIter_GetString(
    shmi_DataIter* iter, MemContext* ctx, MemSubPool* subPool, WCHAR** out);
VX_EXPORT HRESULT shmi_DataIter_GetShBlob(
    shmi_DataIter* iter, MemContext* ctx, MemSubPool* subPool, ShBlob** out);

// The names the engine knows the reader and its base by.
using RF_IMI_BLOB_ITER = shmi_BlobIter;
using RF_MI_DATA_BLOB_ITER = shmi_DataIter;

#pragma once
// The typed data blob: a reference-counted, growable byte buffer with a
// 10-byte header, into which values are appended big-endian, read back by a
// separate iterator (data_iter.h).  The bytes are a format shared with other
// programs: 00 0A "MIBLOB", a byte that readers ignore, a
// flags byte whose bit 0 allows character and string reads, then the values
// one after another without tags.

#include <atomic>
#include <cstdint>

#include "platform/com/unknown.h"
#include "runtime/layout/stored_layout.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

inline constexpr HRESULT SHMI_E_PASTEND = static_cast<HRESULT>(0x80042801u);
inline constexpr HRESULT SHMI_E_NOCHARS = static_cast<HRESULT>(0x80042802u);
// A stored string whose count or terminator is not one the writer makes.
inline constexpr HRESULT SHMI_E_BADDATA = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);

inline constexpr uint32_t SHMI_HEADER_SIZE = 10;

// A counted byte value: the 32-bit length, then that many bytes, in one block.
struct ShBlob {
    uint32_t length;
};
inline uint8_t* shBlobBytes(ShBlob* blob)
{
    return reinterpret_cast<uint8_t*>(blob) + sizeof(uint32_t);
}
inline const uint8_t* shBlobBytes(const ShBlob* blob)
{
    return reinterpret_cast<const uint8_t*>(blob) + sizeof(uint32_t);
}

class shmi_BlobIter;
class shmi_DataIter;

class shmi_Blob : public IUnknown {
public:
    virtual ~shmi_Blob() = default;
    virtual uint32_t GetSize() = 0;
    virtual shmi_BlobIter* GetBlobIterator() = 0;
    virtual HRESULT SetSize(uint32_t n) = 0;
    virtual void Reset() = 0;
    virtual void DoingBlockWrite() = 0;
    virtual BOOL IsDoingBlockWrite() = 0;
    virtual uint8_t* GetBlockPointer(uint32_t n) = 0;
    virtual HRESULT Advance(uint32_t n) = 0;
};

// The writer.  Its buffer comes from the C heap (malloc, grown by realloc),
// 4096 bytes at first.  Reserve fails with E_OUTOFMEMORY when the buffer
// cannot grow (or would pass 4 GB); an append that cannot reserve its bytes
// writes nothing.
class shmi_DataBlob final : public shmi_Blob {
public:
    static shmi_DataBlob* create();
    // A writer into `capacity` bytes of the caller's memory, from their first
    // byte and without the header: values go straight where the caller wants
    // them, and an append that does not fit writes nothing.  The caller keeps
    // the memory while the writer lives and owns it after.
    static shmi_DataBlob* createOver(uint8_t* bytes, uint32_t capacity);
    // The bytes addString appends for `text`.
    static uint64_t StringBytes(const WCHAR* text);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    uint32_t GetSize() override { return size_; }
    shmi_BlobIter* GetBlobIterator() override;
    HRESULT SetSize(uint32_t n) override;
    void Reset() override { position_ = Start(); }
    void DoingBlockWrite() override;
    BOOL IsDoingBlockWrite() override { return blockWrite_; }
    uint8_t* GetBlockPointer(uint32_t n) override;
    HRESULT Advance(uint32_t n) override;
    virtual shmi_DataIter* GetDataIterator();
    virtual BOOL GetCharFlag() { return charFlag_ & 1; }
    virtual HRESULT Reserve(uint32_t n);

    void addByte(uint8_t v) { addBigEndian(v, 1); }
    void addBool(BOOL v) { addBigEndian(v ? 1 : 0, 1); }
    void addShort(uint16_t v) { addBigEndian(v, 2); }
    void addLong(uint32_t v) { addBigEndian(v, 4); }
    void addFloat(float v);
    void addDouble(double v);
    void addString(const WCHAR* text);
    void addDecimal(const ShDecimal& v);
    void addShBlob(const ShBlob& v);
    void addDateTime(const ShDateTime& v);
    void addBytes(const void* bytes, uint32_t n);

    // The bytes written so far (GetSize of them); valid until the next append.
    const uint8_t* data() const { return buffer_; }
    // Where the values start: after the header, or at 0 over the caller's memory.
    uint32_t Start() const { return owned_ ? SHMI_HEADER_SIZE : 0; }

private:
    shmi_DataBlob() = default;
    ~shmi_DataBlob() override;
    // Reserve for bytes the caller writes whole at once: they are not
    // cleared first.
    HRESULT reserveWritten(uint32_t n);
    void addBigEndian(uint64_t v, int bytes);
    void put(uint64_t v, int bytes);  // after a successful reserve
    // Appends a record in its stored big-endian form.
    void addRecord(const StoredLayout& layout, const void* record);

    std::atomic<int32_t> refs_{0};
    uint8_t* buffer_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
    uint32_t position_ = 0;
    BOOL blockWrite_ = FALSE;
    uint8_t charFlag_ = 1;
    bool owned_ = true;  // false over the caller's memory, which never grows
};

VX_EXPORT shmi_DataBlob* shmi_CreateDataBlob();
VX_EXPORT ULONG shmi_DataBlob_AddRef(shmi_DataBlob* blob);
VX_EXPORT ULONG shmi_DataBlob_Release(shmi_DataBlob* blob);
VX_EXPORT uint32_t shmi_DataBlob_GetSize(shmi_DataBlob* blob);
VX_EXPORT HRESULT shmi_DataBlob_Reserve(shmi_DataBlob* blob, uint32_t n);
VX_EXPORT void shmi_DataBlob_Reset(shmi_DataBlob* blob);
VX_EXPORT HRESULT shmi_DataBlob_SetSize(shmi_DataBlob* blob, uint32_t n);
VX_EXPORT void shmi_DataBlob_DoingBlockWrite(shmi_DataBlob* blob);
VX_EXPORT uint8_t* shmi_DataBlob_GetBlockPointer(shmi_DataBlob* blob, uint32_t n);
VX_EXPORT HRESULT shmi_DataBlob_Advance(shmi_DataBlob* blob, uint32_t n);
VX_EXPORT shmi_BlobIter* shmi_DataBlob_GetBlobIterator(shmi_DataBlob* blob);
VX_EXPORT shmi_DataIter* shmi_DataBlob_GetDataIterator(shmi_DataBlob* blob);
VX_EXPORT void shmi_DataBlob_addByte(shmi_DataBlob* blob, uint8_t value);
VX_EXPORT void shmi_DataBlob_addBool(shmi_DataBlob* blob, BOOL value);
VX_EXPORT void shmi_DataBlob_addShort(shmi_DataBlob* blob, int16_t value);
VX_EXPORT void shmi_DataBlob_addUShort(shmi_DataBlob* blob, uint16_t value);
VX_EXPORT void shmi_DataBlob_addChar(shmi_DataBlob* blob, WCHAR value);
VX_EXPORT void shmi_DataBlob_addLong(shmi_DataBlob* blob, int32_t value);
VX_EXPORT void shmi_DataBlob_addULong(shmi_DataBlob* blob, uint32_t value);
VX_EXPORT void shmi_DataBlob_addFloat(shmi_DataBlob* blob, float value);
VX_EXPORT void shmi_DataBlob_addDouble(shmi_DataBlob* blob, double value);
VX_EXPORT void shmi_DataBlob_addString(shmi_DataBlob* blob, const WCHAR* text);
VX_EXPORT void shmi_DataBlob_addDecimal(shmi_DataBlob* blob, const ShDecimal* value);
VX_EXPORT void shmi_DataBlob_addShBlob(shmi_DataBlob* blob, const ShBlob* value);
VX_EXPORT void shmi_DataBlob_addDateTime(shmi_DataBlob* blob, const ShDateTime* value);

// The names the engine knows the writer and its base by.
using RF_IMI_BLOB = shmi_Blob;
using RF_MI_DATA_BLOB = shmi_DataBlob;

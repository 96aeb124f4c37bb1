// The data blob's entry points for other programs: each forwards to the
// writer or the iterator; a null object gets E_POINTER, 0 or nothing.

#include "runtime/values/data_blob.h"
#include "runtime/values/data_iter.h"

shmi_DataBlob* shmi_CreateDataBlob() { return shmi_DataBlob::create(); }

ULONG shmi_DataBlob_AddRef(shmi_DataBlob* blob) { return blob ? blob->AddRef() : 0; }
ULONG shmi_DataBlob_Release(shmi_DataBlob* blob) { return blob ? blob->Release() : 0; }
uint32_t shmi_DataBlob_GetSize(shmi_DataBlob* blob) { return blob ? blob->GetSize() : 0; }
HRESULT shmi_DataBlob_Reserve(shmi_DataBlob* blob, uint32_t n) { return blob ? blob->Reserve(n) : E_POINTER; }
HRESULT shmi_DataBlob_SetSize(shmi_DataBlob* blob, uint32_t n) { return blob ? blob->SetSize(n) : E_POINTER; }
HRESULT shmi_DataBlob_Advance(shmi_DataBlob* blob, uint32_t n) { return blob ? blob->Advance(n) : E_POINTER; }
uint8_t* shmi_DataBlob_GetBlockPointer(shmi_DataBlob* blob, uint32_t n)
{
    return blob ? blob->GetBlockPointer(n) : nullptr;
}
shmi_BlobIter* shmi_DataBlob_GetBlobIterator(shmi_DataBlob* blob) { return blob ? blob->GetBlobIterator() : nullptr; }
shmi_DataIter* shmi_DataBlob_GetDataIterator(shmi_DataBlob* blob) { return blob ? blob->GetDataIterator() : nullptr; }

void shmi_DataBlob_Reset(shmi_DataBlob* blob)
{
    if (blob)
        blob->Reset();
}

void shmi_DataBlob_DoingBlockWrite(shmi_DataBlob* blob)
{
    if (blob)
        blob->DoingBlockWrite();
}

void shmi_DataBlob_addByte(shmi_DataBlob* blob, uint8_t value)
{
    if (blob)
        blob->addByte(value);
}

void shmi_DataBlob_addBool(shmi_DataBlob* blob, BOOL value)
{
    if (blob)
        blob->addBool(value);
}

void shmi_DataBlob_addShort(shmi_DataBlob* blob, int16_t value)
{
    if (blob)
        blob->addShort(static_cast<uint16_t>(value));
}

void shmi_DataBlob_addUShort(shmi_DataBlob* blob, uint16_t value)
{
    if (blob)
        blob->addShort(value);
}

void shmi_DataBlob_addChar(shmi_DataBlob* blob, WCHAR value)
{
    if (blob)
        blob->addShort(value);
}

void shmi_DataBlob_addLong(shmi_DataBlob* blob, int32_t value)
{
    if (blob)
        blob->addLong(static_cast<uint32_t>(value));
}

void shmi_DataBlob_addULong(shmi_DataBlob* blob, uint32_t value)
{
    if (blob)
        blob->addLong(value);
}

void shmi_DataBlob_addFloat(shmi_DataBlob* blob, float value)
{
    if (blob)
        blob->addFloat(value);
}

void shmi_DataBlob_addDouble(shmi_DataBlob* blob, double value)
{
    if (blob)
        blob->addDouble(value);
}

void shmi_DataBlob_addString(shmi_DataBlob* blob, const WCHAR* text)
{
    if (blob)
        blob->addString(text);
}

void shmi_DataBlob_addDecimal(shmi_DataBlob* blob, const ShDecimal* value)
{
    if (blob && value)
        blob->addDecimal(*value);
}

void shmi_DataBlob_addShBlob(shmi_DataBlob* blob, const ShBlob* value)
{
    if (blob && value)
        blob->addShBlob(*value);
}

void shmi_DataBlob_addDateTime(shmi_DataBlob* blob, const ShDateTime* value)
{
    if (blob && value)
        blob->addDateTime(*value);
}

ULONG shmi_DataIter_AddRef(shmi_DataIter* iter) { return iter ? iter->AddRef() : 0; }
ULONG shmi_DataIter_Release(shmi_DataIter* iter) { return iter ? iter->Release() : 0; }
uint32_t shmi_DataIter_GetSize(shmi_DataIter* iter) { return iter ? iter->GetSize() : 0; }
uint32_t shmi_DataIter_GetCurrentPosition(shmi_DataIter* iter) { return iter ? iter->GetCurrentPosition() : 0; }
const uint8_t* shmi_DataIter_GetBlockPointer(shmi_DataIter* iter) { return iter ? iter->GetBlockPointer() : nullptr; }
HRESULT shmi_DataIter_MoveTo(shmi_DataIter* iter, uint32_t p) { return iter ? iter->MoveTo(p) : E_POINTER; }
HRESULT shmi_DataIter_Advance(shmi_DataIter* iter, int32_t n) { return iter ? iter->Advance(n) : E_POINTER; }
HRESULT shmi_DataIter_Reset(shmi_DataIter* iter) { return iter ? iter->Reset() : E_POINTER; }

// The typed reads: E_POINTER for a null iterator or output.
#define VX_DATA_ITER_READ(Name, Type)                                     \
    HRESULT shmi_DataIter_##Name(shmi_DataIter* iter, Type* out)          \
    {                                                                     \
        return iter && out ? iter->Name(out) : E_POINTER;                 \
    }

VX_DATA_ITER_READ(GetByte, uint8_t)
VX_DATA_ITER_READ(GetBool, BOOL)
VX_DATA_ITER_READ(GetShort, int16_t)
VX_DATA_ITER_READ(GetUShort, uint16_t)
VX_DATA_ITER_READ(GetChar, WCHAR)
VX_DATA_ITER_READ(GetLong, int32_t)
VX_DATA_ITER_READ(GetULong, uint32_t)
VX_DATA_ITER_READ(GetFloat, float)
VX_DATA_ITER_READ(GetDouble, double)
VX_DATA_ITER_READ(GetDecimal, ShDecimal)
VX_DATA_ITER_READ(GetDateTime, ShDateTime)
#undef VX_DATA_ITER_READ

HRESULT shmi_DataIter_GetString(shmi_DataIter* iter, MemContext* ctx, MemSubPool* subPool, WCHAR** out)
{
    return iter && out ? iter->GetString(ctx, subPool, out) : E_POINTER;
}

HRESULT shmi_DataIter_GetShBlob(shmi_DataIter* iter, MemContext* ctx, MemSubPool* subPool, ShBlob** out)
{
    return iter && out ? iter->GetShBlob(ctx, subPool, out) : E_POINTER;
}

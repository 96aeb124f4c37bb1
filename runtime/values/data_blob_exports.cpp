// The data blob's entry points for other programs: each forwards to the
// writer or the iterator; a null object gets E_POINTER, 0 or nothing.

#include "runtime/values/data_blob.h"
#include "runtime/values/data_iter.h"

// The other blob functions here accept a null, so a caller may pass this result on unchecked; if
// it is null, the HRESULT functions then answer E_POINTER and the void ones do nothing.
shmi_DataBlob* shmi_CreateDataBlob() { return shmi_DataBlob::create(); }

ULONG shmi_DataBlob_AddRef(shmi_DataBlob* blob) { return blob ? blob->AddRef() : 0; }
ULONG shmi_DataBlob_Release(shmi_DataBlob* blob) { return blob ? blob->Release() : 0; }
uint32_t shmi_DataBlob_GetSize(shmi_DataBlob* blob) { return blob ? blob->GetSize() : 0; }
HRESULT shmi_DataBlob_Reserve(shmi_DataBlob* blob, uint32_t n)
{
    return blob ? blob->Reserve(n) : E_POINTER;
}
HRESULT shmi_DataBlob_SetSize(shmi_DataBlob* blob, uint32_t n)
{
    return blob ? blob->SetSize(n) : E_POINTER;
}
HRESULT shmi_DataBlob_Advance(shmi_DataBlob* blob, uint32_t n)
{
    return blob ? blob->Advance(n) : E_POINTER;
}
uint8_t* shmi_DataBlob_GetBlockPointer(shmi_DataBlob* blob, uint32_t n)
{
    return blob ? blob->GetBlockPointer(n) : nullptr;
}
shmi_BlobIter* shmi_DataBlob_GetBlobIterator(shmi_DataBlob* blob)
{
    return blob ? blob->GetBlobIterator() : nullptr;
}
// The iterator functions below take a null iterator too, so the result can go straight into them
// and a null blob shows up as E_POINTER at the first read.
shmi_DataIter* shmi_DataBlob_GetDataIterator(shmi_DataBlob* blob)
{
    return blob ? blob->GetDataIterator() : nullptr;
}

// With no result to return, a null blob is skipped silently; a caller that must know has to test
// the pointer itself.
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

// The appends: nothing for a null blob (or a null value record).
#define VX_DATA_BLOB_ADD(Name, Type, Call)                                                         \
    void shmi_DataBlob_##Name(shmi_DataBlob* blob, Type value)                                     \
    {                                                                                              \
        if (blob)                                                                                  \
            blob->Call;                                                                            \
    }

// Each line defines one exported function. The signed types are cast to the unsigned type of the
// same width, which keeps their bits: an int16_t of -2 goes to addShort as 0xFFFE, and GetShort
// turns it back into -2. Only the blob is tested, so a null string is passed on to addString,
// unlike a null record in the next group.
VX_DATA_BLOB_ADD(addByte, uint8_t, addByte(value))
VX_DATA_BLOB_ADD(addBool, BOOL, addBool(value))
VX_DATA_BLOB_ADD(addShort, int16_t, addShort(static_cast<uint16_t>(value)))
VX_DATA_BLOB_ADD(addUShort, uint16_t, addShort(value))
VX_DATA_BLOB_ADD(addChar, WCHAR, addShort(value))
VX_DATA_BLOB_ADD(addLong, int32_t, addLong(static_cast<uint32_t>(value)))
VX_DATA_BLOB_ADD(addULong, uint32_t, addLong(value))
VX_DATA_BLOB_ADD(addFloat, float, addFloat(value))
VX_DATA_BLOB_ADD(addDouble, double, addDouble(value))
VX_DATA_BLOB_ADD(addString, const WCHAR*, addString(value))
#undef VX_DATA_BLOB_ADD

#define VX_DATA_BLOB_ADD_RECORD(Name, Type)                                                        \
    void shmi_DataBlob_##Name(shmi_DataBlob* blob, const Type* value)                              \
    {                                                                                              \
        if (blob && value)                                                                         \
            blob->Name(*value);                                                                    \
    }

VX_DATA_BLOB_ADD_RECORD(addDecimal, ShDecimal)
VX_DATA_BLOB_ADD_RECORD(addShBlob, ShBlob)
VX_DATA_BLOB_ADD_RECORD(addDateTime, ShDateTime)
#undef VX_DATA_BLOB_ADD_RECORD

ULONG shmi_DataIter_AddRef(shmi_DataIter* iter) { return iter ? iter->AddRef() : 0; }
// The result is no count: the iterator's Release returns 0 however many references remain, the
// same as for a null iterator.
ULONG shmi_DataIter_Release(shmi_DataIter* iter) { return iter ? iter->Release() : 0; }
// A size of 0 is also what an iterator made over null bytes reports, so it doesn't prove that the
// iterator was null.
uint32_t shmi_DataIter_GetSize(shmi_DataIter* iter) { return iter ? iter->GetSize() : 0; }
uint32_t shmi_DataIter_GetCurrentPosition(shmi_DataIter* iter)
{
    return iter ? iter->GetCurrentPosition() : 0;
}
// The pointer is worked out from the blob's current buffer and the position at this call, with no
// check that bytes are left there. Compare the position with the size before reading through it,
// and ask again after an append.
const uint8_t* shmi_DataIter_GetBlockPointer(shmi_DataIter* iter)
{
    return iter ? iter->GetBlockPointer() : nullptr;
}
// A refused move leaves the position where it was.
HRESULT shmi_DataIter_MoveTo(shmi_DataIter* iter, uint32_t p)
{
    return iter ? iter->MoveTo(p) : E_POINTER;
}
// A negative n steps back; a step to before byte 0 is refused as a step past the end is.
HRESULT shmi_DataIter_Advance(shmi_DataIter* iter, int32_t n)
{
    return iter ? iter->Advance(n) : E_POINTER;
}
// Reset goes through MoveTo, so an iterator with no byte at its start position answers
// SHMI_E_PASTEND instead of S_OK.
HRESULT shmi_DataIter_Reset(shmi_DataIter* iter) { return iter ? iter->Reset() : E_POINTER; }

// The typed reads: E_POINTER for a null iterator or output.
#define VX_DATA_ITER_READ(Name, Type)                                                              \
    HRESULT shmi_DataIter_##Name(shmi_DataIter* iter, Type* out)                                   \
    {                                                                                              \
        return iter && out ? iter->Name(out) : E_POINTER;                                          \
    }

// The methods write through out without testing it, so the test in the macro is what keeps a null
// output from being written to. When too few bytes are left, *out keeps its old value.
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

HRESULT shmi_DataIter_GetString(
    shmi_DataIter* iter, MemContext* ctx, MemSubPool* subPool, WCHAR** out)
{
    // A null ctx is passed on because it has a meaning there: the string then comes from operator
    // new and the caller frees it with operator delete. Only out must be tested, since GetString
    // clears it first.
    return iter && out ? iter->GetString(ctx, subPool, out) : E_POINTER;
}

HRESULT shmi_DataIter_GetShBlob(
    shmi_DataIter* iter, MemContext* ctx, MemSubPool* subPool, ShBlob** out)
{
    // Here a null ctx is refused, but by GetShBlob itself, after it has set *out to null.
    return iter && out ? iter->GetShBlob(ctx, subPool, out) : E_POINTER;
}

// Typed data blobs loaded from outside bytes and read back value by value.
// The first bytes are the reads to make (one kind each, cycled); the rest is
// the blob.  A read either takes its value and moves on, or fails and leaves
// the position alone.

#include "runtime/values/data_blob.h"

#include <algorithm>
#include <cstring>

#include "runtime/memory/mem_context.h"
#include "runtime/values/data_iter.h"

namespace {

// The blob's bytes are copied in raw, an iterator is taken over them, and 64 reads run through
// readOne, so each of the eight leading bytes is used eight times. The values read are not
// examined, only the result code and the position before and after.
constexpr size_t kReads = 8;

HRESULT readOne(shmi_DataIter* it, MemContext* ctx, uint8_t kind)
{
    switch (kind % 16) {
    case 0: {
        uint8_t v;
        return it->GetByte(&v);
    }
    case 1: {
        BOOL v;
        return it->GetBool(&v);
    }
    case 2: {
        int16_t v;
        return it->GetShort(&v);
    }
    case 3: {
        uint16_t v;
        return it->GetUShort(&v);
    }
    case 4: {
        int32_t v;
        return it->GetLong(&v);
    }
    case 5: {
        uint32_t v;
        return it->GetULong(&v);
    }
    case 6: {
        float v;
        return it->GetFloat(&v);
    }
    case 7: {
        double v;
        return it->GetDouble(&v);
    }
    case 8: {
        ShDecimal v;
        return it->GetDecimal(&v);
    }
    case 9: {
        ShDateTime v;
        return it->GetDateTime(&v);
    }
    case 10: {
        WCHAR v;
        return it->GetChar(&v);
    }
    case 11: {
        WCHAR* v = nullptr;
        return it->GetString(ctx, nullptr, &v);
    }
    case 12: {
        WCHAR* v = nullptr;
        const HRESULT hr = it->GetString(nullptr, nullptr, &v);
        // No context was given to own this string, so it is freed here. v starts as null, and
        // deleting null does nothing if the read sets no string.
        operator delete(v);
        return hr;
    }
    case 13: {
        ShBlob* v = nullptr;
        return it->GetShBlob(ctx, nullptr, &v);
    }
    case 14: {
        uint8_t* v = nullptr;
        // The upper four bits of kind set the length, 0 to 45 bytes in steps of three: kind 94 is
        // case 14 and asks for 5 * 3 = 15.
        return it->GetBytes(ctx, nullptr, &v, kind / 16u * 3u);
    }
    default:
        // The byte is taken as signed, so this can also step backwards: 15 moves on by 15, 255
        // moves back by 1.
        return it->Advance(static_cast<int8_t>(kind));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kReads)
        return 0;
    const uint8_t* reads = data;
    shmi_DataBlob* blob = shmi_CreateDataBlob();
    const auto n = static_cast<uint32_t>(size - kReads);
    blob->DoingBlockWrite();
    if (n) {
        std::memcpy(blob->GetBlockPointer(n), data + kReads, n);
        blob->Advance(n);
    }
    MemContext* ctx = memContextCreate(0);
    shmi_DataIter* it = blob->GetDataIterator();
    if (it) {
        for (int round = 0; round < 64; ++round) {
            const uint32_t before = it->GetCurrentPosition();
            const HRESULT hr = readOne(it, ctx, reads[round % kReads]);
            const uint32_t after = it->GetCurrentPosition();
            // The position is unsigned, so a step back past the start would wrap to a huge number
            // and trip the first test.
            if (after > it->GetSize() || (FAILED(hr) && after != before))
                __builtin_trap();
        }
        it->Release();
    }
    memContextDestroy(ctx);
    blob->Release();
    return 0;
}

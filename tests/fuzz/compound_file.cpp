// Compound files: any bytes opened as a compound file.  A tree that opens
// is copied whole into a memory tree of the portable format, which must
// write an image that reads back.

#include <cstdlib>

#include "engine/files/portable_storage.h"
#include "runtime/memory/mem_context.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    static const fuzz::ScratchFile file(".cfb");
    file.write(data, size);
    IStorage* root = nullptr;
    if (FAILED(rfOpenStorage(file.wide(), nullptr, STGM_READ, nullptr, 0, &root)))
        return 0;
    IStorage* copy = nullptr;
    rfPortableCreateMemory(nullptr, 0, 0, &copy);
    if (SUCCEEDED(root->CopyTo(0, nullptr, nullptr, copy))) {
        MemContext* context = memContextCreate(0);
        uint32_t length = 0;
        void* image = rfPortableSaveToMemory(copy, context, nullptr, &length);
        IStorage* back = nullptr;
        if (!image || FAILED(rfPortableOpenMemory(image, length, &back)))
            std::abort();
        back->Release();
        memContextDestroy(context);
    }
    copy->Release();
    root->Release();
    return 0;
}

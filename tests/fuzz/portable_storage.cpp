// The portable storage format: a tree read from any bytes.  Whatever reads
// must write an image that reads back and writes the same image again.

#include "engine/files/portable_storage.h"

#include <cstdlib>
#include <string>

#include "runtime/memory/mem_context.h"

namespace {

std::string imageOf(IStorage* root, MemContext* context)
{
    uint32_t length = 0;
    void* bytes = rfPortableSaveToMemory(root, context, nullptr, &length);
    if (!bytes)
        std::abort();
    return std::string(static_cast<const char*>(bytes), length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    IStorage* root = nullptr;
    if (FAILED(rfPortableOpenMemory(data, size, &root)))
        return 0;
    MemContext* context = memContextCreate(0);
    const std::string image = imageOf(root, context);
    root->Release();
    IStorage* again = nullptr;
    if (FAILED(rfPortableOpenMemory(image.data(), image.size(), &again)))
        std::abort();
    if (imageOf(again, context) != image)
        std::abort();
    again->Release();
    memContextDestroy(context);
    return 0;
}

/*
 * Reads a file into one context block, which reaches the caller only when every byte arrived.
 */
#include "engine/pictures/picture_data.h"

#include "runtime/os/files/buf_file.h"

OsPictureData osReadWholeFile(MemContext* context, MemSubPool* owner, const WCHAR* name)
{
    OsBufFile file{};
    if (!osBufFileOpenRead(context, owner, &file, name, 0))
        return {};
    OsPictureData data;
    const uint32_t size = osBufFileSize(&file);
    OsBlock bytes = osAllocBlock(context, owner, size);
    // On an empty file or short read, data stays empty and bytes frees its block.
    if (size > 0 && bytes && osBufFileRead(&file, bytes.get(), size) == size) {
        data.bytes = std::move(bytes);
        data.length = size;
    }
    osBufFileClose(&file, 0);
    return data;
}

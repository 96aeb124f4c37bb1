// The pictures' reader of object-library entries: tries the listed libraries
// in order and reads the first entry of the name whole.

#include "engine/library/picture_entries.h"

#include "engine/library/object_library.h"
#include "engine/pictures/picture_library.h"

namespace {

// The open entry's data whole; the entry is closed.
OsPictureData readOpenEntry(
    LibHandle* library, MemContext* context, MemSubPool* owner, const WCHAR* name)
{
    OsPictureData data;
    LibEntryInfo info{};
    if (libFindEntry(library, name, &info) == 0 && info.length > 0 && info.length <= 0x7FFFFFFF) {
        OsBlock bytes = osAllocBlock(context, owner, info.length);
        const auto length = static_cast<int32_t>(info.length);
        if (bytes && libReadEntryData(library, bytes.get(), length) == length) {
            data.bytes = std::move(bytes);
            data.length = info.length;
        }
    }
    libCloseEntry(library);
    return data;
}

OsPictureData readPictureEntry(MemContext* context, MemSubPool* owner,
    const WCHAR* const* libraries, void* cache, const WCHAR* name)
{
    auto* record = static_cast<RFReportRecord*>(cache);
    if (record && libraries[1])
        return {};  // a library cache serves a list of one library
    for (const WCHAR* const* library = libraries; *library; ++library) {
        LibHandle* handle = record ? libOpenCached(record, context, *library)
                                   : libOpenByName(context, *library, LIB_READ, 0);
        if (!handle)
            continue;
        if (libOpenEntry(handle, name, LIB_ENTRY_READ, nullptr) == 0) {
            OsPictureData data = readOpenEntry(handle, context, owner, name);
            libClose(handle);
            return data;
        }
        libClose(handle);
    }
    return {};
}

}  // namespace

void libRegisterPictureEntries() { osSetLibraryEntryReader(readPictureEntry); }

/*
 * Keeps one process-wide reader function and sends library lookups through it, answering with
 * empty data when no reader is set, no library is listed or the name is null.
 */
#include "engine/pictures/picture_library.h"

namespace {

OsLibraryEntryReader g_reader = nullptr;

}  // namespace

void osSetLibraryEntryReader(OsLibraryEntryReader reader) { g_reader = reader; }

OsLibraryEntryReader osLibraryEntryReader() { return g_reader; }

OsPictureData osReadLibraryEntry(MemContext* context, MemSubPool* owner,
    const WCHAR* const* libraries, void* cache, const WCHAR* name)
{
    if (!g_reader || !libraries || !libraries[0] || !name)
        return {};
    return g_reader(context, owner, libraries, cache, name);
}

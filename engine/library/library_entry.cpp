// The open entry: one at a time, for reading or for writing.
#include "engine/library/library_handle.h"
#include "engine/library/object_library.h"

using namespace vx::library;

namespace vx::library {

// An entryMode of 0 is what marks the handle as having no entry open.
void clearEntry(LibHandle* h)
{
    h->entryMode = 0;
    h->entryName.clear();
    h->entryNode = 0;
    h->comment.clear();
    h->failed = 0;
    h->stagedCount = 0;
    h->stagedFree = 0;
    h->lastBlockAt = 0;
}

int32_t checkEntryCall(LibHandle* h, const char16_t* name)
{
    if (!h)
        return LIB_NO_LIBRARY;
    if (h->entryMode != 0)
        return LIB_ENTRY_OPEN;
    return !name || !*name ? LIB_BAD_NAME : 0;
}

}  // namespace vx::library

int32_t libOpenEntry(LibHandle* h, const WCHAR* name, int32_t mode, const WCHAR* comment)
{
    if (const int32_t rc = checkEntryCall(h, name); rc != 0)
        return rc;
    if (mode != LIB_ENTRY_READ && mode != LIB_ENTRY_WRITE)
        return LIB_BAD_MODE;
    // A handle opened with LIB_WRITE refuses reading and one with LIB_READ refuses writing; any
    // other mode passes both tests.
    if (mode == LIB_ENTRY_READ && h->mode == LIB_WRITE)
        return LIB_NOT_READING;
    if (mode == LIB_ENTRY_WRITE && h->mode == LIB_READ)
        return LIB_NOT_WRITING;
    const std::u16string key = lowerName(name);
    const int32_t rc =
        mode == LIB_ENTRY_READ ? openForReading(h, key) : openForWriting(h, key, comment);
    // Without this, a half-opened entry could make the next open fail with LIB_ENTRY_OPEN.
    if (rc != 0)
        clearEntry(h);
    return rc;
}

int32_t libCloseEntry(LibHandle* h)
{
    if (!h)
        return LIB_NO_LIBRARY;
    if (h->entryMode == 0)
        return LIB_NOT_OPEN;
    // closeWritten runs before clearEntry, which resets the name, comment and staged counts. The
    // entry is closed even when closeWritten fails, so a second close gives LIB_NOT_OPEN.
    const int32_t rc = h->entryMode == LIB_ENTRY_WRITE ? closeWritten(h) : 0;
    clearEntry(h);
    return rc;
}

// A report's table of open libraries: handles kept open by lower-case
// library name for the report's later reads (its pictures, its nested
// reports), in the report's memory context.
#include "engine/base/report_record.h"
#include "engine/library/library_disk.h"
#include "engine/library/library_handle.h"
#include "engine/library/object_library.h"
#include "platform/kernel/file.h"
#include "platform/kernel/handle_table.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"

using namespace vx::library;

namespace {

// Shares one open handle per library name among a report's reads. A lookup by lower-case name
// answers the kept handle, reopens its file if that was closed meanwhile, or opens the library and
// adds it. The cached flag ties this to libClose, which leaves a flagged handle open for the next
// read. Files can be closed while the entries stay; closing the table clears the flags and
// releases the handles.
struct TableEntry {
    WCHAR* name;  // lower case
    LibHandle* handle;
};

void* keyOf(void* data, void*) { return static_cast<TableEntry*>(data)->name; }

constexpr uint32_t kBuckets = 17;

}  // namespace

bool libTableCreate(RFReportRecord* record)
{
    if (!record || !record->context)
        return false;
    if (!record->libraryTable)
        record->libraryTable = shHashCreate(kBuckets, keyOf, 1, 0, record->context, nullptr);
    return record->libraryTable != nullptr;
}

LibHandle* libOpenCached(RFReportRecord* record, MemContext* context, const WCHAR* name)
{
    // Without a table the handle is an ordinary one in the caller's context, and libClose releases
    // it.
    if (!record || !record->libraryTable)
        return libOpenByName(context, name, LIB_READ, 0);
    if (!name || !*name)
        return nullptr;
    const std::u16string key = lowerName(name);
    if (auto* entry = static_cast<TableEntry*>(shHashFind(record->libraryTable, key.c_str()))) {
        LibHandle* h = entry->handle;
        if (h->file != INVALID_HANDLE_VALUE)
            return h;
        // Its file was closed: opened again, and its header area read again.
        h->file = CreateFileW(h->path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
            nullptr, OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr);
        if (h->file == INVALID_HANDLE_VALUE)
            return nullptr;
        // The file may have changed while it was closed, so its size is taken again before the
        // header check derives the library's end from it. The base from the first opening is kept.
        h->fileSize = libDisk().size(h->file);
        return h->fileSize >= 0 && readHeaderArea(h) ? h : nullptr;
    }
    LibHandle* h = libOpenByName(record->context, name, LIB_READ, 0);
    if (!h)
        return nullptr;
    auto* entry = static_cast<TableEntry*>(memAlloc(record->context, sizeof(TableEntry), nullptr));
    WCHAR* copy = osStrDup(record->context, key.c_str(), nullptr);
    // The handle is not yet marked as cached, so libClose releases it fully here.
    if (!entry || !copy) {
        memFree(record->context, entry);
        memFree(record->context, copy);
        libClose(h);
        return nullptr;
    }
    *entry = TableEntry{copy, h};
    h->cached = true;
    shHashInsert(record->libraryTable, entry);
    return h;
}

void libTableCloseFiles(RFReportRecord* record)
{
    if (!record || !record->libraryTable)
        return;
    for (void* data = shHashFirst(record->libraryTable); data;
         data = shHashNext(record->libraryTable)) {
        LibHandle* h = static_cast<TableEntry*>(data)->handle;
        if (h->entryMode != 0)
            libCloseEntry(h);
        if (h->file != INVALID_HANDLE_VALUE)
            CloseHandle(h->file);
        // This value tells libOpenCached to reopen the file, and keeps a second call from closing
        // it twice.
        h->file = INVALID_HANDLE_VALUE;
    }
}

void libTableClose(RFReportRecord* record)
{
    if (!record || !record->libraryTable)
        return;
    for (void* data = shHashFirst(record->libraryTable); data;
         data = shHashNext(record->libraryTable)) {
        auto* entry = static_cast<TableEntry*>(data);
        // With the flag still set, libClose would return before releasing the handle.
        entry->handle->cached = false;
        libClose(entry->handle);
        memFree(record->context, entry->name);
        memFree(record->context, entry);
    }
    shHashFree(record->libraryTable);
    record->libraryTable = nullptr;
}

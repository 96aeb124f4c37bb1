// Opening, closing and making object libraries.
#include <algorithm>
#include <cstring>
#include <new>

#include "engine/library/library_disk.h"
#include "engine/library/library_handle.h"
#include "engine/library/object_library.h"
#include "platform/base/ascii_case.h"
#include "platform/kernel/file.h"
#include "platform/kernel/file_system.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/path_name.h"
#include "runtime/memory/mem_context.h"
#include "runtime/os/paths/path_record.h"

namespace vx::library {

// Turns a path into a working handle and releases it again. Opening makes the path full, opens the
// file, looks for a trailer that sets the library's base, then checks the header area at that
// base, which gives the layout and the end that block offsets are checked against. The order
// matters, since each step uses what the one before it stored in the handle. A failed opening and
// a normal closing release the handle the same way. A new library is built in memory and written
// in one piece.
bool validBlock(const LibHandle* h, uint32_t offset, uint32_t blocks)
{
    // The first test keeps the subtraction from wrapping, and the 64-bit sum keeps a large block
    // count from wrapping into range. A run ending exactly at the library's end is valid.
    return offset >= h->base + h->layout.headerArea && (offset - h->base) % kBlockSize == 0 &&
        uint64_t{offset} + uint64_t{blocks} * kBlockSize <= h->end;
}

std::u16string lowerName(const char16_t* name)
{
    std::u16string lower(name);
    for (char16_t& c : lower)
        c = asciiLower(c);
    return lower;
}

bool readHeaderArea(LibHandle* h)
{
    uint8_t area[kLargeLayout.headerArea];
    // Only the small header area is read, because the layout is unknown until the header's version
    // has been seen.
    if (diskRead(h, h->base, area, kSmallLayout.headerArea) !=
        static_cast<int64_t>(kSmallLayout.headerArea))
        return false;
    h->header = readRecord<LibHeaderRecord>(kLibHeaderLayout, area);
    if (h->header.tag != kHeaderTag ||
        std::memcmp(h->header.product, kProductName, sizeof kProductName) != 0)
        return false;
    char16_t version[4];
    for (int i = 0; i < 4; ++i)
        version[i] = h->header.version[i];
    h->layout = layoutOfVersion(version);
    // The trailer is left out of the end, which is checked in 64 bits before it is narrowed.
    const int64_t end = h->fileSize - trailerSize(h);
    if (end < int64_t{h->base} + h->layout.headerArea || end > kLargestOffset)
        return false;
    h->end = static_cast<uint32_t>(end);
    // A cached handle comes through here again when its file is reopened, so nodes and bitmaps
    // from the earlier reading must go.
    dropCaches(h);
    return true;
}

}  // namespace vx::library

using namespace vx::library;

namespace {

HANDLE openFile(const std::u16string& path, int32_t mode)
{
    const DWORD access = mode == LIB_READ ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr);
}

std::u16string fullPath(const WCHAR* path)
{
    // The first call answers the size with the NUL, the second the length without it. For "a" in
    // C:\x these are 7 and 6, and the resize drops the NUL. A length not below the size means the
    // path did not fit, and the path is then used as given.
    const DWORD size = GetFullPathNameW(path, 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::u16string full(size, u'\0');
    const DWORD length = GetFullPathNameW(path, size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return path;
    full.resize(length);
    return full;
}

// A library at the end of another file: a "TRL*" block ends the file and
// names where the library starts.
void findTrailer(LibHandle* h)
{
    if (h->fileSize < int64_t{kTrailerSize} + kSmallLayout.headerArea)
        return;
    uint8_t bytes[8];
    if (diskRead(h, static_cast<uint32_t>(h->fileSize - kTrailerSize), bytes, 8) != 8)
        return;
    const auto trailer = readRecord<LibTrailer>(kLibTrailerLayout, bytes);
    if (trailer.tag == kTrailerTag &&
        int64_t{trailer.offset} + kSmallLayout.headerArea <= h->fileSize - kTrailerSize) {
        h->base = trailer.offset;
        h->inExecutable = true;
    }
}

void releaseHandle(LibHandle* h)
{
    if (h->file && h->file != INVALID_HANDLE_VALUE)
        CloseHandle(h->file);
    // The context is taken out first because the destructor ends the handle that holds it. The
    // handle was built by placement new, so it is destroyed and freed in two steps.
    MemContext* context = h->context;
    h->~LibHandle();
    memFree(context, h);
}

}  // namespace

LibHandle* libOpen(
    MemContext* context, const WCHAR* path, int32_t mode, int32_t bufferSize, int32_t retry)
{
    if (!context || !path || !*path || mode < LIB_READ || mode > LIB_WRITE || bufferSize < 0 ||
        (bufferSize > 0 && bufferSize < static_cast<int32_t>(kBlockSize)))
        return nullptr;
    const uint32_t size =
        bufferSize == 0 ? LIB_DEFAULT_BUFFER : static_cast<uint32_t>(std::min(bufferSize, 64000));
    const std::u16string full = fullPath(path);
    HANDLE file = openFile(full, mode);
    // Only an opening for writing is tried again, once, and only when the file exists; a missing
    // file fails without the wait.
    if (file == INVALID_HANDLE_VALUE && mode != LIB_READ && retry &&
        GetFileAttributesW(full.c_str()) != INVALID_FILE_ATTRIBUTES) {
        libDisk().waitBusy();
        file = openFile(full, mode);
    }
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    void* memory = memAlloc(context, sizeof(LibHandle), nullptr);
    if (!memory) {
        CloseHandle(file);
        return nullptr;
    }
    auto* h = new (memory) LibHandle;
    h->context = context;
    h->file = file;
    h->path = full;
    h->mode = mode;
    h->bufferSize = size;
    // The size comes before the trailer and header checks, which both measure against it.
    h->fileSize = libDisk().size(file);
    if (h->fileSize < 0 || h->fileSize > kLargestOffset) {
        releaseHandle(h);
        return nullptr;
    }
    findTrailer(h);
    if (!readHeaderArea(h)) {
        releaseHandle(h);
        return nullptr;
    }
    h->buffer.resize(size);
    h->staged.resize(size / kBlockSize * kBlockSize);
    return h;
}

LibHandle* libOpenByName(MemContext* context, const WCHAR* name, int32_t mode, int32_t bufferSize)
{
    if (!context || !name)
        return nullptr;
    ShPathObj* resolved = shPathObjCreate(context, nullptr, name);
    const std::u16string path = resolved && resolved->usable ? resolved->fullPath : name;
    shPathObjFree(resolved);
    return libOpen(context, path.c_str(), mode, bufferSize, 1);
}

int32_t libClose(LibHandle* h)
{
    if (!h)
        return LIB_NO_LIBRARY;
    int32_t result = h->entryMode != 0 ? libCloseEntry(h) : 0;
    // A cached handle belongs to the report's table: its entry is closed, but the handle stays
    // until the table clears the flag.
    if (h->cached)
        return result;
    if (h->written && !libDisk().flush(h->file) && result == 0)
        result = LIB_FILE_ERROR;
    // The library is whole even when its last entry failed (the entry was
    // undone), so the handle goes either way.
    releaseHandle(h);
    return result;
}

int32_t libCreate(const WCHAR* path, const WCHAR* comment)
{
    if (!path || !*path)
        return LIB_FILE_ERROR;
    // CREATE_NEW fails when the file exists, so the deletion after a failed write can only remove
    // the file made here.
    HANDLE file = CreateFileW(
        path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LIB_FILE_ERROR;
    uint8_t area[kLargeLayout.headerArea] = {};
    writeRecord(kLibHeaderLayout, newLibraryHeader(comment, libNow()), area);
    writeRecord(kLibBitmapHeadLayout, LibBitmapHead{kBitmapTag, 0}, area + kFirstBitmapAt);
    // Bits run from the highest down: block 0 sets 0x80 in the first byte, block 9 sets 0x40 in
    // the second.
    for (uint32_t block = 0; block < kNewLibraryBlocks; ++block)
        area[kFirstBitmapAt + kBitmapHeadSize + block / 8] |=
            static_cast<uint8_t>(0x80 >> block % 8);
    LibNode root(kLargeLayout.nodeSize);
    std::memcpy(area + kRootAt, root.stored().data(), kLargeLayout.nodeSize);
    DWORD written = 0;
    const bool ok = WriteFile(file, area, sizeof area, &written, nullptr) && written == sizeof area;
    CloseHandle(file);
    if (!ok) {
        DeleteFileW(path);
        return LIB_FILE_ERROR;
    }
    return 0;
}

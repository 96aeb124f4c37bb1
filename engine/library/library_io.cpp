// The one read, write and resize routine of a library's file: every call
// goes through the installed disk, and a failure asks the disk error box
// whether to try again.
#include <algorithm>

#include "engine/library/library_disk.h"
#include "engine/library/library_handle.h"
#include "engine/library/object_library.h"

namespace vx::library {

int64_t diskRead(LibHandle* h, uint32_t offset, void* buffer, uint32_t count)
{
    for (;;) {
        const int64_t done = libDisk().read(h->file, offset, buffer, count);
        if (done >= 0)
            return std::min<int64_t>(done, count);
        if (!libDisk().retry(LibDiskProblem::Fatal))
            return LIB_FILE_ERROR;
    }
}

int32_t diskWrite(LibHandle* h, uint32_t offset, const void* bytes, uint32_t count)
{
    h->written = true;
    for (;;) {
        const int64_t before = h->fileSize;
        const int64_t done = libDisk().write(h->file, offset, bytes, count);
        if (done == count) {
            h->fileSize = std::max<int64_t>(h->fileSize, int64_t{offset} + count);
            return 0;
        }
        if (done < 0) {
            if (!libDisk().retry(LibDiskProblem::Fatal))
                return LIB_FILE_ERROR;
            continue;
        }
        // A short write: what it added to the end of the file is cut off
        // before the write is tried again.
        const bool grew = int64_t{offset} + done > before;
        if (!libDisk().retry(LibDiskProblem::OutOfSpace)) {
            if (grew && libDisk().resize(h->file, before))
                h->fileSize = before;
            else if (grew)
                h->fileSize = int64_t{offset} + done;
            return LIB_DISK_FULL;
        }
        if (grew && !libDisk().resize(h->file, before))
            return LIB_FILE_ERROR;
    }
}

int32_t diskResize(LibHandle* h, int64_t size)
{
    h->written = true;
    for (;;) {
        if (libDisk().resize(h->file, size)) {
            h->fileSize = size;
            return 0;
        }
        if (!libDisk().retry(LibDiskProblem::Fatal))
            return LIB_FILE_ERROR;
    }
}

}  // namespace vx::library

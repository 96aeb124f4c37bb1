/*
 * Carries out a library's file calls on the platform, asks the user whether to retry after a disk
 * error and waits out a busy library. Callers get the current disk from libDisk() and call its
 * virtual methods, so one installed with libSetDisk takes over all of them at once. Each read and
 * write brings its own offset.
 */
#include "engine/library/library_disk.h"

#include <ctime>

#include "platform/base/error_codes.h"
#include "platform/display/system_metrics.h"
#include "platform/kernel/file.h"
#include "platform/kernel/thread.h"
#include "platform/ui/message_box.h"
#include "platform/window/window.h"

namespace {

LibDisk g_platformDisk;
LibDisk* g_disk = &g_platformDisk;

bool seek(HANDLE file, int64_t offset)
{
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) != FALSE;
}

// A transfer at the offset, without moving the file pointer.
OVERLAPPED at(int64_t offset)
{
    // The offset is split into two 32-bit halves: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset);
    where.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
    return where;
}

}  // namespace

int64_t LibDisk::read(HANDLE file, int64_t offset, void* buffer, uint32_t count)
{
    DWORD done = 0;
    OVERLAPPED where = at(offset);
    if (!ReadFile(file, buffer, count, &done, &where))
        return -1;
    return done;
}

int64_t LibDisk::write(HANDLE file, int64_t offset, const void* bytes, uint32_t count)
{
    DWORD done = 0;
    OVERLAPPED where = at(offset);
    if (!WriteFile(file, bytes, count, &done, &where))
        return GetLastError() == ERROR_DISK_FULL ? done : -1;  // a short write
    // A full disk gives the count that did get written instead of -1, which lets the caller tell
    // it from other failures.
    return done;
}

// SetEndOfFile cuts or extends at the file pointer, so the seek has to come first.
bool LibDisk::resize(HANDLE file, int64_t size) { return seek(file, size) && SetEndOfFile(file); }

int64_t LibDisk::size(HANDLE file)
{
    LARGE_INTEGER size{};
    return GetFileSizeEx(file, &size) ? size.QuadPart : -1;
}

bool LibDisk::flush(HANDLE file) { return FlushFileBuffers(file) != FALSE; }

bool LibDisk::retry(LibDiskProblem problem)
{
    MessageBeep(MB_OK);
    const WCHAR* text = problem == LibDiskProblem::Fatal ? u"Fatal disk error. Retry?"
                                                         : u"Out of space on disk. Retry?";
    // Only IDRETRY counts as yes; a box that could not be shown returns 0 and so means no.
    return MessageBoxW(GetActiveWindow(), text, u"Library Manager",
               MB_RETRYCANCEL | MB_ICONERROR | MB_DEFBUTTON2) == IDRETRY;
}

void LibDisk::waitBusy()
{
    const std::time_t start = std::time(nullptr);
    // The counter has whole seconds, so a wait begun late in a second lasts little more than four.
    while (std::time(nullptr) < start + 5)
        Sleep(100);
}

void libSetDisk(LibDisk* disk) { g_disk = disk ? disk : &g_platformDisk; }

LibDisk& libDisk() { return *g_disk; }

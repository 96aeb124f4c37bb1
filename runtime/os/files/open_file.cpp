/*
 * Carries out several file operations behind one flag word and reports failures as a code in the
 * information record. osOpenFile first makes the name a full path, and every later step works on
 * that path. Only the last branch yields a real handle, which the caller must close; OS_OPEN_DONE
 * is just a marker for success.
 */
#include "runtime/os/files/open_file.h"

#include <cstring>

#include "platform/base/error_codes.h"
#include "platform/kernel/file.h"
#include "platform/kernel/file_system.h"
#include "platform/kernel/path_name.h"
#include "platform/nls/code_pages.h"

namespace {

DWORD accessOf(uint32_t flags)
{
    switch (flags & 0xF) {
    case OS_OF_READ:
        return GENERIC_READ;
    case OS_OF_WRITE:
        return GENERIC_WRITE;
    case OS_OF_READWRITE:
        return GENERIC_READ | GENERIC_WRITE;
    default:
        return 0;
    }
}

DWORD sharingOf(uint32_t flags)
{
    switch (flags & 0x70) {
    case 0x00:
    case OS_OF_SHARE_DENY_NONE:
        return FILE_SHARE_READ | FILE_SHARE_WRITE;
    case OS_OF_SHARE_DENY_WRITE:
        return FILE_SHARE_READ;
    case OS_OF_SHARE_DENY_READ:
        return FILE_SHARE_WRITE;
    default:
        return 0;
    }
}

HANDLE fail(OsOpenInfo* info, DWORD error)
{
    // A missing error code becomes "file not found", so that a failure does not leave 0, the value
    // that stands for success.
    info->error = static_cast<uint16_t>(error ? error : ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

HANDLE osOpenFile(const WCHAR* name, OsOpenInfo* info, uint32_t flags)
{
    OsOpenInfo scratch;
    // With a scratch record the rest of the function can fill info without testing for null.
    if (!info)
        info = &scratch;
    std::memset(info, 0, sizeof *info);
    info->size = OS_OPEN_INFO_SIZE;
    if (!name || !*name)
        return fail(info, ERROR_INVALID_PARAMETER);

    WCHAR full[MAX_PATH];
    const DWORD n = GetFullPathNameW(name, MAX_PATH, full, nullptr);
    if (n == 0)
        return fail(info, GetLastError());
    if (n >= MAX_PATH)
        return fail(info, OS_PATH_TOO_LONG);
    WideCharToMultiByte(CP_ACP, 0, full, -1, info->path, sizeof info->path, nullptr, nullptr);

    // The order of these tests ranks the flags: parse wins over exist, exist over delete, and
    // delete over create. Parse combined with delete therefore deletes nothing.
    if (flags & OS_OF_PARSE)
        return OS_OPEN_DONE;
    if (flags & OS_OF_EXIST) {
        const DWORD attributes = GetFileAttributesW(full);
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return fail(info, GetLastError());
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return fail(info, ERROR_ACCESS_DENIED);
        return OS_OPEN_DONE;
    }
    if (flags & OS_OF_DELETE)
        return DeleteFileW(full) ? OS_OPEN_DONE : fail(info, GetLastError());

    DWORD access = accessOf(flags);
    // Creation with the default read access thus opens for both reading and writing, and
    // CREATE_ALWAYS empties a file that is already there.
    if (flags & OS_OF_CREATE)
        access |= GENERIC_WRITE;
    HANDLE file = CreateFileW(full, access, sharingOf(flags), nullptr,
        (flags & OS_OF_CREATE) ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? fail(info, GetLastError()) : file;
}

// A directory of that name answers false, because the exist branch treats it as a failure.
bool osFileExists(const WCHAR* name)
{
    OsOpenInfo info;
    return osOpenFile(name, &info, OS_OF_EXIST) == OS_OPEN_DONE;
}

int osRemoveFile(const WCHAR* name) { return name && DeleteFileW(name) ? 0 : -1; }

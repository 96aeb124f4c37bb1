#pragma once
// Calls on files and directories by name: deleting, moving, copying,
// attributes, directories and the current directory.
//
// Attributes over POSIX: FILE_ATTRIBUTE_DIRECTORY for a directory,
// FILE_ATTRIBUTE_READONLY when the owner write permission is clear (not for
// directories), FILE_ATTRIBUTE_HIDDEN for a name starting with ".",
// FILE_ATTRIBUTE_ARCHIVE for a regular file, FILE_ATTRIBUTE_SYSTEM for
// devices, sockets and pipes.

#include <string>

#include <sys/stat.h>

#include "platform/base/types.h"
#include "platform/kernel/file.h"

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
inline constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;
inline constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

// A read-only file, a directory or a file open without delete sharing
// cannot be deleted (ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION).
BOOL DeleteFileW(LPCWSTR name);
// Fails with ERROR_ALREADY_EXISTS when the target exists.
BOOL MoveFileW(LPCWSTR from, LPCWSTR to);
// MOVEFILE_REPLACE_EXISTING replaces a file (not a directory, not a
// read-only file); MOVEFILE_COPY_ALLOWED copies and deletes across file
// systems.
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
// Copies the contents, the permission bits and the time of the last write.
// failIfExists: ERROR_FILE_EXISTS when the target exists.
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
DWORD GetFileAttributesW(LPCWSTR name);
// Only FILE_ATTRIBUTE_READONLY changes anything (on files): it clears every
// write permission, its absence gives the owner write permission back.
BOOL SetFileAttributesW(LPCWSTR name, DWORD attributes);
// ERROR_ALREADY_EXISTS when the name exists.
BOOL CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES security);
// ERROR_DIR_NOT_EMPTY for a directory that holds entries, ERROR_DIRECTORY
// for a name that is no directory.
BOOL RemoveDirectoryW(LPCWSTR name);
// The Win32 buffer rule: the length on success, else the size needed with
// the terminator.
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
BOOL SetCurrentDirectoryW(LPCWSTR name);

// The attributes of an entry of the given file name.
DWORD fileAttributes(const std::string& fileName, const struct stat& st);

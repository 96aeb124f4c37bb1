#pragma once
// Full path names, searching along a list of directories, and the names of
// temporary files.  Results use "/" between components; all calls keep the
// Win32 buffer rule (on success the length, else the size needed with the
// terminator; the buffer is left alone).

#include "platform/base/types.h"

// Makes a name absolute against the current directory and folds "." and
// ".." components and repeated separators; a trailing separator stays.
// filePart (may be null) receives the start of the last component, or null
// when the result ends with a separator.
DWORD GetFullPathNameW(LPCWSTR name, DWORD size, LPWSTR buffer, LPWSTR* filePart);
// Looks for the file along the directories of path (separated by ";") in
// order; the extension (with its ".") is added to a name whose last
// component has none.  An absolute name is only checked.  Without a path
// list a relative name is not found: the current directory is searched only
// when the caller names it in the list.  Not found: 0 and
// ERROR_FILE_NOT_FOUND.
DWORD SearchPathW(
    LPCWSTR path, LPCWSTR fileName, LPCWSTR extension, DWORD size, LPWSTR buffer, LPWSTR* filePart);
// TMPDIR when it holds an absolute path, else "/tmp"; with a trailing "/".
DWORD GetTempPathW(DWORD size, LPWSTR buffer);
// The name is the directory, a separator when it lacks one, the first three
// characters of the prefix, the unique number (its low 16 bits) in upper-case
// hexadecimal without leading zeros, and ".tmp".  With a unique number of 0
// the call chooses a number whose file does not exist yet and creates the
// file empty; otherwise it only forms the name.  The buffer holds MAX_PATH
// characters: a longer name fails with ERROR_BUFFER_OVERFLOW.  Returns the
// number used, 0 on failure.
UINT GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR buffer);

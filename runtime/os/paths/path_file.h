#pragma once
// Creating a file together with the missing directories on its way.

#include "platform/base/types.h"

// Creates (always anew, read and write access, no sharing) the file at a
// path that may be relative to the current directory, creating every
// missing directory before it.  INVALID_HANDLE_VALUE for an invalid path, a
// directory that cannot be created, a path ending with a separator, or an
// existing file without the replace flag (with it the file is replaced,
// read-only or not).
HANDLE osCreatePathFile(const WCHAR* path, bool replace);
// Creates every directory of the relative path below the base, one
// component at a time; 0 when a creation fails, else 1.
int osMakeDirs(const WCHAR* relativePath, const WCHAR* base);

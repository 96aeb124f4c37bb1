#pragma once
// Dynamic loading over dlopen.
//
// A module name "name" or "name.dll" (any case) stands for the shared
// library "libname.so" (lower case); a name that already ends in ".so" is
// taken as it is.  A name without a directory, or with a relative one, is
// loaded only from the directory of the module that holds this layer (the
// project's library directory); an absolute name only from its own
// directory.  Nothing is ever loaded from the current directory or through
// the loader's own search.

#include <string>
#include <string_view>

#include "platform/base/types.h"

using FARPROC = INT_PTR (*)();

inline constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x1;
inline constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x8;

inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_PIN = 0x1;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;

// ERROR_MOD_NOT_FOUND when the library (or one it needs) is missing,
// ERROR_BAD_EXE_FORMAT when the file is no loadable library.
HMODULE LoadLibraryW(LPCWSTR name);
// The flags DONT_RESOLVE_DLL_REFERENCES (symbols are bound when first
// used) and LOAD_WITH_ALTERED_SEARCH_PATH are accepted; other flags fail
// with ERROR_INVALID_PARAMETER.  The file handle must be null.
HMODULE LoadLibraryExW(LPCWSTR name, HANDLE file, DWORD flags);
// By name only (an ordinal fails with ERROR_PROC_NOT_FOUND).
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);
// A module already loaded in the process (null: the program); loads
// nothing.  The module's reference count is not changed.
HMODULE GetModuleHandleW(LPCWSTR name);
// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS the name is an address inside
// the module wanted.  Unless the count stays unchanged, the caller frees
// the module with FreeLibrary; a pinned module is never unloaded.
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR nameOrAddress, HMODULE* module);
// The path of a module's file (null: the program).  A buffer too small
// receives the path cut to size - 1 characters and a terminator; the call
// then returns size with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

// The library file name of a module name: "Name.DLL" gives "libname.so".
std::string moduleLibraryFileName(std::string_view name);

#pragma once
// Opening files by name in the manner of the classic OpenFile call, with a
// fixed open-file information record.  Names are resolved against the
// current directory only: no search path is walked.

#include <cstdint>

#include "platform/base/types.h"

// Open-file information filled by osOpenFile.
struct OsOpenInfo {
    uint16_t size;   // always 268
    uint16_t error;  // system error code of the last failure
    uint32_t reserved;
    char path[260];  // the full path in the process code page
};

inline constexpr uint16_t OS_OPEN_INFO_SIZE = 268;
inline constexpr uint16_t OS_PATH_TOO_LONG = 111;

// Flags: the low four bits choose the access, 0x70 the sharing.
inline constexpr uint32_t OS_OF_READ = 0x0;
inline constexpr uint32_t OS_OF_WRITE = 0x1;
inline constexpr uint32_t OS_OF_READWRITE = 0x2;
inline constexpr uint32_t OS_OF_SHARE_EXCLUSIVE = 0x10;
inline constexpr uint32_t OS_OF_SHARE_DENY_WRITE = 0x20;
inline constexpr uint32_t OS_OF_SHARE_DENY_READ = 0x30;
inline constexpr uint32_t OS_OF_SHARE_DENY_NONE = 0x40;
inline constexpr uint32_t OS_OF_PARSE = 0x100;
inline constexpr uint32_t OS_OF_DELETE = 0x200;
inline constexpr uint32_t OS_OF_CREATE = 0x1000;
inline constexpr uint32_t OS_OF_EXIST = 0x4000;

// The answer of parse, exist and delete.
inline const HANDLE OS_OPEN_DONE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(1));

// Makes the name a full path (at most 259 characters, else error 111),
// stores it in info, then: parse or exist answers OS_OPEN_DONE (exist only
// for a file that is there), delete deletes the file, otherwise the file is
// opened (created always with OS_OF_CREATE, which adds write access).  Every
// failure stores the system error code in info and answers
// INVALID_HANDLE_VALUE.
HANDLE osOpenFile(const WCHAR* name, OsOpenInfo* info, uint32_t flags);
// Whether a file of that name is there.
bool osFileExists(const WCHAR* name);
// Deletes a file; 0 on success, -1 on failure.
int osRemoveFile(const WCHAR* name);

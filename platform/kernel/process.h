#pragma once
// Starting programs over posix_spawn with an argument vector (never through
// a shell), and waiting for them, reading their exit codes and ending them.
//
// The program is the application name when given, else the first argument
// of the command line (split by the rules of command_line.h).  A name with
// a directory is taken as it is; a bare name is looked for in the absolute
// directories of PATH, never in the current directory.  A name ending in
// ".exe" that does not exist is also looked for without that ending.  The
// thread handle is a second handle to the process.  A program ended by a
// signal has the exit code 128 + the signal's number, unless
// TerminateProcess gave it one.

#include "platform/base/types.h"
#include "platform/kernel/file.h"
#include "platform/kernel/handle_table.h"

inline constexpr DWORD STILL_ACTIVE = 259;

inline constexpr DWORD DEBUG_PROCESS = 0x1;
inline constexpr DWORD DEBUG_ONLY_THIS_PROCESS = 0x2;
inline constexpr DWORD CREATE_SUSPENDED = 0x4;
inline constexpr DWORD DETACHED_PROCESS = 0x8;
inline constexpr DWORD CREATE_NEW_CONSOLE = 0x10;
inline constexpr DWORD NORMAL_PRIORITY_CLASS = 0x20;
inline constexpr DWORD CREATE_NEW_PROCESS_GROUP = 0x200;
inline constexpr DWORD CREATE_UNICODE_ENVIRONMENT = 0x400;
inline constexpr DWORD CREATE_NO_WINDOW = 0x08000000;

inline constexpr DWORD STARTF_USESHOWWINDOW = 0x1;
inline constexpr DWORD STARTF_USESTDHANDLES = 0x100;

struct STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// With STARTF_USESTDHANDLES the standard handles must be file handles (or
// null: the null device).  The environment is a block of "name=value"
// texts each ended by a NUL and the block by a second NUL, wide with
// CREATE_UNICODE_ENVIRONMENT; null passes this process's environment.
// DETACHED_PROCESS starts the program in a session of its own,
// CREATE_NEW_PROCESS_GROUP in a process group of its own; other creation
// flags about consoles, windows and priorities change nothing; suspended and
// debugged starts fail with ERROR_INVALID_PARAMETER.  A current directory
// that is no directory fails with ERROR_DIRECTORY; a program not found with
// ERROR_FILE_NOT_FOUND.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine,
    LPSECURITY_ATTRIBUTES processAttributes, LPSECURITY_ATTRIBUTES threadAttributes,
    BOOL inheritHandles, DWORD creationFlags, LPVOID environment, LPCWSTR currentDirectory,
    LPSTARTUPINFOW startupInfo, LPPROCESS_INFORMATION processInformation);
// STILL_ACTIVE while the program runs.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// Kills the program; the exit code becomes the one given.  A program that
// has ended already: FALSE with ERROR_ACCESS_DENIED.
BOOL TerminateProcess(HANDLE process, UINT exitCode);

#pragma once
// Wildcard directory listings into the list box or combo box of a dialog.
// A path pattern is resolved against the current directory, which is
// never changed; names match without regard to case.  POSIX has no drive
// letters, so the drives flag adds no entries.

#include "platform/base/handles.h"
#include "platform/base/types.h"

// Attribute flags of a listing.
inline constexpr UINT OS_DDL_READWRITE = 0x0000;
inline constexpr UINT OS_DDL_READONLY = 0x0001;
inline constexpr UINT OS_DDL_HIDDEN = 0x0002;
inline constexpr UINT OS_DDL_SYSTEM = 0x0004;
inline constexpr UINT OS_DDL_DIRECTORY = 0x0010;
inline constexpr UINT OS_DDL_ARCHIVE = 0x0020;
inline constexpr UINT OS_DDL_DRIVES = 0x4000;
inline constexpr UINT OS_DDL_EXCLUSIVE = 0x8000;

// Fills the list box listId of the dialog (when listId is not 0) with the
// files that match the path's wildcard pattern and pass the flags, then
// with "[name]" for every directory when the flags ask for directories;
// shows the directory listed in the static control staticId (when not 0).
// The path pattern (a directory, or a directory part and a pattern with
// "*" or "?") is replaced by its pattern, "*.*" for a bare directory: its
// buffer must hold at least four characters.  0 when the directory does
// not exist or its full path does not fit MAX_PATH, else 1.
int osDirList(HWND dialog, WCHAR* pathSpec, int listId, int staticId, UINT flags);
// The same for the combo box listId.
int osDirListCombo(HWND dialog, WCHAR* pathSpec, int listId, int staticId, UINT flags);
// Whether the path pattern would list anything (1) or not (0); the
// path is replaced by its wildcard pattern as in osDirList.
int osDirCheck(HWND ignored, WCHAR* pathSpec, UINT flags);

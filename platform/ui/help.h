#pragma once
// Help files.  There is no help viewer: opening a help file at a topic is
// recorded in the responder's log of what was shown.

#include "platform/base/handles.h"
#include "platform/base/types.h"

inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_CONTENTS = 0x0003;
inline constexpr UINT HELP_KEY = 0x0101;

// Opens `file` for `command`: HELP_CONTEXT with the context number in
// `data`, HELP_KEY with a keyword text in `data`, HELP_CONTENTS and
// HELP_QUIT without.  FALSE without a file or for another command.
BOOL WinHelpW(HWND owner, LPCWSTR file, UINT command, ULONG_PTR data);

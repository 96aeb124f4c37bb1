#pragma once
// Icons and cursors named by tree node pictures and pointer attributes: read
// from the report's object libraries first, then from files, and decoded
// into icon and cursor handles of the sizes the system uses.  Animated
// cursors ("ani") are left to the system.

#include <cstddef>
#include <cstdint>

#include "platform/base/handles.h"

struct MemContext;
struct MemSubPool;

// The directory of an icon or cursor file and its entries, as stored
// (little-endian).
struct OsIconDir {
    uint16_t reserved;
    uint16_t type;  // 1 icon, 2 cursor
    uint16_t count;
};
struct OsIconDirEntry {
    uint8_t width, height, colorCount, reserved;
    uint16_t planes;    // cursors: hot spot x
    uint16_t bitCount;  // cursors: hot spot y
    uint32_t bytesInRes;
    uint32_t imageOffset;
};

// Byte swapping of directories read in the other byte order: the header's
// three 16-bit fields, an entry's two 16-bit and two 32-bit fields.
void osSwapIconDir(OsIconDir* dir);
void osSwapCursorDir(OsIconDir* dir);
void osSwapIconDirEntry(OsIconDirEntry* entry);
void osSwapCursorDirEntry(OsIconDirEntry* entry);

// The icon at the system icon size.
HICON osLoadIcon(MemContext* context, MemSubPool* owner, HWND window, const WCHAR* name,
    int showMessages, const WCHAR* const* libraries, int libraryOnly);
// The icon of the size nearest the asked one; messages 7001 and 7002 are
// shown (owned by the window) when showMessages is set.
HICON osLoadIconOfSize(MemContext* context, MemSubPool* owner, HWND window, const WCHAR* name,
    int showMessages, const WCHAR* const* libraries, int width, int height, int libraryOnly);
// The cursor at the system cursor size; messages 7003 and 7004.
HCURSOR osLoadCursor(MemContext* context, MemSubPool* owner, HWND window, const WCHAR* name,
    int showMessages, const WCHAR* const* libraries, int libraryOnly);

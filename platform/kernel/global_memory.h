#pragma once
// Global memory objects: fixed blocks whose handle is their address, and
// moveable blocks reached through a handle and locked for use.

#include "platform/base/handles.h"
#include "platform/base/types.h"

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_DDESHARE = 0x2000;  // accepted; every block is the process's
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Null on failure.  A moveable block of 0 bytes has a handle but no memory.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Fixed blocks answer their own address; moveable blocks count one more lock.
LPVOID GlobalLock(HGLOBAL mem);
// TRUE while the block stays locked; FALSE with ERROR_SUCCESS when the lock
// count reaches 0, with ERROR_NOT_LOCKED when it was not locked.
BOOL GlobalUnlock(HGLOBAL mem);
// Null when freed; the handle itself when it is not a global memory object.
HGLOBAL GlobalFree(HGLOBAL mem);
// The requested size in bytes; 0 for an invalid handle.
SIZE_T GlobalSize(HGLOBAL mem);
// A moveable block keeps its handle; a fixed block moves only with
// GMEM_MOVEABLE and otherwise changes only within its capacity.  Growth is
// zeroed with GMEM_ZEROINIT.  Null (block unchanged) on failure.
HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags);

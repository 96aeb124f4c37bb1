#pragma once
// Address space of the process: reserving, committing, decommitting and
// releasing pages.  Reserved pages fault when touched; committed pages read
// as zero until written; decommitted pages give their memory back and read as
// zero when committed again.

#include "platform/base/types.h"

inline constexpr DWORD MEM_COMMIT = 0x00001000;
inline constexpr DWORD MEM_RESERVE = 0x00002000;
inline constexpr DWORD MEM_DECOMMIT = 0x00004000;
inline constexpr DWORD MEM_RELEASE = 0x00008000;

inline constexpr DWORD PAGE_NOACCESS = 0x01;
inline constexpr DWORD PAGE_READONLY = 0x02;
inline constexpr DWORD PAGE_READWRITE = 0x04;
inline constexpr DWORD PAGE_EXECUTE = 0x10;
inline constexpr DWORD PAGE_EXECUTE_READ = 0x20;
inline constexpr DWORD PAGE_EXECUTE_READWRITE = 0x40;

// MEM_RESERVE and/or MEM_COMMIT.  With a null address a new range is
// reserved (and committed when asked); with an address, the pages of
// [address, address + size) inside an existing reservation are committed.
// A reservation of 16 MB or more starts on a 2 MB boundary and is backed by
// huge pages where the system has them; read-write commits there take whole
// 2 MB granules of it, so pages of a committed granule stay accessible until
// they are decommitted.
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect);

// MEM_DECOMMIT: decommits the pages touching [address, address + size).
// MEM_RELEASE: size must be 0 and address the base of a reservation, which
// is released whole.
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType);

// Moves the contents of the committed pages [from, from + size) onto the
// committed pages [to, to + size) without copying them; both ranges are
// page-aligned, inside reservations and do not overlap.  The pages at `from`
// stay committed and read as zero afterwards.  FALSE (nothing changed) when
// the system cannot move them; the caller then copies.
BOOL VirtualMovePages(LPVOID from, LPVOID to, SIZE_T size);

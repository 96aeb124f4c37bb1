#pragma once
// Object libraries: files of named entries (byte blobs with a time stamp and
// an optional comment) found through a directory tree, read by the picture,
// icon and report loaders and written when a report is saved into a library.
// A library may also sit at the end of another file, found through a "TRL*"
// trailer block at the file's end.
//
// Every routine answers 0 or a count on success and one of the codes below
// on failure; the opens answer null instead.  Entry names and the keys of a
// report's table of open libraries are taken in lower case (ASCII letters);
// a library's path is opened as it is written, since file names here tell
// case apart.
//
// Writing keeps the library whole whatever fails: an entry written again
// keeps its old data until its new data are complete, and a write, read or
// size change that fails undoes what the operation had changed on disk, so
// that the library still opens with every entry it held.

#include <cstdint>

#include "platform/base/types.h"

struct MemContext;
struct LibHandle;
struct RFReportRecord;

inline constexpr int32_t LIB_FILE_ERROR = -3;  // a read, write, positioning or close failed
inline constexpr int32_t LIB_NULL_BUFFER = -4;
inline constexpr int32_t LIB_ZERO_COUNT = -5;
inline constexpr int32_t LIB_NO_LIBRARY = -6;
inline constexpr int32_t LIB_NO_INFO = -7;
inline constexpr int32_t LIB_BAD_MODE = -9;      // an entry mode other than 1 and 3
inline constexpr int32_t LIB_BAD_NAME = -10;     // no name, or a record too large for a node
inline constexpr int32_t LIB_SHORT_CHAIN = -11;  // the bitmap chain ends before the file
inline constexpr int32_t LIB_NO_ENTRY = -12;
inline constexpr int32_t LIB_NOT_OPEN = -13;     // no entry open
inline constexpr int32_t LIB_NOT_READING = -14;  // the entry or library is not open for reading
inline constexpr int32_t LIB_NOT_WRITING = -15;  // the entry or library is not open for writing
inline constexpr int32_t LIB_ENTRY_OPEN = -16;   // another entry is open
inline constexpr int32_t LIB_DISK_FULL = -17;    // out of space, or past 2147483646 bytes
inline constexpr int32_t LIB_DAMAGED = -18;

// Library modes.
inline constexpr int32_t LIB_READ = 1;
inline constexpr int32_t LIB_READ_WRITE = 2;
inline constexpr int32_t LIB_WRITE = 3;
// Entry modes.
inline constexpr int32_t LIB_ENTRY_READ = 1;
inline constexpr int32_t LIB_ENTRY_WRITE = 3;

// The default staging buffer (a buffer size of 0).
inline constexpr int32_t LIB_DEFAULT_BUFFER = 16384;

// What libFindEntry answers; the name stays valid until the next call on
// the handle.
struct LibEntryInfo {
    uint32_t timeStamp;  // seconds since 1970
    uint32_t length;     // payload bytes: the data less the comment
    const WCHAR* name;
};

// Opens the library at path in mode 1 (read), 2 (read and write) or 3
// (write), with a staging buffer of 512 to 64000 bytes (0: 16384; larger
// sizes are cut to 64000).  With the retry flag, a library that cannot be
// opened for writing while it exists is tried once more after five
// seconds.  Null for no context or path, a bad mode or buffer size, a file
// that cannot be opened, or no library header.
LibHandle* libOpen(
    MemContext* context, const WCHAR* path, int32_t mode, int32_t bufferSize, int32_t retry);
// Resolves the name (against the current directory) and opens it with the
// retry flag set.
LibHandle* libOpenByName(MemContext* context, const WCHAR* name, int32_t mode, int32_t bufferSize);
// The library through the report's table of open libraries (read only):
// the handle the table holds (its file opened again when it was closed), or
// one opened now and kept in the table.  Without a record or a table, an
// ordinary handle that libClose closes.  A kept handle survives libClose.
LibHandle* libOpenCached(RFReportRecord* record, MemContext* context, const WCHAR* name);
// Closes the open entry, finishes a written library (compaction; the file
// is flushed to disk), closes the file and frees the handle, unless the
// handle belongs to a report's table.
int32_t libClose(LibHandle* library);

// The entry's time stamp, payload length and name; -12 when there is none.
// While an entry is open only that entry answers (its name in any case),
// any other name gives -16.
int32_t libFindEntry(LibHandle* library, const WCHAR* name, LibEntryInfo* info);
// Opens an entry for reading (mode 1) or writing (mode 3).  Writing replaces
// the data of an existing entry (its comment stays unless a new one is
// given) or makes a new entry; a non-empty comment is trimmed and cut at
// 255 characters.
int32_t libOpenEntry(LibHandle* library, const WCHAR* name, int32_t mode, const WCHAR* comment);
// The next bytes of the open entry's payload: fewer than count at its end,
// 0 past it.
int32_t libReadEntryData(LibHandle* library, void* buffer, int32_t count);
// Appends bytes to the entry open for writing; answers count.
int32_t libWriteEntryData(LibHandle* library, const void* bytes, int32_t count);
// Ends the open entry.  A written entry takes its new data now; its old
// blocks are freed and the file is cut after its last block in use.
int32_t libCloseEntry(LibHandle* library);
// The comment of the open entry (empty when it has none).
const WCHAR* libEntryComment(LibHandle* library);

// Removes an entry: its blocks are freed, its record removed, and a node
// left empty is freed with the tree linked again around it.
int32_t libDeleteEntry(LibHandle* library, const WCHAR* name);
// Cuts the file after the last block in use (also done whenever a written
// entry or a removal freed blocks).
int32_t libCompact(LibHandle* library);

// Calls `visit` for every entry in name order (stopping when it answers
// false); the record's comment length is in characters.
struct LibListItem {
    const WCHAR* name;
    uint32_t timeStamp;
    uint32_t length;  // payload bytes
    uint16_t commentLength;
};
int32_t libListEntries(
    LibHandle* library, bool (*visit)(const LibListItem& item, void* argument), void* argument);

// Makes a new, empty library file (version "0600", the large layout) at
// path; an existing file is not replaced.  0, -3 when the file cannot be
// made or written.
int32_t libCreate(const WCHAR* path, const WCHAR* comment);

// The report's table of open libraries: made in the report's context
// (no-op when it has one), and closed with every handle it holds.
// libTableCloseFiles closes the files only; libOpenCached opens a handle's
// file again when it is next asked for.
bool libTableCreate(RFReportRecord* record);
void libTableClose(RFReportRecord* record);
void libTableCloseFiles(RFReportRecord* record);

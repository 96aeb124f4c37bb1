#pragma once
// Buffered files: a buffer in a memory context in front of a file opened for
// reading or created for writing.  The same record serves buffered text
// files, whose buffer goes out through the text encoder.

#include <cstdint>

#include "platform/base/types.h"
#include "runtime/os/files/open_file.h"

struct MemContext;
struct MemSubPool;

inline constexpr uint32_t OS_BUF_FILE_SIZE = 16284;

struct OsBufFile {
    MemContext* context;
    MemSubPool* subPool;
    HANDLE file;  // INVALID_HANDLE_VALUE: not open
    uint8_t* buffer;
    OsOpenInfo info;    // zero for text files
    uint32_t left;      // reading: bytes not yet consumed; writing: free bytes
    uint32_t position;  // offset of the next byte in the buffer
    uint32_t size;      // buffer size
    int32_t readFlag;   // 1: opened for reading, 0: created for writing
};

// Opens an existing file for reading (sharing reading and writing); 1, or 0
// with the handle INVALID_HANDLE_VALUE.  A buffer size of 0 means 16284.
int osBufFileOpenRead(MemContext* context, MemSubPool* subPool, OsBufFile* file, const WCHAR* name,
    uint32_t bufferSize);
// Creates the file anew for writing; 1 or 0.
int osBufFileCreate(MemContext* context, MemSubPool* subPool, OsBufFile* file, const WCHAR* name,
    uint32_t bufferSize);
// The bytes delivered: n, fewer at the end of the file, 0 for a write file.
uint32_t osBufFileRead(OsBufFile* file, void* target, uint32_t n);
// n, or 0 on a failure, for a read file or a file not open; null data
// flushes the buffer and answers 1 (0 on failure).
uint32_t osBufFileWrite(OsBufFile* file, const void* data, uint32_t n);
// The size of a read file (the file pointer stays), 0 for a write file.
uint32_t osBufFileSize(OsBufFile* file);
// Flushes a written buffer when flush is non-zero, closes and frees; the
// flush switch, or 0 when the flush failed.
int osBufFileClose(OsBufFile* file, int flush);

// Creates a text file for writing (no sharing) with a buffer of the given
// size (0: 16284 bytes); 1 or 0.
int osTextFileCreate(MemContext* context, MemSubPool* subPool, OsBufFile* file, const WCHAR* name,
    uint32_t bufferSize);
// Collects byteCount bytes of UTF-16 text; a full buffer goes out through
// osWriteEncodedText with the encoding flags.  The byte count, or 0 on a
// failure or for 0 bytes; null text flushes (1, or 0 on failure).
uint32_t osTextFileWrite(OsBufFile* file, const WCHAR* text, uint32_t byteCount, uint32_t flags);
int osTextFileClose(OsBufFile* file, int flush, uint32_t flags);

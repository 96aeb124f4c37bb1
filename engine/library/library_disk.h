#pragma once
// The disk as an object library sees it: the file calls every read and
// write of a library goes through, and the person who answers when one
// fails.  The platform's disk is the default; tests install one that fails
// where they want it to.

#include <cstdint>

#include "platform/base/handles.h"

enum class LibDiskProblem {
    Fatal,       // "Fatal disk error. Retry?"
    OutOfSpace,  // "Out of space on disk. Retry?"
};

class LibDisk {
public:
    virtual ~LibDisk() = default;
    // Bytes read at offset (fewer at the file's end), -1 on failure.
    virtual int64_t read(HANDLE file, int64_t offset, void* buffer, uint32_t count);
    // Bytes written at offset (fewer, or none, when the disk is full), -1
    // on failure.
    virtual int64_t write(HANDLE file, int64_t offset, const void* bytes, uint32_t count);
    // Cuts or extends the file.
    virtual bool resize(HANDLE file, int64_t size);
    // The file's size, -1 on failure.
    virtual int64_t size(HANDLE file);
    virtual bool flush(HANDLE file);
    // The disk error box, captioned "Library Manager" with Retry and
    // Cancel (Cancel is the default button, so that no answer never loops):
    // true for Retry.
    virtual bool retry(LibDiskProblem problem);
    // Waits before a busy library is tried once more: until the system's
    // seconds counter has moved on by five.
    virtual void waitBusy();
};

// Installs the disk (null: the platform's); the caller keeps it alive.
void libSetDisk(LibDisk* disk);
LibDisk& libDisk();

#pragma once
// The kernel object behind a file handle, for the calls of the layer that
// need the descriptor (standard handles of started processes) or the
// sharing of open files (deleting and moving).

#include <string>

#include <sys/types.h>

#include "platform/kernel/handle_table.h"

class FileObject : public KernelObject {
public:
    FileObject(
        int fd, dev_t device, ino_t inode, DWORD access, DWORD share, std::string deleteOnClose);
    ~FileObject() override;
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;

    int fd() const { return fd_; }
    bool readable() const;
    bool writable() const;
    DWORD share() const { return share_; }
    // A file counts as signalled.
    DWORD wait(DWORD milliseconds) override;

private:
    int fd_;
    dev_t device_;
    ino_t inode_;
    DWORD access_;
    DWORD share_;
    std::string deleteOnClose_;  // the absolute path, or empty
};

// False when a handle of this process has the file open without sharing it
// for deletion (and renaming).
bool fileSharedForDelete(const std::string& path);

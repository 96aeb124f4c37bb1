/*
 * Opens files as FileObject handles over POSIX descriptors and reads, writes, seeks, sizes and
 * flushes through them. CreateFileW opens a descriptor, checks what it got, registers the object
 * in a process-wide table keyed by device and inode, and then hands out a handle; the destructor
 * undoes this. The handle calls find the object through fileOf, and ReadFile and WriteFile share
 * the loop in transfer. Without an OVERLAPPED, transfers use the descriptor's own offset, which is
 * also the file pointer that SetFilePointerEx moves and SetEndOfFile cuts at.
 */
#include "platform/kernel/file.h"

#include <cerrno>
#include <limits>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/error_codes.h"
#include "platform/kernel/file_object.h"
#include "platform/kernel/native_path.h"
#include "platform/kernel/time.h"

namespace {

bool wantsRead(DWORD access) { return (access & (GENERIC_READ | GENERIC_ALL)) != 0; }
bool wantsWrite(DWORD access) { return (access & (GENERIC_WRITE | GENERIC_ALL)) != 0; }

// The handles of this process open on each file.
using FileKey = std::pair<dev_t, ino_t>;

// Keyed by device and inode, so that different paths or hard links to one file meet in the same
// entry. The pointers do not own their objects: CreateFileW adds them and the destructor of
// FileObject takes them out, both under the lock.
struct OpenFiles {
    std::mutex lock;
    std::map<FileKey, std::vector<const FileObject*>> files;
};

OpenFiles& openFiles()
{
    // Never deleted, so a FileObject destroyed late in process exit still finds the table and its
    // mutex.
    static OpenFiles* files = new OpenFiles;  // lives as long as the process
    return *files;
}

// Checks both directions: what the new open wants against what the open handle shares, then what
// that handle may do against what the new open shares. A handle sharing just FILE_SHARE_READ
// refuses a later GENERIC_WRITE, whatever the newcomer shares.
bool sharingConflicts(DWORD access, DWORD share, const FileObject& open)
{
    return (wantsRead(access) && !(open.share() & FILE_SHARE_READ)) ||
        (wantsWrite(access) && !(open.share() & FILE_SHARE_WRITE)) ||
        (open.readable() && !(share & FILE_SHARE_READ)) ||
        (open.writable() && !(share & FILE_SHARE_WRITE));
}

bool readOnlyMode(mode_t mode) { return !(mode & S_IWUSR); }

int openFlags(DWORD access, DWORD disposition, DWORD flags)
{
    // O_CLOEXEC keeps the descriptor from passing to a program started with exec.
    int f = O_CLOEXEC;
    // An open without access that may have to create the file gets O_RDONLY, because O_PATH makes
    // open ignore O_CREAT.
    if (wantsRead(access) && wantsWrite(access))
        f |= O_RDWR;
    else if (wantsWrite(access))
        f |= O_WRONLY;
    else if (wantsRead(access) || disposition != OPEN_EXISTING)
        f |= O_RDONLY;
    else
        f |= O_PATH;  // no access: the handle only names the file
    if (flags & FILE_FLAG_WRITE_THROUGH)
        f |= O_DSYNC;
    return f;
}

// The shared pointer keeps the object, and so its descriptor, alive during a call even when
// another thread closes the handle. Callers return on null without setting an error of their own.
std::shared_ptr<FileObject> fileOf(HANDLE handle) { return findKernelObject<FileObject>(handle); }

// The status of an open file; false (last error set) for a bad handle.
bool statOf(HANDLE file, struct stat& st)
{
    const std::shared_ptr<FileObject> f = fileOf(file);
    if (!f)
        return false;
    if (fstat(f->fd(), &st) != 0) {
        SetLastError(osErrorFromErrno(errno));
        return false;
    }
    return true;
}

// Reads or writes count bytes, or as many as there are before the end of
// the file; a write that stops short fails.  done (may be null) receives
// the bytes moved, also after a failure.
BOOL transfer(
    HANDLE file, char* data, DWORD count, LPDWORD done, LPOVERLAPPED overlapped, bool writing)
{
    // Cleared first, so that the early failures below report 0 bytes moved.
    if (done)
        *done = 0;
    if (!data && count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The two halves form one 64-bit offset: OffsetHigh 1 with Offset 16 starts at byte
    // 4294967312.
    const off_t at = overlapped
        ? static_cast<off_t>(uint64_t{overlapped->OffsetHigh} << 32 | overlapped->Offset)
        : 0;
    const std::shared_ptr<FileObject> f = fileOf(file);
    if (!f)
        return FALSE;
    if (!(writing ? f->writable() : f->readable())) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD total = 0;
    BOOL result = TRUE;
    // One system call may move fewer bytes than asked, so the loop goes on from total. A read of
    // 100 bytes with 30 left gets 30, then 0, and succeeds with 30. A count of 0 skips the loop
    // and succeeds.
    while (total < count) {
        // pread and pwrite take an explicit position and leave the file pointer alone, so the
        // position has to advance by total here.
        const ssize_t n = overlapped
            ? (writing ? ::pwrite(f->fd(), data + total, count - total, at + total)
                       : ::pread(f->fd(), data + total, count - total, at + total))
            : (writing ? ::write(f->fd(), data + total, count - total)
                       : ::read(f->fd(), data + total, count - total));
        // Interrupted by a signal before anything moved; the same piece is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (n == 0 && writing)) {
            SetLastError(n < 0 ? osErrorFromErrno(errno) : ERROR_WRITE_FAULT);
            result = FALSE;
            break;
        }
        if (n == 0)  // the end of the file
            break;
        total += static_cast<DWORD>(n);
    }
    if (done)
        *done = total;
    if (overlapped)
        overlapped->InternalHigh = total;
    return result;
}

}  // namespace

FileObject::FileObject(
    int fd, dev_t device, ino_t inode, DWORD access, DWORD share, std::string deleteOnClose)
    : fd_(fd), device_(device), inode_(inode), access_(access), share_(share),
      deleteOnClose_(std::move(deleteOnClose))
{
}

// Leaves the table before closing the descriptor. While the file is open its inode number cannot
// be reused, so the entry cannot come to stand for a different file.
FileObject::~FileObject()
{
    {
        OpenFiles& o = openFiles();
        std::lock_guard<std::mutex> guard(o.lock);
        auto it = o.files.find({device_, inode_});
        if (it != o.files.end()) {
            std::erase(it->second, this);
            // Dropping an empty list keeps the table from growing with each file ever opened.
            if (it->second.empty())
                o.files.erase(it);
        }
    }
    if (!deleteOnClose_.empty())
        unlink(deleteOnClose_.c_str());
    close(fd_);
}

bool FileObject::readable() const { return wantsRead(access_); }

bool FileObject::writable() const { return wantsWrite(access_); }

// Returns at once, whatever the timeout.
DWORD FileObject::wait(DWORD) { return WAIT_OBJECT_0; }

bool fileSharedForDelete(const std::string& path)
{
    struct stat st { };
    // A path that cannot be examined blocks nothing here, which leaves the error to the caller's
    // own operation.
    if (stat(path.c_str(), &st) != 0)
        return true;
    OpenFiles& o = openFiles();
    std::lock_guard<std::mutex> guard(o.lock);
    auto it = o.files.find({st.st_dev, st.st_ino});
    if (it == o.files.end())
        return true;
    for (const FileObject* f : it->second)
        if (!(f->share() & FILE_SHARE_DELETE))
            return false;
    return true;
}

// Opens first and truncates last. The checks for directories, read-only files and sharing come in
// between, so an open they refuse leaves the contents of an existing file as they were.
HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES,
    DWORD disposition, DWORD flagsAndAttributes, HANDLE)
{
    const std::optional<std::string> path = nativePath(name);
    if (!path)
        return INVALID_HANDLE_VALUE;
    // The range test relies on the dispositions being consecutive, from CREATE_NEW as 1 to
    // TRUNCATE_EXISTING as 5.
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING ||
        (disposition == TRUNCATE_EXISTING && !wantsWrite(access))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }

    const int flags = openFlags(access, disposition, flagsAndAttributes);
    // The mode applies to a newly created file and is further cut by the umask. A file created
    // with 0444 can still be written through the descriptor that created it, since the mode
    // governs later opens.
    const mode_t createMode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    int fd = -1;
    bool existed = true;
    if (disposition == CREATE_NEW) {
        fd = open(path->c_str(), flags | O_CREAT | O_EXCL, createMode);
        existed = false;
    } else {
        // Tried without O_CREAT first, to learn whether the file was there. That decides on
        // truncation, the read-only check and ERROR_ALREADY_EXISTS. O_EXCL in the second attempt
        // makes sure that the file is really new.
        fd = open(path->c_str(), flags);
        if (fd < 0 && errno == ENOENT &&
            (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)) {
            fd = open(path->c_str(), flags | O_CREAT | O_EXCL, createMode);
            existed = false;
        }
    }
    if (fd < 0) {
        setFileError(*path);
        return INVALID_HANDLE_VALUE;
    }

    // Examined through the descriptor, not the path, so the checks and the table key belong to the
    // file actually opened.
    struct stat st { };
    DWORD refusal = ERROR_SUCCESS;
    const bool truncates =
        existed && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING);
    if (fstat(fd, &st) != 0)
        refusal = osErrorFromErrno(errno);
    else if (S_ISDIR(st.st_mode))
        refusal = ERROR_ACCESS_DENIED;
    else if (existed && (wantsWrite(access) || truncates) && readOnlyMode(st.st_mode))
        refusal = ERROR_ACCESS_DENIED;
    if (refusal != ERROR_SUCCESS) {
        close(fd);
        SetLastError(refusal);
        return INVALID_HANDLE_VALUE;
    }

    std::string deletePath;
    if (flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) {
        // The unlink happens when the object is destroyed, and the current directory may have
        // changed by then. With /tmp current, a.txt is therefore stored as /tmp/a.txt.
        deletePath = *path;
        if (deletePath[0] != '/') {
            const std::optional<std::string> cwd = currentDirectory();
            deletePath = (cwd ? *cwd : std::string(".")) + "/" + deletePath;
        }
    }

    // Declared outside the locked block because the destructor of FileObject takes the same mutex;
    // destroying the object while the guard is held would deadlock.
    std::shared_ptr<FileObject> object;
    {
        OpenFiles& o = openFiles();
        // The check and the registration share one lock, so two threads opening the same file
        // cannot both pass before either is listed.
        std::lock_guard<std::mutex> guard(o.lock);
        // The first open of a file creates an empty list here. A conflict needs a listed handle,
        // so the return below leaves no empty entry behind.
        std::vector<const FileObject*>& others = o.files[{st.st_dev, st.st_ino}];
        for (const FileObject* f : others) {
            if (sharingConflicts(access, shareMode, *f)) {
                // No object owns the descriptor yet, so it is closed by hand. Once the object
                // exists, its destructor does this.
                close(fd);
                SetLastError(ERROR_SHARING_VIOLATION);
                return INVALID_HANDLE_VALUE;
            }
        }
        object = std::make_shared<FileObject>(
            fd, st.st_dev, st.st_ino, access, shareMode, std::move(deletePath));
        others.push_back(object.get());
    }
    if (truncates) {
        // ftruncate needs a descriptor open for writing. CREATE_ALWAYS may come without write
        // access, and then the file is emptied through its path.
        const int cut =
            (flags & (O_WRONLY | O_RDWR)) ? ftruncate(fd, 0) : truncate(path->c_str(), 0);
        if (cut != 0) {
            SetLastError(osErrorFromErrno(errno));
            return INVALID_HANDLE_VALUE;  // the object closes the descriptor
        }
    }
    HANDLE handle = addKernelHandle(std::move(object));
    SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
            ? ERROR_ALREADY_EXISTS
            : ERROR_SUCCESS);
    return handle;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped)
{
    return transfer(file, static_cast<char*>(buffer), toRead, read, overlapped, false);
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped)
{
    // The cast drops const just to fit the shared signature; with writing set, transfer does not
    // change the data.
    return transfer(
        file, static_cast<char*>(const_cast<void*>(buffer)), toWrite, written, overlapped, true);
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD method)
{
    const std::shared_ptr<FileObject> f = fileOf(file);
    if (!f)
        return FALSE;
    int whence = SEEK_SET;
    switch (method) {
    case FILE_BEGIN:
        whence = SEEK_SET;
        break;
    case FILE_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_END:
        whence = SEEK_END;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Moving past the end is allowed and does not change the size by itself; a later write or
    // SetEndOfFile does.
    const off_t position = lseek(f->fd(), static_cast<off_t>(distance.QuadPart), whence);
    if (position < 0) {
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : osErrorFromErrno(errno));
        return FALSE;
    }
    if (newPosition)
        newPosition->QuadPart = position;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method)
{
    LARGE_INTEGER move{};
    if (distanceHigh) {
        // Both halves pass through uint32_t, because sign extension of a negative low part would
        // overwrite the high part. High -1 and low -10 combine to -10.
        move.QuadPart = static_cast<LONGLONG>(
            (static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
            static_cast<uint32_t>(distance));
    } else {
        move.QuadPart = distance;
        // A position that needs a high part cannot be answered without one:
        // check it before moving.
        const std::shared_ptr<FileObject> f = fileOf(file);
        if (!f)
            return INVALID_SET_FILE_POINTER;
        // Works out where the move would start. An unknown method keeps base 0 and is refused
        // later by SetFilePointerEx.
        off_t base = 0;
        if (method == FILE_CURRENT)
            base = lseek(f->fd(), 0, SEEK_CUR);
        else if (method == FILE_END) {
            struct stat st { };
            base = fstat(f->fd(), &st) == 0 ? st.st_size : 0;
        }
        // From position 4294967290 a move by 10 would reach 4294967300, above the limit of
        // 4294967295, so it fails with the pointer unmoved.
        if (base + distance > static_cast<off_t>(std::numeric_limits<uint32_t>::max())) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_SET_FILE_POINTER;
        }
    }
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(file, move, &position, method))
        return INVALID_SET_FILE_POINTER;
    if (distanceHigh)
        *distanceHigh = position.u.HighPart;
    SetLastError(ERROR_SUCCESS);
    return position.u.LowPart;
}

BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size)
{
    struct stat st { };
    if (!statOf(file, st))
        return FALSE;
    if (size)
        size->QuadPart = st.st_size;
    return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size))
        return INVALID_FILE_SIZE;
    if (sizeHigh)
        *sizeHigh = static_cast<DWORD>(size.u.HighPart);
    // A size whose low part is 0xFFFFFFFF looks like INVALID_FILE_SIZE; the cleared last error
    // marks it as a success.
    SetLastError(ERROR_SUCCESS);
    return size.u.LowPart;
}

BOOL SetEndOfFile(HANDLE file)
{
    const std::shared_ptr<FileObject> f = fileOf(file);
    if (!f)
        return FALSE;
    if (!f->writable()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A seek by 0 from the current position just reads the file pointer. With the pointer at 100,
    // a file of 40 bytes grows to 100 and the added 60 read as zeros.
    const off_t position = lseek(f->fd(), 0, SEEK_CUR);
    if (position < 0 || ftruncate(f->fd(), position) != 0) {
        SetLastError(osErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file)
{
    const std::shared_ptr<FileObject> f = fileOf(file);
    if (!f)
        return FALSE;
    // A descriptor that does not support syncing has nothing to flush and counts as success.
    if (fsync(f->fd()) != 0 && errno != EINVAL) {  // EINVAL: a pipe or device
        SetLastError(osErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite)
{
    struct stat st { };
    if (!statOf(file, st))
        return FALSE;
    // POSIX keeps no creation time: the last change of the contents stands in.
    if (creation)
        *creation = fileTimeFromTimespec(st.st_mtim);
    if (lastAccess)
        *lastAccess = fileTimeFromTimespec(st.st_atim);
    if (lastWrite)
        *lastWrite = fileTimeFromTimespec(st.st_mtim);
    return TRUE;
}

/*
 * Works on files and directories by name: deleting, moving, copying, attributes and the current
 * directory. The calls given a wide name turn it into a native path, apply rules the POSIX call
 * would not enforce, such as read-only files and sharing, and then make the system call. moveFile
 * renames, or copies with copyContents and unlinks when the target is on another file system;
 * CopyFileW uses the same copy. Errors travel in errno, so it has to be read or saved before
 * another system call can change it.
 */
#include "platform/kernel/file_system.h"

#include <cerrno>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/error_codes.h"
#include "platform/base/utf.h"
#include "platform/kernel/file_object.h"
#include "platform/kernel/native_path.h"

namespace {

// Directories do not count as read-only, whatever their mode; otherwise just the owner's write bit
// decides.
bool isReadOnlyFile(const struct stat& st)
{
    return !S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR);
}

BOOL fail(DWORD code)
{
    SetLastError(code);
    return FALSE;
}

// The error of a failed call that needs a directory: ERROR_DIRECTORY for a
// name that exists but is none, ERROR_DIR_NOT_EMPTY for a directory that
// holds entries.
BOOL directoryCallFailed(const std::string& path)
{
    // Saved first, because the stat below may overwrite errno.
    const int err = errno;
    struct stat st { };
    // ENOTDIR can also mean that an earlier part of the path is no directory. Then stat fails too,
    // and the general translation below applies.
    if (err == ENOTDIR && stat(path.c_str(), &st) == 0)
        return fail(ERROR_DIRECTORY);
    if (err == EEXIST || err == ENOTEMPTY)
        return fail(ERROR_DIR_NOT_EMPTY);
    SetLastError(fileErrorFromErrno(err, path));
    return FALSE;
}

// Copies the contents of one file into a new or emptied one.
bool copyContents(const std::string& from, const std::string& to, bool failIfExists)
{
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        setFileError(from);
        return false;
    }
    struct stat st { };
    // A directory can be opened with O_RDONLY, so it has to be turned away here.
    if (fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(in);
        return fail(ERROR_ACCESS_DENIED);
    }
    struct stat existing { };
    // Comparing device and inode also catches the same file reached through a hard link or a
    // symbolic link.
    if (stat(to.c_str(), &existing) == 0 && existing.st_dev == st.st_dev &&
        existing.st_ino == st.st_ino) {
        close(in);  // a file copied onto itself would be emptied first
        return fail(ERROR_SHARING_VIOLATION);
    }
    const int out = open(to.c_str(),
        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (failIfExists ? O_EXCL : 0), st.st_mode & 07777);
    if (out < 0) {
        setFileError(to);
        close(in);
        return false;
    }
    bool good = true;
    char block[65536];
    for (;;) {
        ssize_t n = read(in, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            good = n == 0;
            break;
        }
        // write may take part of a block: if 40000 of 65536 bytes go out, the next turn writes the
        // other 25536 from offset 40000.
        for (ssize_t done = 0; good && done < n;) {
            const ssize_t w = write(out, block + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            good = w > 0;
            done += good ? w : 0;
        }
        if (!good)
            break;
    }
    // Taken before close and unlink, which may change errno.
    const DWORD error = good ? ERROR_SUCCESS : osErrorFromErrno(errno);
    if (good) {
        // The umask may have removed bits from the mode given to open, so the source's mode is set
        // again.
        fchmod(out, st.st_mode & 07777);
        const timespec times[2] = {st.st_atim, st.st_mtim};
        // Set after the last write, since writing would move the modification time forward again.
        futimens(out, times);
    }
    close(in);
    // close can report a write error that was delayed until then, so its result counts when all
    // went well before.
    if (close(out) != 0 && good)
        return fail(osErrorFromErrno(errno));
    if (!good) {
        // Removes the partial copy, so that it cannot be taken for a complete one.
        unlink(to.c_str());
        return fail(error);
    }
    return true;
}

BOOL moveFile(LPCWSTR fromName, LPCWSTR toName, DWORD flags)
{
    const std::optional<std::string> from = nativePath(fromName);
    // The second name is converted only if the first succeeded, so one test covers both.
    const std::optional<std::string> to = from ? nativePath(toName) : std::nullopt;
    if (!to)
        return FALSE;
    struct stat source { };
    // lstat looks at a symbolic link itself, which is also what rename moves.
    if (lstat(from->c_str(), &source) != 0) {
        setFileError(*from);
        return FALSE;
    }
    if (!fileSharedForDelete(*from))
        return fail(ERROR_SHARING_VIOLATION);
    struct stat target { };
    if (lstat(to->c_str(), &target) == 0) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING))
            return fail(ERROR_ALREADY_EXISTS);
        // Replacing works between non-directories only, and a read-only target is protected even
        // though rename would not look at its mode.
        if (S_ISDIR(target.st_mode) || S_ISDIR(source.st_mode) || isReadOnlyFile(target))
            return fail(ERROR_ACCESS_DENIED);
        if (!fileSharedForDelete(*to))
            return fail(ERROR_SHARING_VIOLATION);
    }
    // Without permission to replace, the kernel refuses a target that
    // appears meanwhile.
    const unsigned renameFlags = (flags & MOVEFILE_REPLACE_EXISTING) ? 0 : RENAME_NOREPLACE;
    int result = renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), renameFlags);
    if (result != 0 && renameFlags && errno == EINVAL)
        result =
            rename(from->c_str(), to->c_str());  // a file system without the flag; checked above
    if (result == 0)
        return TRUE;
    // EXDEV means that the paths lie on different file systems, where rename cannot work.
    // Directories are not copied and end in the error below.
    if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && !S_ISDIR(source.st_mode)) {
        if (!copyContents(*from, *to, !(flags & MOVEFILE_REPLACE_EXISTING)))
            return FALSE;
        // The source goes only after the copy is complete. If this unlink fails, both files exist
        // and the call fails.
        if (unlink(from->c_str()) != 0) {
            setFileError(*from);
            return FALSE;
        }
        return TRUE;
    }
    const int err = errno;
    if (err == EEXIST)
        return fail(ERROR_ALREADY_EXISTS);
    // The source was found earlier, so ENOENT is reported for the target path, for example when
    // its directory does not exist.
    SetLastError(fileErrorFromErrno(err, err == ENOENT ? *to : *from));
    return FALSE;
}

}  // namespace

// Exactly one of directory, archive and system is set, and read-only and hidden are added to it. A
// regular file .profile without owner write permission gives 0x20, 0x1 and 0x2, together 0x23.
DWORD fileAttributes(const std::string& fileName, const struct stat& st)
{
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    else if (S_ISREG(st.st_mode))
        attributes |= FILE_ATTRIBUTE_ARCHIVE;
    else
        attributes |= FILE_ATTRIBUTE_SYSTEM;
    if (isReadOnlyFile(st))
        attributes |= FILE_ATTRIBUTE_READONLY;
    // The entries . and .. begin with a dot but are not hidden.
    if (fileName.size() > 1 && fileName[0] == '.' && fileName != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes;
}

BOOL DeleteFileW(LPCWSTR name)
{
    const std::optional<std::string> path = nativePath(name);
    if (!path)
        return FALSE;
    struct stat st { };
    if (lstat(path->c_str(), &st) != 0) {
        setFileError(*path);
        return FALSE;
    }
    // unlink depends on the permissions of the directory, not on the mode of the file, so
    // read-only files need this check. Symbolic links are judged as links and are deleted
    // themselves.
    if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && isReadOnlyFile(st)))
        return fail(ERROR_ACCESS_DENIED);
    if (!fileSharedForDelete(*path))
        return fail(ERROR_SHARING_VIOLATION);
    if (unlink(path->c_str()) != 0) {
        setFileError(*path);
        return FALSE;
    }
    return TRUE;
}

// May cross file systems but does not replace an existing target.
BOOL MoveFileW(LPCWSTR from, LPCWSTR to) { return moveFile(from, to, MOVEFILE_COPY_ALLOWED); }

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) { return moveFile(from, to, flags); }

BOOL CopyFileW(LPCWSTR fromName, LPCWSTR toName, BOOL failIfExists)
{
    const std::optional<std::string> from = nativePath(fromName);
    const std::optional<std::string> to = from ? nativePath(toName) : std::nullopt;
    if (!to)
        return FALSE;
    struct stat target { };
    if (stat(to->c_str(), &target) == 0) {
        if (failIfExists)
            return fail(ERROR_FILE_EXISTS);
        if (S_ISDIR(target.st_mode) || isReadOnlyFile(target))
            return fail(ERROR_ACCESS_DENIED);
    }
    // failIfExists is passed on so that O_EXCL also refuses a target created after the check
    // above.
    return copyContents(*from, *to, failIfExists) ? TRUE : FALSE;
}

DWORD GetFileAttributesW(LPCWSTR name)
{
    const std::optional<std::string> path = nativePath(name);
    if (!path)
        return INVALID_FILE_ATTRIBUTES;
    struct stat st { };
    if (stat(path->c_str(), &st) != 0) {
        setFileError(*path);
        return INVALID_FILE_ATTRIBUTES;
    }
    // Finds the last component without trailing slashes: /home/me/ gives end 7, slash 5 and the
    // name me. Without a slash, npos + 1 wraps to 0 and the name starts at the beginning. A path
    // of slashes alone is used whole.
    std::string::size_type end = path->find_last_not_of('/');
    const std::string::size_type slash =
        end == std::string::npos ? std::string::npos : path->rfind('/', end);
    const std::string fileName =
        end == std::string::npos ? *path : path->substr(slash + 1, end - slash);
    return fileAttributes(fileName, st);
}

BOOL SetFileAttributesW(LPCWSTR name, DWORD attributes)
{
    const std::optional<std::string> path = nativePath(name);
    if (!path)
        return FALSE;
    struct stat st { };
    if (stat(path->c_str(), &st) != 0) {
        setFileError(*path);
        return FALSE;
    }
    if (S_ISDIR(st.st_mode))
        return TRUE;
    // Setting read-only clears all three write bits, while clearing it gives back just the
    // owner's: 0664 becomes 0444 and then 0644. Other attributes are ignored.
    const mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (st.st_mode & ~mode_t(0222))
                                                               : (st.st_mode | S_IWUSR);
    // chmod is skipped when nothing changes, so the call then succeeds even for a caller who may
    // not change the mode.
    if ((mode & 07777) != (st.st_mode & 07777) && chmod(path->c_str(), mode & 07777) != 0) {
        setFileError(*path);
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES)
{
    const std::optional<std::string> path = nativePath(name);
    if (!path)
        return FALSE;
    if (mkdir(path->c_str(), 0777) != 0) {
        // EEXIST is reported the same way whether the name belongs to a directory or to a file.
        if (errno == EEXIST)
            return fail(ERROR_ALREADY_EXISTS);
        setFileError(*path);
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR name)
{
    const std::optional<std::string> path = nativePath(name);
    if (!path)
        return FALSE;
    // rmdir refuses a directory with entries, and directoryCallFailed reads the errno it leaves,
    // so no call may come between them.
    return rmdir(path->c_str()) == 0 ? TRUE : directoryCallFailed(*path);
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer)
{
    const std::optional<std::string> dir = currentDirectory();
    if (!dir)
        return 0;
    return copyToCallerBuffer(utf8ToUtf16(*dir), size, buffer);
}

BOOL SetCurrentDirectoryW(LPCWSTR name)
{
    const std::optional<std::string> path = nativePath(name);
    if (!path)
        return FALSE;
    // The directory belongs to the whole process, so this changes how relative paths resolve in
    // its other threads too.
    return chdir(path->c_str()) == 0 ? TRUE : directoryCallFailed(*path);
}

#include "platform/com/file_replace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string directoryOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// While a file is written, each further this many bytes are handed to the
// disk at once (sync_file_range), so that the disk writes while the rest is
// copied into the page cache and the flush at the end finds little left.
constexpr size_t kWriteBehind = size_t{8} << 20;

// Writes the bytes from `done` on, counting them there: 0, or the errno
// value.
int writeFrom(int fd, const unsigned char* bytes, size_t size, size_t& done)
{
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// Writes the pieces in order: 0, or the errno value.
int writePieces(int fd, const VxBytes* pieces, size_t count)
{
    off_t written = 0, handed = 0;
    for (size_t piece = 0; piece < count; ++piece) {
        const auto* bytes = static_cast<const unsigned char*>(pieces[piece].data);
        for (size_t done = 0; done < pieces[piece].size;) {
            const size_t step = std::min(pieces[piece].size - done, kWriteBehind);
            size_t stepDone = 0;
            if (const int failure = writeFrom(fd, bytes + done, step, stepDone))
                return failure;
            done += step;
            written += static_cast<off_t>(step);
            if (written - handed >= static_cast<off_t>(kWriteBehind)) {
                // Advice only: the flush that follows reports any failure.
                sync_file_range(fd, handed, written - handed, SYNC_FILE_RANGE_WRITE);
                handed = written;
            }
        }
    }
    return 0;
}

// The mode a new file gets under the process's umask.
mode_t newFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string vxNewPrivateFile(const std::string& directory, const char* prefix)
{
    std::string name = directory.empty() ? std::string("./") : directory;
    if (name.back() != '/')
        name.push_back('/');
    name.append(prefix).append("XXXXXX");
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    ::close(fd);
    return name;
}

int vxCommitFile(const std::string& written, const std::string& path)
{
    struct stat old { };
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
    int failure = ::chmod(written.c_str(), mode) == 0 ? 0 : errno;
    if (failure == 0 && ::rename(written.c_str(), path.c_str()) != 0)
        failure = errno;
    if (failure != 0)
        ::unlink(written.c_str());
    return failure;
}

int vxReplaceFile(const std::string& path, const char* prefix, const VxBytes* pieces, size_t count)
{
    if (path.empty())
        return ENOENT;
    std::string temp = directoryOf(path) + "/" + prefix + "XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat old { };
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
    int failure = fchmod(fd, mode) == 0 ? 0 : errno;
    if (failure == 0)
        failure = writePieces(fd, pieces, count);
    if (failure == 0 && fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && ::rename(temp.c_str(), path.c_str()) != 0)
        failure = errno;
    if (failure != 0)
        ::unlink(temp.c_str());
    return failure;
}

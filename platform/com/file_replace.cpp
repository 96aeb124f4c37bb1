#include "platform/com/file_replace.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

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

// Files of this many bytes and more are written past the page cache
// (O_DIRECT), in whole aligned blocks copied through a buffer of their own:
// a large file written once and flushed at once gains nothing from the cache,
// and the fresh pages a buffered write takes cost more than the disk's own
// write.  The bytes after the last whole block are written buffered.
constexpr size_t kDirectFrom = size_t{8} << 20;
constexpr size_t kDirectBlock = 4096;
constexpr size_t kDirectBuffer = size_t{4} << 20;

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

int writeAll(int fd, const unsigned char* bytes, size_t size)
{
    size_t done = 0;
    return writeFrom(fd, bytes, size, done);
}

bool setDirect(int fd, bool on)
{
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, on ? flags | O_DIRECT : flags & ~O_DIRECT) == 0;
}

// Writes the pieces in order, past the page cache where the file system
// allows it: 0, or the errno value.
int writePieces(int fd, const VxBytes* pieces, size_t count)
{
    size_t total = 0;
    for (size_t piece = 0; piece < count; ++piece)
        total += pieces[piece].size;
    struct Free {
        void operator()(void* p) const { std::free(p); }
    };
    std::unique_ptr<unsigned char, Free> buffer;
    if (total >= kDirectFrom && setDirect(fd, true))
        buffer.reset(static_cast<unsigned char*>(std::aligned_alloc(kDirectBlock, kDirectBuffer)));
    if (!buffer) {
        setDirect(fd, false);
        for (size_t piece = 0; piece < count; ++piece)
            if (const int failure = writeAll(
                    fd, static_cast<const unsigned char*>(pieces[piece].data), pieces[piece].size))
                return failure;
        return 0;
    }
    bool direct = true;
    // The buffer's first n bytes; what a file system refuses to write
    // directly (EINVAL: it writes nothing then) goes buffered, as does the
    // rest of the file.
    auto flush = [&](size_t n) {
        size_t done = 0;
        int failure = writeFrom(fd, buffer.get(), n, done);
        if (failure == EINVAL && direct && setDirect(fd, false)) {
            direct = false;
            failure = writeFrom(fd, buffer.get(), n, done);
        }
        return failure;
    };
    size_t filled = 0;
    for (size_t piece = 0; piece < count; ++piece) {
        const auto* bytes = static_cast<const unsigned char*>(pieces[piece].data);
        for (size_t done = 0; done < pieces[piece].size;) {
            const size_t step = std::min(pieces[piece].size - done, kDirectBuffer - filled);
            std::memcpy(buffer.get() + filled, bytes + done, step);
            filled += step;
            done += step;
            if (filled == kDirectBuffer) {
                if (const int failure = flush(filled))
                    return failure;
                filled = 0;
            }
        }
    }
    const size_t whole = filled / kDirectBlock * kDirectBlock;
    if (const int failure = flush(whole))
        return failure;
    if (direct && !setDirect(fd, false))
        return errno;
    return writeAll(fd, buffer.get() + whole, filled - whole);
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

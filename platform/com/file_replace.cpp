#include "platform/com/file_replace.h"

#include <cerrno>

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
    for (size_t piece = 0; piece < count && failure == 0; ++piece) {
        const auto* bytes = static_cast<const unsigned char*>(pieces[piece].data);
        const size_t size = pieces[piece].size;
        for (size_t done = 0; failure == 0 && done < size;) {
            const ssize_t n = ::write(fd, bytes + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                failure = n < 0 ? errno : EIO;
            else
                done += static_cast<size_t>(n);
        }
    }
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

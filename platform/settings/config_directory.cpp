/*
 * Finds the settings directory from the environment, creates directory paths, and reads and
 * replaces whole files. Failures come back as system error codes translated from errno, not
 * through the last error. A replacement is written in full beside the target and renamed over it
 * only after each step has succeeded.
 */
#include "platform/settings/config_directory.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/error_codes.h"

namespace vx::settings {

std::string configDirectory()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is passed over, and HOME is tried next.
    if (xdg && *xdg == '/')
        return std::string(xdg) + "/reportflow";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.config/reportflow";
    return ".reportflow";
}

DWORD makeDirectories(const std::string& dir)
{
    if (dir.empty())
        return ERROR_SUCCESS;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 skips a leading slash: "/a/b" makes "/a", then "/a/b" once no
        // slash is left.
        pos = dir.find('/', pos + 1);
        partial = dir.substr(0, pos);
        if (partial.empty() || partial == "/")
            continue;
        // EEXIST also comes back when a plain file has the name, which is why the whole path is
        // checked with stat at the end.
        if (mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST)
            return osErrorFromErrno(errno);
    }
    struct stat st { };
    if (stat(dir.c_str(), &st) != 0)
        return osErrorFromErrno(errno);
    return S_ISDIR(st.st_mode) ? ERROR_SUCCESS : ERROR_PATH_NOT_FOUND;
}

DWORD readWholeFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return osErrorFromErrno(errno);
    char buffer[16384];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // The code is taken before close, which may change errno.
            DWORD code = osErrorFromErrno(errno);
            close(fd);
            return code;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return ERROR_SUCCESS;
}

DWORD replaceFileAtomically(const std::string& path, std::string_view bytes)
{
    static std::atomic<unsigned> counter{0};
    // Process id and counter keep the names of concurrent writers apart, and O_EXCL refuses a file
    // that already exists.
    std::string temp = path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(counter++);
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return osErrorFromErrno(errno);
    struct stat old { };
    // The new file takes over the old one's permission bits, which the rename would otherwise
    // lose.
    if (stat(path.c_str(), &old) == 0)
        fchmod(fd, old.st_mode & 07777);
    DWORD code = ERROR_SUCCESS;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            code = osErrorFromErrno(errno);
            break;
        }
        // write may take only part of the bytes; the next round goes on from here.
        done += static_cast<size_t>(put);
    }
    // Flushed before the rename, so the name never moves to data that has not reached the disk.
    if (code == ERROR_SUCCESS && fsync(fd) != 0)
        code = osErrorFromErrno(errno);
    if (close(fd) != 0 && code == ERROR_SUCCESS)
        code = osErrorFromErrno(errno);
    if (code == ERROR_SUCCESS && rename(temp.c_str(), path.c_str()) != 0)
        code = osErrorFromErrno(errno);
    if (code != ERROR_SUCCESS)
        unlink(temp.c_str());
    return code;
}

}  // namespace vx::settings

// Whole-file writes and reads of the library.

#include "peers/xmlparser/file_output.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::xml {

namespace {

constexpr size_t kReadChunk = 64 * 1024;

}  // namespace

bool replaceFile(const std::string& path, const std::string& bytes)
{
    if (path.empty())
        return false;
    // mkstemp fills in the six X in place. The temporary lies in the target's own directory, so
    // that the rename replaces the path in one step.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from done; an error leaves done
    // short, which the check below catches.
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    const bool written = done == bytes.size() && fchmod(fd, 0644) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// The content is appended to what bytes already holds, and a read error leaves the part read so
// far in it.
bool readFile(const std::string& path, std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char chunk[kReadChunk];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, n);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace vx::xml

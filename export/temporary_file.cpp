/*
 * Owns a file on disk through its path: the destructor deletes the file unless `commitTo` has
 * handed it over to a target. An empty path means nothing is owned. Two helpers find the system's
 * temporary folder and the folder part of a path.
 */
#include "export/temporary_file.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/utf.h"
#include "platform/com/file_replace.h"
#include "platform/kernel/path_name.h"

RFTemporaryFile::RFTemporaryFile(const std::string& directory, const char* prefix)
    : path_(vxNewPrivateFile(directory, prefix))
{
}

RFTemporaryFile::~RFTemporaryFile()
{
    if (!path_.empty())
        ::unlink(path_.c_str());
}

std::u16string RFTemporaryFile::widePath() const { return utf8ToUtf16(path_); }

long long RFTemporaryFile::size() const
{
    struct stat st { };
    if (path_.empty() || ::stat(path_.c_str(), &st) != 0)
        return -1;
    return static_cast<long long>(st.st_size);
}

// Gives up the path before committing, so the destructor leaves the file alone whatever the commit
// answers, and a second call gets ENOENT.
int RFTemporaryFile::commitTo(const std::string& target)
{
    if (path_.empty())
        return ENOENT;
    const std::string written = std::move(path_);
    path_.clear();
    return vxCommitFile(written, target);
}

std::string rfTemporaryFolder()
{
    WCHAR buffer[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, buffer);
    // GetTempPathW answers the size it needs when the buffer is too small, so a large length means
    // the buffer is unusable.
    if (length == 0 || length >= MAX_PATH)
        return "/tmp";
    std::string folder = utf16ToUtf8(std::u16string_view(buffer, length));
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// /tmp/a.csv gives /tmp, /a.csv gives /, and a.csv gives the current folder.
std::string rfFolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

#pragma once
// A file of the export's own for the time of one export: created
// exclusively (readable and writable only by its owner) under a fresh name
// in a given folder, and removed when it goes out of scope, on every path,
// unless it was moved over its target first.

#include <string>

class RFTemporaryFile {
public:
    // A new empty file in `directory` whose name starts with `prefix`;
    // made() tells whether it could be made.
    RFTemporaryFile(const std::string& directory, const char* prefix);
    ~RFTemporaryFile();
    RFTemporaryFile(const RFTemporaryFile&) = delete;
    RFTemporaryFile& operator=(const RFTemporaryFile&) = delete;

    bool made() const { return !path_.empty(); }
    // The file's path (UTF-8); empty when it was not made or has gone.
    const std::string& path() const { return path_; }
    std::u16string widePath() const;
    // Its size in bytes; -1 when it cannot be read.
    long long size() const;
    // Moves the written file over `target` (which keeps its permissions,
    // or gets those of a new file): 0, or the errno value of the failure.
    // The temporary name is gone either way.
    int commitTo(const std::string& target);

private:
    std::string path_;
};

// The folder of temporary files (TMPDIR when absolute, else /tmp), without
// a trailing slash.
std::string rfTemporaryFolder();

// The folder part of a path ("." for a bare name, "/" for the root).
std::string rfFolderOf(const std::string& path);

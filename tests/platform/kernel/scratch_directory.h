/*
 * Gives a test its own directory under the system's temporary directory for as long as the object
 * lives. The constructor creates it and keeps its path, the destructor deletes the tree, and the
 * helpers in between build entry names from that path.
 */
#pragma once
// A fresh directory for one test, removed with everything in it at the end.

#include "platform/base/utf.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class ScratchDirectory {
public:
    ScratchDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vx-kernel-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer, not a literal.
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchDirectory()
    {
        // Taking an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would make two destructors remove the same directory.
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }
    // The wide path of an entry of the directory.
    std::u16string wide(const std::string& name = "") const
    {
        // An empty name gives the directory itself, without a trailing slash.
        return utf8ToUtf16(name.empty() ? path_ : path_ + "/" + name);
    }
    void write(const std::string& name, const std::string& contents) const
    {
        // The temporary stream closes at the end of the statement, so a following read() finds the
        // contents on disk.
        std::ofstream(path_ + "/" + name, std::ios::binary) << contents;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(path_ + "/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path_ + "/" + name); }

private:
    std::string path_;
};

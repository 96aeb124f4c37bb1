#pragma once
// A fresh directory for one test, removed with everything in it at the end,
// and byte-level access to the files in it.  A directory that cannot be made
// fails the test with the reason instead of handing out a bad path.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/base/utf.h"

class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& prefix = "vx-test")
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error(
                "cannot make a scratch directory " + pattern + ": " + std::strerror(errno));
        path_ = pattern;
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // The directory's own path.
    const std::string& path() const { return path_; }
    // The path of an entry of the directory (the directory itself for none).
    std::string native(const std::string& name = "") const
    {
        return name.empty() ? path_ : path_ + "/" + name;
    }
    std::u16string wide(const std::string& name = "") const { return utf8ToUtf16(native(name)); }

    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(native(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(native(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(native(name)); }

private:
    std::string path_;
};

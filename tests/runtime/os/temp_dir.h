/*
 * Makes a uniquely named directory under the system's temporary path and ties its life to the
 * object, so files in it must not be needed after the object goes.
 */
#pragma once
// A fresh directory for one test, removed with everything in it afterwards,
// and byte-level access to files in it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/base/utf.h"

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vxos-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern then holds the real name.
        if (mkdtemp(pattern.data()))
            m_dir = pattern;
    }
    ~TempDir()
    {
        // Taking the error code keeps remove_all from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    // Two copies would both remove the same directory.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& dir() const { return m_dir; }
    std::string native(const std::string& name) const { return m_dir + "/" + name; }
    std::u16string path(const std::string& name) const { return utf8ToUtf16(native(name)); }

    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(native(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(native(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string m_dir;
};

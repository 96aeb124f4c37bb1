#pragma once
// What the fuzz targets share: the input as wide text, and files for the
// readers that take a file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

#include "platform/base/utf.h"

namespace fuzz {

// The bytes as UTF-8 when they are, else one character per byte, so that a
// mutation of ASCII text stays text and any unit below 0x100 is reachable.
inline std::u16string wideText(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::u16string text;
    if (::utf8ToUtf16(bytes, text, true))
        return text;
    text.assign(bytes.begin(), bytes.end());
    for (char16_t& c : text)
        c = static_cast<char16_t>(c & 0xFF);
    return text;
}

// The text without its NUL units, for readers of terminated text.
inline std::u16string terminatedText(const uint8_t* data, size_t size)
{
    std::u16string text = wideText(data, size);
    std::erase(text, u'\0');
    return text;
}

// A file of this process in the temporary directory, rewritten per input.
class ScratchFile {
public:
    explicit ScratchFile(const char* suffix)
    {
        const char* tmp = std::getenv("TMPDIR");
        path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/vx-fuzz-" + std::to_string(getpid()) +
            suffix;
        wide_.assign(path_.begin(), path_.end());
    }
    ~ScratchFile() { std::remove(path_.c_str()); }

    void write(const uint8_t* data, size_t size) const
    {
        if (FILE* f = std::fopen(path_.c_str(), "wb")) {
            if (size)
                std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
    }
    std::string read() const
    {
        std::string bytes;
        if (FILE* f = std::fopen(path_.c_str(), "rb")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                bytes.append(buffer, n);
            std::fclose(f);
        }
        return bytes;
    }
    const std::string& path() const { return path_; }
    const char16_t* wide() const { return wide_.c_str(); }

private:
    std::string path_;
    std::u16string wide_;
};

}  // namespace fuzz

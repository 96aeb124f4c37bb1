/*
 * Reads a whole picture file: translates the path, measures the stream by seeking to its end,
 * checks the size limit before allocating, then rewinds and reads.
 */
#include "platform/gdi/file_bytes.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>

#include "platform/base/error_codes.h"
#include "platform/kernel/native_path.h"

namespace vx::gdi {

bool readFileBytes(LPCWSTR name, std::vector<BYTE>& out)
{
    std::optional<std::string> path = nativePath(name);
    if (!path)
        return false;
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    in.seekg(0, std::ios::end);
    // tellg gives -1 on failure; the clamp keeps the cast from making that a huge size.
    auto size = static_cast<size_t>(std::max<std::streamoff>(0, in.tellg()));
    if (size > kMaxPictureFile) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    in.seekg(0);
    out.resize(size);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
    return static_cast<size_t>(in.gcount()) == size;
}

}  // namespace vx::gdi

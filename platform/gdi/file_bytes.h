#pragma once
// The whole of a picture file (bitmaps, icons, cursors, metafiles) as bytes.

#include <vector>

#include "platform/base/types.h"

namespace vx::gdi {

// Files larger than this are not read as pictures.
inline constexpr size_t kMaxPictureFile = 64u << 20;

// False with the last error set when the file cannot be read whole.
bool readFileBytes(LPCWSTR name, std::vector<BYTE>& out);

}  // namespace vx::gdi

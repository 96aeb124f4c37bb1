#pragma once
// Files the library writes: a file is replaced only when its new content
// is complete.

#include <string>

namespace vx::xml {

// Writes the bytes to a new file beside the path and moves it over the
// path; false (and the path as it was) on any failure.
bool replaceFile(const std::string& path, const std::string& bytes);

// The bytes of a file; false when it cannot be read.
bool readFile(const std::string& path, std::string& bytes);

}  // namespace vx::xml

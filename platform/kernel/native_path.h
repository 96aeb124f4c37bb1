#pragma once
// Turning the wide path names of the file calls into POSIX path names, and
// the error codes and buffer rules that the file calls share.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

// The UTF-8 form of a path name with every backslash made a slash; nothing
// (and the last error set) for a null name (ERROR_INVALID_PARAMETER), an
// empty one (ERROR_PATH_NOT_FOUND) or one that UTF-8 cannot hold exactly
// (ERROR_INVALID_NAME).
std::optional<std::string> nativePath(LPCWSTR name);

// The directory part of a POSIX path: "." for a bare name, "/" for a name
// in the root.
std::string parentDirectory(const std::string& path);

// The system error code of a failed file call on a path: a missing entry
// is ERROR_FILE_NOT_FOUND when its directory exists, else
// ERROR_PATH_NOT_FOUND.
DWORD fileErrorFromErrno(int err, const std::string& path);
// Sets the last error from errno for a failed call on the path.
void setFileError(const std::string& path);

// Hands a wide result to a caller's buffer by the Win32 rule: when the text
// and its terminator fit, copies them and returns the text's length; else
// leaves the buffer alone and returns the size it needs, terminator
// included.
DWORD copyToCallerBuffer(std::u16string_view text, DWORD size, LPWSTR buffer);

// The non-empty entries of a list of paths.
std::vector<std::string> splitPathList(const std::string& list, char separator);

// The process's current directory, without a trailing slash except for "/".
std::optional<std::string> currentDirectory();

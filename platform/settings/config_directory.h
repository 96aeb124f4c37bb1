#pragma once
// Where the settings live: the user's configuration directory of the system
// (it stands in for the Windows directory), and the file helpers that keep the
// settings files whole: reading a file at once and replacing one atomically.

#include <string>
#include <string_view>

#include "platform/base/types.h"

namespace vx::settings {

// $XDG_CONFIG_HOME/reportflow, else $HOME/.config/reportflow (else
// ./.reportflow when neither is set).
std::string configDirectory();

// Creates the directory and its missing parents; 0 or a system error code.
DWORD makeDirectories(const std::string& dir);

// Reads the whole file; 0 or a system error code (2 when it does not exist).
DWORD readWholeFile(const std::string& path, std::string& bytes);

// Replaces the file with `bytes` through a temporary file in the same
// directory that is flushed and renamed over it, so a crash leaves either the
// old or the new file.  0 or a system error code.
DWORD replaceFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace vx::settings

#pragma once
// Where the product's ini file is: the InitPath directory of the product
// (registry, else WIN.INI), else the host program's directory, with the
// host's name and ".ini".  The path is built once and kept.

#include "platform/base/types.h"

// The product's InitPath directory (registry value "InitPath", else WIN.INI
// "InitPath110", else WIN.INI "InitPath" with `defaultDirectory`), ending in
// a separator when not empty.  Answers `directory`.
LPWSTR shGetInitPath(int size, LPWSTR directory, LPCWSTR product, LPCWSTR defaultDirectory);

// Writes the registry value "InitPath" (an empty directory deletes it), or
// WIN.INI "InitPath110" when the key cannot be made; forgets the kept ini
// path.  1 on success, else 0.
int shSetInitPath(LPCWSTR directory, LPCWSTR product);

// The product ini file's path.  With `checkExists`, a file that does not
// exist gives the host program directory's ini file instead (the InitPath
// setting is kept).  Answers `path`.
LPWSTR shGetIniPath(LPWSTR path, int size, bool checkExists);

// The host's InitPath directory (default: the program's) followed by
// `fileName`, or the name alone when both do not fit.  Answers `path`.
LPWSTR shBuildIniFilePath(LPWSTR path, int size, LPCWSTR fileName);

// Makes `directory` the InitPath when it holds the host's ini file.  1 on
// success, else 0.
int shSetIniDirectory(LPCWSTR directory);

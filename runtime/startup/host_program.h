#pragma once
// The host program that loaded the shared services, and the product it
// belongs to.

#include "platform/base/types.h"

// Long enough for every host name ("dbcomponents" is the longest).
inline constexpr int kHostNameSize = 16;

// The host of a program by its base name ("lx110.exe" or "lx110"; case does
// not matter): fills the host name ("vx", "lg", "rf" or "dbcomponents";
// "vx" for other programs) and answers whether the program is a listed host.
bool shHostOfProgram(LPCWSTR baseName, LPWSTR name, int size);

// Fills the host name of this process's program and answers the program's
// module handle, or null when it is none of the listed hosts.
HMODULE shGetHostProgram(LPWSTR name, int size);

// The product name of a host name from the string resources 7029 to 7031
// ("host product"), compared without case; empty when no entry names it.
// Answers `product`.
LPWSTR shGetProductName(LPCWSTR hostName, LPWSTR product, int size);

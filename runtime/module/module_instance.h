#pragma once
// The module instance handle of the shared services (kept by shInit; every
// string, bitmap and dialog resource comes from it) and the directory of a
// module's file.

#include "platform/base/types.h"

HINSTANCE shInstance();
void shSetInstance(HINSTANCE instance);

// The module's file path (null: the program) cut after its last "\", "/"
// or ":", into a buffer of `size` characters; answers `path`.
LPWSTR shModulePath(int size, HMODULE module, LPWSTR path);

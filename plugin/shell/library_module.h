#pragma once
// What every plug-in library does when it is loaded: find its own module
// handle (the handle of the shared object that holds `address`).  The
// libraries it loads come only from its own directory, through the
// runtime's outside-library loader (runtime/loaders/loader_directory.h).

#include "platform/base/types.h"

HINSTANCE npOwnModule(const void* address);

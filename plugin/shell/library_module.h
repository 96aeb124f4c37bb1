#pragma once
// What every plug-in library does when it is loaded: find its own module
// handle (the handle of the shared object that holds `address`).

#include "platform/base/types.h"

HINSTANCE npOwnModule(const void* address);

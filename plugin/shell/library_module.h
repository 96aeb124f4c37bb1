#pragma once
// What every plug-in library does when it is loaded: find its own module
// handle (the handle of the shared object that holds `address`); and the
// libraries it loads, which it takes only from its own directory.

#include "platform/base/types.h"

HINSTANCE npOwnModule(const void* address);
// Loads a library ("name", mapped by the platform to its file) from the
// directory of the plug-in's module, never along a search path; null when
// it is not there.
HMODULE npLoadBesideModule(const WCHAR* name);

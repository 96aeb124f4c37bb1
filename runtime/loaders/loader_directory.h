#pragma once
// The one directory from which the outside libraries of the engine (the XML
// parser wrapper and the Java VM loader) are loaded: an absolute directory
// the host configures, else the directory of the module that holds this
// code.  They are never looked for along a search path or in the current
// directory.

#include <string>

#include "platform/base/types.h"

// Sets the directory; FALSE (and nothing changes) unless it is absolute.
// Null returns to the module's directory.
BOOL shSetLoaderDirectory(const WCHAR* absoluteDirectory);
std::u16string shLoaderDirectory();
// Loads a library ("name", mapped by the platform to its file) from that
// directory; null when it is not there.
HMODULE shLoadOutsideLibrary(const WCHAR* name);

// The address of a library's entry point, or null.
void* shEntryAddress(HMODULE module, const char* name);

// An entry point as a function of the type its library's contract gives it.
template <class Fn>
Fn shEntryAs(void* address)
{
    return reinterpret_cast<Fn>(address);
}

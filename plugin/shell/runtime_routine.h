#pragma once
// A routine of the run time looked up by name (null without the library or
// the export).

#include "platform/kernel/module.h"

template <class Routine>
void npLookUp(HMODULE library, const char* name, Routine& routine)
{
    routine = library
        ? reinterpret_cast<Routine>(reinterpret_cast<void*>(GetProcAddress(library, name)))
        : nullptr;
}

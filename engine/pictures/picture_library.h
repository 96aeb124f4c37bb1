#pragma once
// Picture, icon and cursor data from the report's object libraries: the first
// listed library that holds an entry of the name gives its data.  The object
// libraries sit above the pictures, so they install the reader.

#include "engine/pictures/picture_data.h"

// Reads an entry of the listed libraries (null-terminated); through a report's
// table of open libraries (cache) when one is given, whose list must then hold
// exactly one library.  Nothing when no library holds it or a read is short.
using OsLibraryEntryReader = OsPictureData (*)(MemContext* context, MemSubPool* owner,
    const WCHAR* const* libraries, void* cache, const WCHAR* name);

// Installed by the object libraries; without it no library is read.
void osSetLibraryEntryReader(OsLibraryEntryReader reader);
OsLibraryEntryReader osLibraryEntryReader();
OsPictureData osReadLibraryEntry(MemContext* context, MemSubPool* owner,
    const WCHAR* const* libraries, void* cache, const WCHAR* name);

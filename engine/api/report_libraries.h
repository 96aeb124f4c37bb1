#pragma once
// Reports and object libraries at the engine's entry points: loading a
// report from the report entry of a list of libraries, saving a report as
// such an entry, and the report's list of libraries (which its pictures and
// nested reports are read from).

#include <cstdint>

#include "platform/base/types.h"

struct RFReportRecord;

// Loads the report `objectName` from the first of the libraries that holds
// its entry, into a memory context of its own; the record keeps a copy of
// the object name and the library list.  flags are rfCompile's
// (RF_COMPILE_TRUSTED for a local program's own library).  Null when the
// list is empty or the report cannot be read.
RFReportRecord* rfLoadLibrary(const WCHAR* const* libraries, int16_t count, const WCHAR* objectName,
    void* host, uint32_t flags);

// Writes the report's compiled image as the library's entry (named as
// given); a composite report is saved as a fresh compile of its source.
// The library writer's result: 1 in the low 16 bits when the whole entry
// was written, libClose's result in the high 16 bits; 0 when the report
// cannot be stored or the library cannot be opened.
int32_t rfSaveLibrary(RFReportRecord* record, const WCHAR* library, const WCHAR* entryName);

// Replaces the report's library list with copies of the count names; it
// also becomes the picture-library search list when a name in it contains
// ".exe", ".dll" or ".vxy" (in any case), else that list is null.  -5 for
// a record that is no report or is a nested placeholder, else 0.
VX_EXPORT int32_t rfSetLibraryList(RFReportRecord* record, const WCHAR* const* list, int16_t count);

// The definition of a nested child named `name` for its parent: the entry
// of that name in the parent's libraries (a child's own list being its top
// report's), else, for a trusted parent only, a report file, compiled image
// or source file of that name.  The child keeps the parent's library list,
// so that its own children are found the same way.  Null when there is none.
RFReportRecord* rfLoadNestedDefinition(RFReportRecord* parent, const WCHAR* name);

#pragma once
// What the file layer tells from file names: the exact names the file
// system holds, program and module names, and the file names of a
// multiple selection.

#include <cstdint>

#include "platform/base/types.h"

struct MemContext;
struct MemSubPool;
struct ShList;

// Rebuilds the path component by component, each existing component taking
// the name the file system reports for it (names match without regard to
// case); a component not found stays as written.  The length, or -1 when
// the result does not fit the target.
int32_t osPathLongName(const WCHAR* path, WCHAR* target, int32_t targetSize);
// Whether the text from the last "." is ".exe" (in any case).
bool osIsExeName(const WCHAR* name);
// Whether the text from the last "." is ".ocx", ".dll" or ".exe" (in any case).
bool osIsModuleName(const WCHAR* name);
// The full paths of a multiple selection (a directory, a NUL, then names
// each followed by a NUL, and a second NUL at the end) as a new list of
// copies in the context; a text with no name after the directory gives a
// list of a copy of that text.  Null when memory runs out.
ShList* osFileNameList(MemContext* context, MemSubPool* subPool, const WCHAR* selection);

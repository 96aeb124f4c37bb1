#pragma once
// Splitting and joining file names.  Paths are POSIX paths; "/" and "\" both
// separate components, and there are no drive letters.  Each function copies
// its result into a target of targetSize characters and answers its length,
// or -1 when the result and its terminator do not fit.

#include <cstdint>

#include "platform/base/types.h"

// The text before the last separator; "/" when that separator is the first
// character; empty without a separator.
int32_t osPathDirectory(const WCHAR* path, WCHAR* target, int32_t targetSize);
// The text after the last separator, else the whole path.
int32_t osPathFileName(const WCHAR* path, WCHAR* target, int32_t targetSize);
// The directory, "/" when it is not empty and does not end with a separator,
// and the name.
int32_t osPathJoin(const WCHAR* directory, const WCHAR* name, WCHAR* target, int32_t targetSize);

// Whether the character separates path components.
inline bool osIsPathSeparator(WCHAR c) { return c == u'/' || c == u'\\'; }
// The last separator of a terminated path, or null.
const WCHAR* osPathLastSeparator(const WCHAR* path);

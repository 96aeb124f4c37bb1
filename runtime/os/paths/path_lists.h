#pragma once
// Free functions over path texts and ";"-separated lists of paths (library
// lists).  "/" and "\" both separate components; results use "/".  Texts
// they return come from the global operator new (free with delete[]).

#include <cstdint>

#include "platform/base/types.h"

// Normalises in place: trims white space at both ends, keeps a leading root
// separator, folds "." and ".." components and runs of separators.  Below
// the root ".." components that cannot be resolved are dropped (0 is
// answered); in a relative path they stay in front and their number is
// answered.
int osPathNormalize(WCHAR* path);
// A new copy of the directory part including its last separator (empty
// when there is none); null for a null path.
WCHAR* osPathDirDup(const WCHAR* path);
// Each path of the list made absolute against the base and normalised; an
// absolute path stays as it is, normalised.
WCHAR* osPathAbsolute(const WCHAR* paths, const WCHAR* base);
// Each absolute path of the list made relative to the absolute base by
// whole components: the components they share are dropped and a ".." is
// put for each remaining component of the base.  A path that shares no
// component with the base, or is not absolute, stays as it is.
WCHAR* osPathRelative(const WCHAR* paths, const WCHAR* base);

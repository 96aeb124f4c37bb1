#pragma once
// Ordering of wide texts as the engine's sorts and comparisons expect of the
// system's string comparison: letters compare without regard to case first,
// and only texts that are equal so are ordered lower case before upper case.
// The no-case form stops after the first step.  Results are -1, 0 or 1.

#include "platform/base/types.h"

int osStrCollate(const WCHAR* a, const WCHAR* b);
int osStrCollateNoCase(const WCHAR* a, const WCHAR* b);

// Two characters compared as one-character texts by the orders above.
int osCharCompare(WCHAR a, WCHAR b);
int osCharCompareNoCase(WCHAR a, WCHAR b);

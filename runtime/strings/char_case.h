#pragma once
// Case mapping of single UTF-16 units by the Unicode rules of the C.UTF-8
// locale, independent of the process locale.  Surrogates and units without a
// single-unit mapping stay as they are.

#include "platform/base/types.h"

WCHAR osCharLower(WCHAR c);
WCHAR osCharUpper(WCHAR c);

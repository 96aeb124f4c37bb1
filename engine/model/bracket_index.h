#pragma once
// The index of a band name such as "header[3]".

#include <cstdint>

#include "platform/base/types.h"

// 1 and the number when the text holds "[" digits "]" (the text is left as it
// is), else 0 and 0.
int rfParseBracketIndex(const WCHAR* text, int32_t* index);

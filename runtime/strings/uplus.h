#pragma once
// The U-plus escape form: ASCII text for wide text.  A unit of 256 or more
// is written "U+" and four upper-case hexadecimal digits, the characters "U+"
// occurring in the text are written "U+U+", every other unit as its low byte.

#include "platform/base/types.h"

struct MemContext;
struct MemSubPool;

// New text in the context; null for null text or when the context cannot supply it.
char* osWcsToUPlus(MemContext* context, const WCHAR* text, MemSubPool* subPool);
// The reverse: "U+" and four hexadecimal digits give one unit, "U+U+" gives
// "U+", every other byte gives itself.
WCHAR* osUPlusToWcs(MemContext* context, const char* text, MemSubPool* subPool);

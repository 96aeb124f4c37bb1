#pragma once
// Line-end conversions of wide text.  A lone CR is one not followed by LF, a
// lone LF one not preceded by CR.

#include <cstdint>

#include "platform/base/types.h"

// Kinds of conversion.
inline constexpr int LINE_END_PAIR = 1;     // with add: every lone CR and lone LF becomes CR LF
inline constexpr int LINE_END_DROP_LF = 2;  // with remove: every LF is dropped
inline constexpr int LINE_END_DROP_CR = 3;  // with remove: every CR is dropped

// The count of units the conversion yields.
int32_t osLineEndCount(const WCHAR* text, int32_t count, int remove, int kind, int add);
// Converts into target, never beyond its capacity; 1, or 0 when a dropping
// kind comes without the remove switch.
int osLineEndConvert(const WCHAR* source, int32_t count, WCHAR* target, int32_t capacity,
    int remove, int kind, int add);

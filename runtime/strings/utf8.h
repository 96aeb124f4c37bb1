#pragma once
// UTF-8 forms of UTF-16 text.  Surrogate pairs are one four-byte sequence;
// malformed input (a lone surrogate, a bad, overlong or cut sequence)
// becomes U+FFFD.

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

// The byte count of the UTF-8 form of text (0 for a null text).  With a
// target of targetSize bytes, also writes as many whole sequences as fit
// before a terminator, and the terminator.
size_t osWcsToUtf8(char* target, const WCHAR* text, size_t targetSize);

// Writes one code point at the cursor in one to six bytes (the original
// six-byte form of UTF-8) and advances the cursor.
void osUtf8Encode(char** cursor, uint32_t codePoint);

// The number of UTF-16 units of the UTF-8 text (0 for a null text).  With a
// target of targetSize units, also writes as many units as fit before a
// terminator (never half a surrogate pair), and the terminator.
size_t osUtf8ToWcs(WCHAR* target, const char* utf8, size_t targetSize);

#pragma once
// The "$$HEX" form: ASCII text in which every run of characters of code 0x80
// and above (with the blanks, tabs, carriage returns and line feeds inside
// the run) is written as "$$HEX", the character count in decimal, "$$",
// four lowercase hexadecimal digits per character (low byte first) and
// "$$ENDHEX$$".

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

struct MemContext;

// A new NUL-terminated byte string in the context (else the process pool)
// holding count units of text in the "$$HEX" form; its byte length goes to
// length.  Null for a null or empty text.
char* osHexEscapeText(const WCHAR* text, int32_t count, size_t* length, MemContext* context);

// New terminated wide text in the context (else the process pool) decoded
// from byteCount bytes of the "$$HEX" form; bytes outside escapes are taken
// in the process code page.  charCount receives the characters decoded,
// unconsumed the trailing bytes that cannot be decoded yet (an escape cut
// off by the end).  An escape that is malformed (not a count, not hex
// digits, no "$$ENDHEX$$") is taken as plain text.  With atEnd no more
// bytes follow: "$$HEX" or its count cut off by the end is plain text too,
// while an escape cut off within its characters stays unconsumed.  Null for
// null bytes.
WCHAR* osHexUnescapeText(const char* bytes, int32_t byteCount, int32_t* charCount,
    int32_t* unconsumed, MemContext* context, bool atEnd = false);

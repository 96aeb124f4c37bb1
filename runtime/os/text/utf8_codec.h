#pragma once
// UTF-8 forms of UTF-16 text for text files.  Surrogate pairs are one
// four-byte sequence.  The encoder refuses U+FFFE, U+FFFF and lone
// surrogates, the decoder overlong forms, encoded surrogates and values above
// U+10FFFF, so that text never changes silently on its way through a file.

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

struct MemContext;
struct MemSubPool;

// Outcome of decoding a run of UTF-8 bytes.
struct Utf8DecodeResult {
    size_t units;     // UTF-16 units written
    size_t consumed;  // bytes decoded
    int32_t cut;      // bytes (1 to 3) of a valid sequence cut off by the end
    bool malformed;   // decoding stopped at an invalid byte
};

// Decodes up to byteCount bytes into target (room for byteCount units);
// stops at the first invalid sequence or at a sequence cut off by the end.
Utf8DecodeResult utf8DecodeInto(const uint8_t* bytes, size_t byteCount, WCHAR* target);

// Encodes count units into target (room for 3 units per byte); answers the
// bytes written, or -1 when the text holds U+FFFE, U+FFFF or a lone surrogate.
int64_t utf8EncodeInto(const WCHAR* text, size_t count, uint8_t* target);

// A new NUL-terminated UTF-8 copy of a terminated text, in the context (else
// from the process pool, freed with MemFreePtr); null for a null text or
// one that holds U+FFFE, U+FFFF or a lone surrogate.
char* shUtf16ToUtf8(const WCHAR* text, MemContext* context);
// The same for count units (not necessarily terminated); the byte length
// goes to length when it is given.
char* shUtf16ToUtf8N(const WCHAR* text, size_t count, MemContext* context, size_t* length);

// New wide text decoded from UTF-8 (a byteCount of 0 or less: up to the
// terminating NUL), in the context and sub-pool (else from the process
// pool).  Decoding ends at the first malformed sequence; incomplete receives
// the bytes (1 to 3) of a sequence cut off by the end of the input, else 0.
// With lengthPrefix the result is a 32-bit byte length of the text (without
// terminator) followed by the terminated text.  Null for null bytes.
WCHAR* shUtf8ToUtf16(const char* bytes, MemContext* context, MemSubPool* subPool, int lengthPrefix,
    int32_t byteCount, int32_t* incomplete);
WCHAR* shUtf8ToUtf16Text(const char* bytes, MemContext* context, MemSubPool* subPool,
    int lengthPrefix, int32_t byteCount);

// One UTF-16 unit as 1 to 3 bytes; -1 for U+FFFE, U+FFFF and a surrogate half.
int shUtf8EncodeUnit(char* target, WCHAR unit);
// One sequence of 1 to 3 bytes as one unit; the bytes used, -1 when malformed.
int shUtf8DecodeUnit(WCHAR* target, const char* bytes);
// 1, 2 or 3 by the form of the lead byte, else -1.
int shUtf8SeqLength(uint8_t lead);
// 0 at a character boundary (ASCII or a lead byte C0 to F4), else the
// continuation bytes before the next boundary; -1 for a byte F5 to FF.
int shUtf8SyncOffset(const char* bytes);

#pragma once
// Small rewrites of SQL text that the scanners' callers use: blanks
// collapsed outside quotes, line breaks made carriage return and line feed
// pairs, and hexadecimal digits read into bytes.

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

struct MemContext;
struct MemSubPool;

// The most characters of a collapsed text.
inline constexpr int32_t RF_COLLAPSED_MAX = 512;

// A copy of `text` in which every run of blanks outside single and double
// quotes becomes one blank, cut at 512 characters, in *out (null for a
// missing text or when memory runs out).
void sqlCollapseBlanks(MemContext* context, MemSubPool* subPool, const WCHAR* text, WCHAR** out);

// A copy in which every carriage return, line feed, or carriage return and
// line feed pair becomes a carriage return and line feed pair; null for a
// missing text.
WCHAR* sqlToCrLf(MemContext* context, const WCHAR* text);

// Pairs of hexadecimal digits into bytes (the first two characters, such as
// "0x", are passed over when the text has three or more).  E_FAIL, with
// *count the bytes written so far, on another character, an unpaired digit
// or more bytes than `capacity`; S_OK otherwise.
HRESULT sqlHexToBytes(const WCHAR* text, uint8_t* buffer, size_t capacity, size_t* count);

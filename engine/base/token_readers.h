#pragma once
// Token readers of the compile and of Describe and Modify.  A token that a
// reader does not take stays with the lexer, so the caller can try another.

#include <cstdint>

#include "engine/base/parse_context.h"

// Compile.
// An optional "(", an optional operator ("-" negates), an integer, and ")"
// after "(": 0 and the value, 1 when no integer follows.
int rfParseLong(RFParseContext* ctx, int32_t* value);
// A string token copied into the record's memory context, or null.
WCHAR* rfParseString(RFParseContext* ctx);
// A truth word as a name token; the error flag set when missing or unknown.
int16_t rfParseBoolean(RFParseContext* ctx, int* error);
// A lower-cased copy of a name token; null and the error flag when missing.
WCHAR* rfParseName(RFParseContext* ctx, int* error);
// 1 when the next token is the operator "=" (taken), else 0.
int rfParseEquals(RFParseContext* ctx);
int rfParseComma(RFParseContext* ctx);
// Consumes one "," when it comes next.
void rfParseOptionalComma(RFParseContext* ctx);

// Describe and Modify.
int rfReadUnsigned(RFParseContext* ctx, int32_t* value);
WCHAR* rfReadString(RFParseContext* ctx);
// A string of an optional sign and digits only: 1 and the value, else 0.
int rfReadNumberInString(RFParseContext* ctx, int32_t* value);
int rfReadEquals(RFParseContext* ctx);
int rfReadOperator(RFParseContext* ctx, const WCHAR* text);

// A copy of `text` in the record's memory context (null for null).
WCHAR* rfRecordStrDup(RFParseContext* ctx, const WCHAR* text);
// Lower-cases a text in place.
void rfLowerInPlace(WCHAR* text);

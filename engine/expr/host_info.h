#pragma once
// Services the engine offers a host around expressions and data: checking
// a filter expression, the sink for texts the report has no host event for,
// and the buffer qualifiers of dot-notation data access.

#include <cstdint>

struct RFExprSymbols;

// Dot-notation reference flags.
inline constexpr uint16_t RF_DOT_PRIMARY = 0x10;
inline constexpr uint16_t RF_DOT_CURRENT = 0x20;
inline constexpr uint16_t RF_DOT_SELECTED = 0x80;
inline constexpr uint16_t RF_DOT_ORIGINAL = 0x100;
inline constexpr uint16_t RF_DOT_FILTER = 0x200;
inline constexpr uint16_t RF_DOT_DELETE = 0x400;
inline constexpr uint16_t RF_DOT_ROW_PART = 0x1000;
inline constexpr uint16_t RF_DOT_COLUMN_PART = 0x2000;
inline constexpr uint16_t RF_DOT_DATA = 0x4000;

// 1 when symbols->sourceText is a valid filter (a true/false expression
// without aggregates); else 0 with the message in `error` (at most 256
// characters with the terminator).
int32_t rfInfoVerifyFilter(RFExprSymbols* symbols, char16_t* error);

// Takes a text meant for the host when the report has no host event for
// it; nothing receives it in this system.  Answers 1.
int32_t rfHostNotifyText(void* host, const char16_t* text);

// Adds the flag of a buffer qualifier word ("primary", "delete", ...) to
// the reference's flags: 1, or 0 when the word is unknown or conflicts
// with a flag already set.
int32_t rfDotParseQualifier(const char16_t* word, uint16_t* flags);

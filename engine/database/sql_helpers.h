#pragma once
// Small operations on SQL text shared by the select scanner, the graphic
// select syntax, query mode and the database layer: word matching at
// clause boundaries, quote doubling, replacing, escaping of line breaks,
// comment stripping, name quoting, and the connection parameters of a
// block.  Text is UTF-16; new texts are made in the block's memory context.

#include <cstdint>

struct DBITransaction;

// 1 when `word` stands at `position` as a whole word: a one-character word
// matches that character (also without regard to case); a longer one must
// be preceded by a separator (tab, line feed, carriage return, blank or
// comma; not the start of the text, so `position` must lie after the text's
// first character) and followed by a separator or the end, and match
// without regard to case.
int32_t sqlMatchWord(const char16_t* position, const char16_t* word);
// 1 when the text begins with the word followed by the end or a separator.
int32_t sqlStartsWithWord(const char16_t* text, const char16_t* word);
// The same after leading tabs, line feeds, carriage returns and blanks.
int32_t sqlStartsWithWordTrim(const char16_t* text, const char16_t* word);
// A copy with every single quote doubled (an empty text for null).
char16_t* sqlDoubleQuotes(DBITransaction* block, const char16_t* text);
// A copy with every occurrence of `pattern` replaced, left to right,
// scanning on after each replacement; where `skip` (when given) stands, it
// is passed over unchanged.
char16_t* sqlReplaceAll(DBITransaction* block, const char16_t* text, const char16_t* pattern,
    const char16_t* replacement, const char16_t* skip);
// "~" becomes "~~", then line feeds "~n" and carriage returns "~r".
char16_t* sqlEscapeBreaks(DBITransaction* block, const char16_t* text);
// The reverse of sqlEscapeBreaks.
char16_t* sqlUnescapeBreaks(DBITransaction* block, const char16_t* text);
void sqlFillBlanks(char16_t* buffer, int32_t count);
// Copies the text without comments ("--" and "//" to the line end, which is
// kept; "/*" to after "*/"); quoted literals are copied whole.  0, leaving
// the output unfinished, for a missing text, one of at most one character
// or more than 1048575, a capacity of 0, or an output that does not fit
// (capacity - 1 characters and the terminator); else 1.
int32_t sqlStripComments(const char16_t* text, char16_t* output, int32_t capacity);
// A copy of a dotted name with every part that does not already begin with
// a double quote put in double quotes (inner double quotes doubled), the
// parts joined by "."; unchanged when `leaveAsIs` is set or the block's
// options never quote names; case mode 2 upper-cases the name first.
char16_t* sqlQuoteName(
    const char16_t* name, DBITransaction* block, int32_t leaveAsIs, int32_t caseMode);

// The value of the connection parameter `name` (compared without regard to
// case) in the block's parameter text: items "name=value" separated by
// commas, a value in single quotes keeping its commas (a doubled quote is
// one quote).  A new text in the block's memory context, or null when the
// parameter is not there.
char16_t* dbiConnectParameter(DBITransaction* block, const char16_t* name);

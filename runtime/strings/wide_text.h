#pragma once
// Copying, searching, trimming and title case of zero-terminated UTF-16 text.

#include <cstddef>

#include "platform/base/types.h"

WCHAR* osWcsCopy(WCHAR* target, const WCHAR* source);
size_t osWcsLength(const WCHAR* text);
// Copies at most count units and fills the rest of count with NULs; when the
// source is not shorter than count a NUL is also written after the count
// units, so the target must hold count + 1 units.
WCHAR* osWcsNCopy(WCHAR* target, const WCHAR* source, size_t count);
// First occurrence of c; null when absent and for c == 0.
const WCHAR* osWcsChar(const WCHAR* text, WCHAR c);
// First occurrence of c among the first count units; null for a null text.
const WCHAR* osWcsCharN(const WCHAR* text, WCHAR c, size_t count);
// First occurrence of find in text; an empty find gives text itself.
const WCHAR* osWcsFind(const WCHAR* text, const WCHAR* find);
// Removes every occurrence of c (not NUL) in place; returns the text.
WCHAR* osWcsRemoveChar(WCHAR* text, WCHAR c);

// White space is trimmed in place; each returns the text.
WCHAR* osStrTrimRight(WCHAR* text);
WCHAR* osStrTrimLeft(WCHAR* text);
WCHAR* osStrTrim(WCHAR* text);
// Whether a character is Unicode white space (what the trims remove).
bool osIsSpace(WCHAR c);
// In place: hyphens and underscores become blanks; the first character and
// every character after a blank, tab, CR, LF, hyphen or underscore is upper
// case, every other character lower case.  Returns the text.
WCHAR* osStrTitleCase(WCHAR* text);

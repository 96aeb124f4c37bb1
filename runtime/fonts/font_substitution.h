#pragma once
// The font substitution table: every installed face, and the faces that
// "vxfnt110.ini" beside the module maps onto installed ones ([FontSubstitutes]
// face=substitute; [Options] ForceSubstitution=yes maps installed faces too).
// Built on first use and kept until the process ends or the table is freed.

#include "platform/base/types.h"

// The longest face name a font can have.
inline constexpr int kMaxFaceLength = 31;

// Replaces `face` (lower case, at most 31 characters, terminated, in a buffer
// of at least 32 characters) by its substitute when it has one.
void shFontSubstitute(LPWSTR face);

// Frees the table; the next substitution builds it anew.
void shFontTableFree();

// The process's alias "VX Sans Serif" for the user-interface face (null or
// empty removes it); substitution resolves it after the table.
void shSetSansSerifAlias(LPCWSTR face);

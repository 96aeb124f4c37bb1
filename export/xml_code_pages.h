#pragma once
// What the XML export asks about code pages.

#include "platform/base/types.h"

// Whether the process's ANSI code page has characters of two bytes.
bool rfIsDoubleByteCodePage();
// Whether the text holds a character code page 1252 cannot hold; false for
// a null text.
bool rfHasCharsOutside1252(const WCHAR* text);

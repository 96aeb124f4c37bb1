#pragma once
// Measuring text on a device context the way the painter and the controls'
// autosizing do.

#include <cstdint>

#include "platform/gdi/gdi.h"

// tmHeight + tmExternalLeading of the selected font.
int32_t paintLineHeight(HDC dc);
// The extent of a text: 0 x 0 for null; a text of more than one character
// holding carriage returns is measured line by line (the widest line, the
// tallest line's height times the lines); with `stripMnemonics` a text
// shorter than 256 characters is measured without its "&" prefixes ("&&"
// shows one "&").
void paintTextExtent(HDC dc, const WCHAR* text, SIZE* size, bool stripMnemonics);
// All drawing is in device pixels: MM_TEXT.
void paintSetTextMapMode(HDC dc);

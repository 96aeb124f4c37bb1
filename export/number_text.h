#pragma once
// The text of a number or a decimal as the data formats store it: the
// "[GENERAL]" digits with "." as the decimal point, whatever separator the
// locale gives the display formats.

#include <cstdint>
#include <string>

struct RFSaveAsFile;

// The text of a value of field kind number (a double) or decimal (a
// ShDecimal); empty for another kind.
std::u16string rfNumberText(const RFSaveAsFile* file, uint8_t kind, const void* value);

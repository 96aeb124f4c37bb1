#pragma once
// Numbers appended to the bytes of a file being built, low byte first, as
// the dBASE tables and the Lotus worksheet store them.

#include <cstdint>
#include <string>

inline void rfAppend16(std::string* out, uint32_t value)
{
    out->push_back(static_cast<char>(value & 0xFF));
    out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline void rfAppend32(std::string* out, uint32_t value)
{
    rfAppend16(out, value & 0xFFFF);
    rfAppend16(out, value >> 16);
}

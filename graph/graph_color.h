#pragma once
// Graph colour values: the low 24 bits are RGB (red lowest); the high byte
// names a system colour, resolved at every use, or marks transparency.

#include <cstdint>

#include "platform/base/types.h"

inline constexpr uint32_t kBgrRgbMask = 0x00FFFFFFu;
inline constexpr uint32_t kBgrSysBackground = 0x80000000u;
inline constexpr uint32_t kBgrSysWindowText = 0x02000000u;
inline constexpr uint32_t kBgrSysButtonFace = 0x04000000u;
inline constexpr uint32_t kBgrSysIndexed = 0x08000000u;  // index in the low 16 bits
inline constexpr uint32_t kBgrSysAppWorkspace = 0x10000000u;
inline constexpr uint32_t kBgrTransparent = 0x20000000u;
inline constexpr uint32_t kBgrSysWindow = 0x40000000u;
inline constexpr uint32_t kBgrWhite = 0x00FFFFFFu;
inline constexpr uint32_t kBgrBlack = 0x00000000u;

// Fill patterns: 0 solid, 1 to 6 the hatch styles 0 to 5.
inline constexpr int32_t kBgrSolid = 0;
inline constexpr int32_t kBgrLastPattern = 6;

// The value with the system colour it names in its low 24 bits (keeping the
// high byte); a transparent value or a plain RGB value stays as it is.  An
// indexed system colour takes the colour of the index in the value's low 16
// bits: pass the value as it was given, since a resolved one holds RGB there.
uint32_t bgrResolveColor(uint32_t value);
// The series colour of a 1-based index, taken modulo 14 (black for a
// negative remainder).
uint32_t bgrPaletteColor(int32_t index);
// The fill pattern (1 to 6) a colour gets on monochrome devices.
int32_t bgrHatchForColor(uint32_t value);

#pragma once
// Report colour values: an RGB colour in the low 24 bits (red in the low
// byte), or a system colour named by one of the high bits.

#include <cstdint>

inline constexpr uint32_t RF_COLOR_WINDOW = 0x40000000;
inline constexpr uint32_t RF_COLOR_WINDOW_ALT = 0x20000000;
inline constexpr uint32_t RF_COLOR_APPWORKSPACE = 0x10000000;
inline constexpr uint32_t RF_COLOR_SYSTEM_INDEX = 0x08000000;  // index in the low 16 bits
inline constexpr uint32_t RF_COLOR_BUTTONFACE = 0x04000000;
inline constexpr uint32_t RF_COLOR_WINDOWTEXT = 0x02000000;

// The RGB colour to draw with.
uint32_t rfColorToRGB(uint32_t color);

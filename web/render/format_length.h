#pragma once
// Report lengths as style lengths: "12px" for a report measured in pixels,
// otherwise thousandths of an inch with three decimals, "1.250in".

#include <cstdint>
#include <string>

std::u16string rfFormatLength(int32_t length, int16_t units);

#pragma once
// Helpers of the decimal tests: decimals from and to narrow text.

#include <string>

#include "runtime/values/decimal.h"

inline std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

inline ShDecimal dec(const std::string& text)
{
    ShDecimal d{};
    shAsciiToDec(&d, wide(text).c_str());
    return d;
}

inline std::string text(const ShDecimal& d)
{
    WCHAR buffer[SHDEC_TEXT_SIZE];
    shDecToAscii(buffer, &d);
    std::string s;
    for (const WCHAR* p = buffer; *p; ++p)
        s += static_cast<char>(*p);
    return s;
}

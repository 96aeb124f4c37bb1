#pragma once
// ASCII case mapping: only A-Z and a-z change, whatever the locale, for the
// keywords, names and pictures that are compared without case.  Text in any
// language goes through CharUpperW and CharLowerW instead.

#include <cstddef>
#include <string_view>

namespace vx {

template <class Char>
constexpr Char asciiLower(Char c)
{
    return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c + ('a' - 'A')) : c;
}

template <class Char>
constexpr Char asciiUpper(Char c)
{
    return c >= Char('a') && c <= Char('z') ? static_cast<Char>(c - ('a' - 'A')) : c;
}

// The text with its ASCII letters made lower case (std::string,
// std::u16string).
template <class String>
String asciiLowered(String text)
{
    for (auto& c : text)
        c = asciiLower(c);
    return text;
}

// Whether two texts are equal but for the case of their ASCII letters.
template <class Char>
constexpr bool asciiEqualNoCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

}  // namespace vx

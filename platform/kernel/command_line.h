#pragma once
// Splitting a command line into its arguments by the platform's rules, so
// that a started program gets exactly the arguments the caller quoted.
//
// The program name (the first argument) runs to the next blank or tab, or,
// when it starts with a double quote, to the next double quote; backslashes
// mean nothing in it.  In the other arguments blanks and tabs separate
// arguments outside double quotes; 2n backslashes before a double quote
// give n backslashes and the quote opens or closes a quoted part; 2n + 1
// backslashes before a double quote give n backslashes and a literal quote;
// two double quotes inside a quoted part give one literal quote; other
// backslashes are literal.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

std::vector<std::u16string> splitCommandLine(std::u16string_view line);

// The command line that splitCommandLine splits back into exactly these
// arguments: each one quoted, with the backslashes before a quote doubled
// and its quotes escaped.  Nothing for no arguments or for a program name
// (the first) that holds a double quote, which no line can carry.
std::optional<std::u16string> joinCommandLine(const std::vector<std::u16string>& args);

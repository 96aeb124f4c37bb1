#pragma once
// The calls of `reportflow call`: `Name(arg, ...)` with number arguments,
// string arguments ('...' or "...", with the "~" escapes of the report
// source: ~n, ~r, ~t, ~~, ~' and ~") and null.

#include <optional>
#include <string>
#include <vector>

struct CallArg {
    enum class Kind { Number, String, Null };
    Kind kind = Kind::Null;
    double number = 0;
    std::string text;  // UTF-8; a number's text as written
};

struct ParsedCall {
    std::string name;
    std::vector<CallArg> args;
};

// The call, or nothing with the reason in `error`.
std::optional<ParsedCall> parseCall(const std::string& text, std::string* error);

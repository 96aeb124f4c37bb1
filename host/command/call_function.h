#pragma once
// What a function of the verb call is: its name, its parameters and the
// body that runs it on the window holding the calls' report, and what a
// call gives back (its result and the values it returns through
// pointers); with the argument and result conversions the bodies share.

#include <sstream>
#include <string>
#include <vector>

#include "host/command/call_parser.h"
#include "platform/base/handles.h"
#include "platform/base/utf.h"

using Args = std::vector<CallArg>;

struct Answer {
    std::string result;
    std::vector<std::string> values;
    bool failed = false;  // the result is an error code
};

// Parameter letters: i a whole number, n a number, s a text (or null), c a
// column by number or name, d a decimal as a number or a text; a last
// letter * takes any number of texts.
struct Function {
    const char* name;
    const char* params;
    Answer (*call)(HWND window, const Args& args);
};

inline int32_t whole(const CallArg& a) { return static_cast<int32_t>(a.number); }
inline std::u16string text(const CallArg& a) { return utf8ToUtf16(a.text); }
inline Answer code(int32_t result) { return {std::to_string(result), {}, result < 0}; }
inline std::string number(double v)
{
    std::ostringstream s;
    s.precision(15);
    s << v;
    return s.str();
}

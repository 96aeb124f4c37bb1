// Message texts: loaded by number and expanded with their arguments.

#include "engine/expr/expr_messages.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/base/expr_node.h"
#include "platform/resources/load_string.h"

namespace {

void appendNumber(std::u16string& out, int32_t value)
{
    // The longest value, -2147483648, takes 11 characters and the terminator.
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", value);
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<char16_t>(digits[i]));
}

void expand(std::u16string& out, const char16_t* format, va_list args)
{
    for (const char16_t* p = format; *p; ++p) {
        if (*p != u'%') {
            out.push_back(*p);
            continue;
        }
        if (p[1] == u'd') {
            // The whole int32_t is taken from the arguments before it is cut, so the following
            // ones stay aligned: 40000 shows as -25536.
            appendNumber(out, static_cast<int16_t>(va_arg(args, int32_t)));
            ++p;
        } else if (p[1] == u'l' && p[2] == u'd') {
            appendNumber(out, va_arg(args, int32_t));
            p += 2;
        } else if (p[1] == u's') {
            const char16_t* text = va_arg(args, const char16_t*);
            // A null text adds nothing, but its argument is still used up.
            if (text)
                out.append(text);
            ++p;
        } else if (p[1] == u'l' && p[2]) {
            // An unknown sequence is copied without taking an argument.
            out.append(p, 3);
            p += 2;
        } else {
            out.push_back(u'%');
            // A "%" at the very end is copied alone, so p does not pass the terminator. "%%" stays
            // two characters.
            if (p[1]) {
                out.push_back(p[1]);
                ++p;
            }
        }
    }
}

}  // namespace

char16_t* rfMessageText(MemContext* context, MemSubPool* subPool, int32_t number, ...)
{
    if (number == RFMSG_OUT_OF_MEMORY)
        return nullptr;
    char16_t text[256];
    std::u16string out;
    va_list args;
    va_start(args, number);
    // LoadStringW cuts a longer text to 255 characters plus the terminator and returns 0 when the
    // number is not found.
    if (LoadStringW(nullptr, static_cast<UINT>(number), text, 256) > 0) {
        expand(out, text, args);
    } else {
        out = u"Message ";
        appendNumber(out, static_cast<int16_t>(number));
        out += u" not in resource file.";
    }
    va_end(args);
    return rfExprDupText(context, subPool, out.data(), out.size());
}

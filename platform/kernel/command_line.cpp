/*
 * Turns one UTF-16 command line into its arguments and back. splitCommandLine walks the line once
 * with a single index, first taking the program name under its own quoting rule and then the other
 * arguments under the backslash rule. joinCommandLine is its inverse, so the two must change
 * together. Neither keeps state between calls.
 */
#include "platform/kernel/command_line.h"

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::vector<std::u16string> splitCommandLine(std::u16string_view line)
{
    std::vector<std::u16string> args;
    size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (i == line.size())
        return args;

    std::u16string program;
    if (line[i] == u'"') {
        // An unclosed quote makes the program name run to the end of the line.
        const size_t close = line.find(u'"', i + 1);
        const size_t end = close == std::u16string_view::npos ? line.size() : close;
        program = line.substr(i + 1, end - i - 1);
        i = close == std::u16string_view::npos ? line.size() : close + 1;
    }
    while (i < line.size() && !isBlank(line[i]))
        program += line[i++];
    args.push_back(std::move(program));

    for (;;) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        // Blanks at the end of the line add no argument, while an empty pair of quotes reaches the
        // push below and adds an empty one.
        if (i == line.size())
            return args;
        std::u16string arg;
        bool quoted = false;
        while (i < line.size() && (quoted || !isBlank(line[i]))) {
            if (line[i] == u'\\') {
                size_t slashes = 0;
                while (i < line.size() && line[i] == u'\\') {
                    ++slashes;
                    ++i;
                }
                if (i < line.size() && line[i] == u'"') {
                    // Three backslashes and a quote give one backslash and a literal quote. With
                    // two, the quote is left for the next turn, which opens or closes a quoted
                    // part.
                    arg.append(slashes / 2, u'\\');
                    if (slashes % 2 == 1) {
                        arg += u'"';
                        ++i;
                    }
                } else {
                    arg.append(slashes, u'\\');
                }
            } else if (line[i] == u'"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                    arg += u'"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg += line[i++];
            }
        }
        args.push_back(std::move(arg));
    }
}

std::optional<std::u16string> joinCommandLine(const std::vector<std::u16string>& args)
{
    // Backslashes cannot escape a quote in the program name, so such a name is refused.
    if (args.empty() || args.front().find(u'"') != std::u16string::npos)
        return std::nullopt;
    std::u16string line = u"\"" + args.front() + u"\"";
    for (size_t n = 1; n < args.size(); ++n) {
        line += u" \"";
        size_t slashes = 0;
        for (const char16_t c : args[n]) {
            // A run is held back until its next character is known: one backslash before a quote
            // is written as three, before a letter as one.
            if (c == u'\\') {
                ++slashes;
                continue;
            }
            // Backslashes before a quote, and the quote itself, escaped.
            line.append(c == u'"' ? slashes * 2 + 1 : slashes, u'\\');
            slashes = 0;
            line += c;
        }
        // Before the closing quote the backslashes are doubled.
        line.append(slashes * 2, u'\\');
        line += u'"';
    }
    return line;
}

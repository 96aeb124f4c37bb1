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

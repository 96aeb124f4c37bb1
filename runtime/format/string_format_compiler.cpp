// Compiler of string display formats: "@" placeholders, "[GENERAL]",
// colours and literal text, in up to three sections.

#include "runtime/format/format_compiler_support.h"

using namespace vx::format;

namespace {

// The table holds one keyword, and its 1 is the value compileString expects back from the lookup.
const FmtKeyword kStringKeywords[] = {
    {u"GENERAL", 1},
};

void compileString(UnitSink& sink, std::u16string_view text)
{
    // An empty format starts no section: its compiled form is just the end mark and the
    // terminator.
    if (text.empty()) {
        sink.put(FMT_STR_END);
        sink.put(0);
        return;
    }
    int sections = 0;
    startSection(sink, sections, 3, FMT_SECTION_VALUE);
    for (size_t i = 0; i < text.size();) {
        const WCHAR c = text[i];
        switch (c) {
        case u'@':
            sink.put(FMT_STR_CHAR);
            ++i;
            break;
        case u'\'':
            // Literal text up to the next quote; an open quote runs to the end.
            for (++i; i < text.size() && text[i] != u'\''; ++i)
                sink.put(text[i]);
            // Skips the closing quote if there is one, so two quotes in a row emit nothing.
            if (i < text.size())
                ++i;
            break;
        case u'\\':
            // A backslash that is the last character emits nothing; i then passes the size by one,
            // which the loop's < test still stops.
            if (i + 1 < text.size())
                sink.put(text[i + 1]);
            i += 2;
            break;
        case u'[': {
            const Bracket b = readBracket(text, i, true);
            if (writeColor(sink, b, FMT_STR_COLOR, FMT_STR_COLOR_END))
                break;
            // A bracket that is not a colour must hold GENERAL; another word makes the whole
            // compile fail.
            if (fmtKeywordLookup(kStringKeywords, 1, b.content.c_str()) != 1)
                fail(FMT_ERR_KEYWORD);
            sink.put(FMT_STR_GENERAL);
            break;
        }
        case u';':
            sink.put(FMT_STR_END);
            // The text after ";" starts a section even when it is empty, so "@;" compiles to two
            // sections, the second without content.
            startSection(sink, sections, 3, FMT_SECTION_VALUE);
            ++i;
            break;
        default:
            sink.put(c);
            ++i;
            break;
        }
    }
    sink.put(FMT_STR_END);
    sink.put(0);
}

}  // namespace

int fmtCompileString(WCHAR* out, const WCHAR* format, int capacity)
{
    if (out == nullptr || format == nullptr)
        return FMT_ERR_END;
    return runCompiler([&] {
        UnitSink sink{out, capacity};
        compileString(sink, format);
    });
}

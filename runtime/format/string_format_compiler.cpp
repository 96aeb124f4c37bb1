// Compiler of string display formats: "@" placeholders, "[GENERAL]",
// colours and literal text, in up to three sections.

#include "runtime/format/format_compiler_support.h"

using namespace vx::format_detail;

namespace {

const FmtKeyword kStringKeywords[] = {
    {u"GENERAL", 1},
};

void compileString(UnitSink& sink, std::u16string_view text)
{
    if (text.empty()) {
        sink.put(FMT_STR_END);
        sink.put(0);
        return;
    }
    int sections = 0;
    auto startSection = [&] {
        if (sections == 3)
            fail(FMT_ERR_SECTIONS);
        sink.put(static_cast<WCHAR>(FMT_SECTION_VALUE + sections));
        ++sections;
    };
    startSection();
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
            if (i < text.size())
                ++i;
            break;
        case u'\\':
            if (i + 1 < text.size())
                sink.put(text[i + 1]);
            i += 2;
            break;
        case u'[': {
            Bracket b = readBracket(text, i, true);
            int32_t color = -1;
            if (b.colorDigits) {
                sink.put(FMT_STR_COLOR);
                for (WCHAR d : b.content)
                    sink.put(d);
                sink.put(FMT_STR_COLOR_END);
            } else if ((color = colorValue(b.content)) >= 0) {
                sink.put(FMT_STR_COLOR);
                sink.putNumber(static_cast<uint32_t>(color));
                sink.put(FMT_STR_COLOR_END);
            } else if (fmtKeywordLookup(kStringKeywords, 1, b.content.c_str()) == 1) {
                sink.put(FMT_STR_GENERAL);
            } else {
                fail(FMT_ERR_KEYWORD);
            }
            break;
        }
        case u';':
            sink.put(FMT_STR_END);
            startSection();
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

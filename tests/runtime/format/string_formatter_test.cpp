/*
 * Checks the string formatter by compiling a format, running a value through it and comparing the
 * text and the colour. Both steps sit in one helper, which also expects the compile to return 0.
 * The kind passed along picks the section of the format that applies.
 */
#include <string>

#include <gtest/gtest.h>

#include "runtime/format/format_compiler.h"
#include "runtime/format/value_formatter.h"

namespace {

struct Result {
    std::u16string text;
    int32_t color;
};

Result formatString(
    const std::u16string& format, const WCHAR* value, int kind = FMT_KIND_VALUE, int room = 64)
{
    WCHAR compiled[256];
    EXPECT_EQ(fmtCompileString(compiled, format.c_str(), 256), 0);
    WCHAR out[128];
    Result r;
    r.color = fmtFormatString(out, room, compiled, value, kind);
    r.text = out;
    return r;
}

TEST(StringFormatter, Placeholders)
{
    EXPECT_EQ(formatString(u"(@@@) @@@-@@@@", u"abcdefghij").text, u"(abc) def-ghij");
    // Placeholders fill from the left; those left without a character become blanks.
    EXPECT_EQ(formatString(u"(@@@) @@@-@@@@", u"abc").text, u"(abc)    -    ");
    EXPECT_EQ(formatString(u"(@@@) @@@-@@@@", nullptr).text, u"(   )    -    ");
    EXPECT_EQ(formatString(u"'<'[GENERAL]'>'", u"xyz").text, u"<xyz>");
    // The room leaves out the terminator: 4 lets abcd through. Literals use it up too, so x leaves
    // space for abc.
    EXPECT_EQ(formatString(u"@@@@@@", u"abcdef", FMT_KIND_VALUE, 4).text, u"abcd");
    EXPECT_EQ(formatString(u"x[GENERAL]", u"abcdef", FMT_KIND_VALUE, 4).text, u"xabc");
}

TEST(StringFormatter, SectionsAndColour)
{
    EXPECT_EQ(formatString(u"@;'(none)'", nullptr, FMT_KIND_NULL).text, u"(none)");
    EXPECT_EQ(formatString(u"@", nullptr, FMT_KIND_NULL).text, u"");
    EXPECT_EQ(formatString(u"@;x;'last'", u"v", FMT_KIND_LAST).text, u"last");
    Result r = formatString(u"[RED]@@", u"ab");
    EXPECT_EQ(r.text, u"ab");
    EXPECT_EQ(r.color, 255);
}

TEST(StringFormatter, WithoutFormatOrSectionTheValueIsCopied)
{
    WCHAR out[8];
    EXPECT_EQ(fmtFormatString(out, 4, nullptr, u"abcdef", FMT_KIND_VALUE), 0);
    EXPECT_EQ(std::u16string(out), u"abcd");
    EXPECT_EQ(formatString(u"", u"plain").text, u"plain");
    // The null kind gives an empty text although a value is passed.
    fmtFormatString(out, 4, nullptr, u"abcdef", FMT_KIND_NULL);
    EXPECT_EQ(std::u16string(out), u"");
}

}  // namespace

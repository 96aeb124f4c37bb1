// Justified and rotated multi-line text on a memory DC with the bundled
// fonts.

#include <string>

#include "engine/paint/justified_text.h"
#include "engine/paint/rotated_text.h"
#include "engine/paint/text_measure.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

class TextOutput : public MemoryDc {
protected:
    void SetUp() override
    {
        MemoryDc::SetUp();
        close();
        open(400, 300);
        font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
        oldFont = SelectObject(dc, font);
        GetTextMetricsW(dc, &metrics);
        line = metrics.tmHeight;
    }
    void TearDown() override
    {
        SelectObject(dc, oldFont);
        DeleteObject(font);
        MemoryDc::TearDown();
    }
    int32_t justify(const std::u16string& text, const RECT& r, uint32_t flags, int32_t count = -1)
    {
        return paintDrawJustifiedText(dc, text.c_str(), count, &r, flags, nullptr);
    }
    // The columns in [left, right) of a row band that hold ink.
    int rightmostInk(const RECT& band) const
    {
        for (int x = band.right - 1; x >= band.left; --x)
            for (int y = band.top; y < band.bottom; ++y)
                if (GetPixel(dc, x, y) != kWhite)
                    return x;
        return -1;
    }

    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;
    TEXTMETRICW metrics{};
    int32_t line = 0;
};

TEST_F(TextOutput, LinesBreakAtBlanksAndHardBreaks)
{
    struct Case {
        std::u16string text;
        int32_t lines;
    } cases[] = {
        {u"one", 1},
        {u"one two three four five six seven eight", 3},  // 120 pixels wide
        {u"one\r\ntwo\nthree\rfour", 4},
        {u"\r\n\r\n\r\n", 3},                                 // one blank line per break
        {u"Supercalifragilisticexpialidocious and more", 2},  // a long word keeps its line
        {u"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(justify(c.text, RECT{10, 10, 130, 290}, RF_JUSTIFY_MEASURE), c.lines * line)
            << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(inked(RECT{0, 0, 400, 300}), 0);  // measuring draws nothing
}

TEST_F(TextOutput, TheCountLimitsTheText)
{
    // Only the first word is laid out, whatever follows it in the buffer.
    const std::u16string text = u"short\r\nsecond line\r\nthird line";
    EXPECT_EQ(justify(text, RECT{0, 0, 300, 300}, RF_JUSTIFY_MEASURE, 5), line);
    EXPECT_EQ(justify(text, RECT{0, 0, 300, 300}, RF_JUSTIFY_MEASURE, 0), 0);
    EXPECT_EQ(justify(text, RECT{0, 0, 300, 300}, RF_JUSTIFY_MEASURE), 3 * line);
}

TEST_F(TextOutput, JustifyStretchesAllButTheLastLine)
{
    const RECT box{10, 10, 210, 290};
    justify(u"aa bb cc dd ee ff gg hh ii jj kk ll mm nn oo pp qq rr", box, RF_JUSTIFY_JUSTIFY);
    // Every full line reaches the right edge; the last line ends short.
    const int lines =
        justify(u"aa bb cc dd ee ff gg hh ii jj kk ll mm nn oo pp qq rr", box, RF_JUSTIFY_MEASURE) /
        line;
    ASSERT_GE(lines, 2);
    for (int i = 0; i < lines - 1; ++i)
        EXPECT_GE(rightmostInk(RECT{10, 10 + i * line, 220, 10 + (i + 1) * line}), 205) << i;
    EXPECT_LT(rightmostInk(RECT{10, 10 + (lines - 1) * line, 220, 10 + lines * line}), 190);
}

TEST_F(TextOutput, AlignmentAndFixedSpacing)
{
    justify(u"right", RECT{0, 0, 200, 40}, RF_JUSTIFY_RIGHT);
    EXPECT_GE(rightmostInk(RECT{0, 0, 200, 40}), 195);
    justify(u"middle", RECT{0, 50, 200, 90}, RF_JUSTIFY_CENTER);
    const int right = rightmostInk(RECT{0, 50, 200, 90});
    EXPECT_GT(right, 100);
    EXPECT_LT(right, 160);
    // 1.2 times the height without internal leading, rounded, per line.
    const int32_t step =
        static_cast<int32_t>((metrics.tmHeight - metrics.tmInternalLeading) * 1.2 + 0.5);
    EXPECT_EQ(
        justify(u"a\nb\nc", RECT{0, 0, 200, 300}, RF_JUSTIFY_MEASURE | RF_JUSTIFY_FIXED_SPACING),
        3 * step);
}

TEST_F(TextOutput, TheBottomLimitsTheLinesUnlessMeasuring)
{
    const std::u16string text = u"a\nb\nc\nd\ne";
    EXPECT_EQ(justify(text, RECT{0, 0, 100, line + 1}, 0), 2 * line);
    EXPECT_EQ(justify(text, RECT{0, 0, 100, line + 1}, RF_JUSTIFY_NO_BOTTOM), 5 * line);
}

TEST_F(TextOutput, TextExtentsByLineAndWithoutMnemonics)
{
    SIZE one{}, three{}, plain{}, amp{};
    paintTextExtent(dc, u"ccc", &one, false);
    paintTextExtent(dc, u"a\rbb\rccc", &three, false);
    EXPECT_EQ(three.cx, one.cx);
    EXPECT_EQ(three.cy, 3 * one.cy);
    paintTextExtent(dc, u"Save & Go", &plain, false);
    paintTextExtent(dc, u"&Save && Go", &amp, true);
    EXPECT_EQ(amp.cx, plain.cx);
    SIZE none{5, 5};
    paintTextExtent(dc, nullptr, &none, false);
    EXPECT_EQ(none.cx + none.cy, 0);
    EXPECT_EQ(paintLineHeight(dc), metrics.tmHeight + metrics.tmExternalLeading);
}

TEST_F(TextOutput, RotatedTextTurnsItsLines)
{
    const LOGFONTW up{-16, 0, 900, 900, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial"};
    HFONT rotated = CreateFontIndirectW(&up);
    SelectObject(dc, rotated);
    const RECT box{100, 100, 300, 200};
    EXPECT_EQ(paintDrawRotatedText(dc, u"", &box, &up, 0x843, dc), 1);
    EXPECT_EQ(inked(RECT{0, 0, 400, 300}), 0);
    // Turned by 90 degrees about the top left: the text runs upward from
    // (100, 100) and the second line lies a line height to the right.
    const int32_t capacity = paintDrawRotatedText(dc, u"Up\nAgain", &box, &up, 0x882, dc);
    EXPECT_EQ(capacity, std::max(2, 100 / metrics.tmHeight + 1));
    EXPECT_GT(inked(RECT{80, 0, 140, 100}), 0);          // above the origin
    EXPECT_EQ(inked(RECT{0, 101, 400, 300}), 0);         // nothing below it
    EXPECT_GT(inked(RECT{100 + line, 0, 160, 100}), 0);  // the second line
    SelectObject(dc, font);
    DeleteObject(rotated);
}

}  // namespace

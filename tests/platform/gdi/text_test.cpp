// Fonts, text metrics, extents and text output on a memory DC: what is
// measured is what is drawn.

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/gdi/gdi_fixture.h"

namespace {

// A negative height asks for that em size and a positive one for that cell height. The escapement
// is in tenths of a degree and is passed as the orientation too, so 900 turns the line and its
// letters together by 90 degrees. The caller owns the handle and must select another font before
// deleting it.
HFONT makeFont(const char16_t* face, int height, int weight = FW_NORMAL, bool italic = false,
    int escapement = 0)
{
    return CreateFontW(
        height, 0, escapement, escapement, weight, italic, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
}

class Text : public MemoryDc {
protected:
    void SetUp() override
    {
        // The size must agree with the rectangle in clear() and with the bounds the tests hand to
        // ink(). Transparent mode keeps text output from painting a background behind the glyphs.
        open(400, 300);
        SetBkMode(dc, TRANSPARENT);
    }
    // The box of the non-white pixels inside r (empty when none).
    RECT ink(const RECT& r) const
    {
        // The box starts inside out, so the first inked pixel sets all four sides through min and
        // max. One pixel at (5, 7) gives {5, 7, 6, 8}, with right and bottom exclusive. With no
        // ink the sides stay crossed: left equals r.right and right equals r.left.
        RECT box{r.right, r.bottom, r.left, r.top};
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (GetPixel(dc, x, y) != kWhite) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }
    // Tests that draw in several passes call this between them, since ink() would otherwise
    // include what an earlier pass left behind.
    void clear()
    {
        RECT all{0, 0, 400, 300};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
};

std::u16string faceOf(HDC dc)
{
    // LF_FACESIZE counts the terminator, so a face name has at most 31 characters.
    WCHAR name[LF_FACESIZE];
    GetTextFaceW(dc, LF_FACESIZE, name);
    return name;
}

TEST_F(Text, WindowsFacesMapToMetricCompatibleFaces)
{
    struct Case {
        const char16_t* face;
        bool fixed;
    } cases[] = {
        {u"Arial", false}, {u"Times New Roman", false}, {u"Courier New", true}, {u"Tahoma", false}};
    for (const Case& c : cases) {
        HFONT f = makeFont(c.face, -16);
        // The former font is kept because a font must not be selected in a DC when it is deleted.
        // It goes back in at the end of each pass, before DeleteObject.
        HGDIOBJ old = SelectObject(dc, f);
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(dc, &tm));
        // The DC reports the name that was asked for, even where a substitute face supplies the
        // glyphs.
        EXPECT_EQ(faceOf(dc), c.face);
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        // The cell height less the internal leading is the em height, so a request of -16 has to
        // come back as exactly 16.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 16)
            << "em height of " << std::string(c.face, c.face + 3);
        EXPECT_GT(tm.tmAveCharWidth, 4);
        // The flag reads backwards: TMPF_FIXED_PITCH is set for fonts of variable pitch and clear
        // for fixed ones, hence the comparison with zero.
        EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, c.fixed);
        EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
        SelectObject(dc, old);
        DeleteObject(f);
    }
    // Liberation Sans has the metrics of Arial: 16 pixels em gives 18 pixels cell.
    HFONT arial = makeFont(u"Arial", -16);
    SelectObject(dc, arial);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    EXPECT_EQ(tm.tmHeight, 18);
    SIZE size;
    GetTextExtentPoint32W(dc, u"0123456789", 10, &size);
    EXPECT_EQ(size.cx, 90);  // Arial's digits are 9 pixels wide at this size
    // Selecting the stock font releases the test's own font for deletion. Stock objects belong to
    // the system and need no deletion.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(arial);
}

TEST_F(Text, HeightSignRules)
{
    // Negative: the em height; positive: the whole cell.
    HFONT cell = makeFont(u"Arial", 30);
    SelectObject(dc, cell);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // One pixel of tolerance allows for rounding when a cell height is turned into a font size.
    // The positive internal leading then shows that the em is smaller than the cell.
    EXPECT_NEAR(tm.tmHeight, 30, 1);
    EXPECT_GT(tm.tmInternalLeading, 0);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(cell);
}

TEST_F(Text, DrawnInkFitsTheMeasuredExtent)
{
    const char16_t* faces[] = {u"Arial", u"Times New Roman", u"Courier New"};
    const std::u16string text = u"Quarterly WAVE of jumps";
    for (const char16_t* face : faces) {
        clear();
        HFONT f = makeFont(face, -20);
        SelectObject(dc, f);
        SIZE size;
        ASSERT_TRUE(GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size));
        TextOutW(dc, 10, 10, text.c_str(), static_cast<int>(text.size()));
        RECT box = ink({0, 0, 400, 100});
        EXPECT_GE(box.left, 10);
        EXPECT_LE(box.right, 10 + size.cx);
        // The upper bounds alone would also pass for missing or squeezed text, so the ink must
        // cover more than nine tenths of the measured width.
        EXPECT_GT(box.right - box.left, size.cx * 9 / 10);
        EXPECT_GE(box.top, 10);
        EXPECT_LE(box.bottom, 10 + size.cy);

        // Extents of prefixes add up to the whole.
        std::vector<INT> dx(text.size());
        // Entry i of dx receives the width of the first i + 1 characters, and fit the number of
        // characters that fit into half the width. The vector needs one entry per character.
        INT fit = 0;
        SIZE whole;
        GetTextExtentExPointW(
            dc, text.c_str(), static_cast<int>(text.size()), size.cx / 2, &fit, dx.data(), &whole);
        EXPECT_EQ(whole.cx, size.cx);
        EXPECT_EQ(dx.back(), size.cx);
        EXPECT_TRUE(std::is_sorted(dx.begin(), dx.end()));
        // This must stop the test when nothing fits, because fit - 1 is used as an index below.
        // The index fit is in range as well: half the width cannot hold the whole text.
        ASSERT_GT(fit, 0);
        // If 11 characters fit, dx[10] is the last width within the limit and dx[11] the first
        // beyond it.
        EXPECT_LE(dx[static_cast<size_t>(fit) - 1], size.cx / 2);
        EXPECT_GT(dx[static_cast<size_t>(fit)], size.cx / 2);
        SIZE prefix;
        // Measuring just the fitting characters has to give the same width as their entry in dx,
        // so both calls must place glyphs alike.
        GetTextExtentPoint32W(dc, text.c_str(), fit, &prefix);
        EXPECT_EQ(prefix.cx, dx[static_cast<size_t>(fit) - 1]);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
    }
}

TEST_F(Text, AlignmentAndCurrentPosition)
{
    HFONT f = makeFont(u"Arial", -16);
    SelectObject(dc, f);
    SIZE size;
    GetTextExtentPoint32W(dc, u"Right", 5, &size);
    // The reference point now names the bottom right corner of the text cell, so the text extends
    // left and up from (200, 100).
    SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
    TextOutW(dc, 200, 100, u"Right", 5);
    RECT box = ink({0, 0, 400, 300});
    EXPECT_LE(box.right, 201);  // a glyph may reach a little past its advance
    EXPECT_GE(box.left, 200 - size.cx);
    EXPECT_LE(box.bottom, 100);
    EXPECT_GE(box.top, 100 - size.cy);

    // With TA_UPDATECP the coordinates given to TextOutW are ignored. The text starts at the
    // current position, (10, 150), and then moves that position right by its extent.
    SetTextAlign(dc, TA_UPDATECP);
    MoveToEx(dc, 10, 150, nullptr);
    TextOutW(dc, 0, 0, u"ab", 2);
    POINT p;
    GetCurrentPositionEx(dc, &p);
    GetTextExtentPoint32W(dc, u"ab", 2, &size);
    EXPECT_EQ(p.x, 10 + size.cx);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST_F(Text, CharacterExtraAndJustificationWidenText)
{
    HFONT f = makeFont(u"Arial", -16);
    SelectObject(dc, f);
    SIZE plain, wide;
    GetTextExtentPoint32W(dc, u"a b c", 5, &plain);
    SetTextCharacterExtra(dc, 2);
    GetTextExtentPoint32W(dc, u"a b c", 5, &wide);
    // The extra space follows each of the five characters, the last one included: 5 * 2 = 10.
    EXPECT_EQ(wide.cx, plain.cx + 10);
    // The extra spacing has to be off again before justification is measured, or both would add to
    // the width.
    SetTextCharacterExtra(dc, 0);
    // Seven pixels are shared among two break characters, the spaces. They do not divide evenly,
    // yet the total must still be exactly 7.
    SetTextJustification(dc, 7, 2);
    GetTextExtentPoint32W(dc, u"a b c", 5, &wide);
    EXPECT_EQ(wide.cx, plain.cx + 7);
    TextOutW(dc, 0, 0, u"a b c", 5);
    RECT box = ink({0, 0, 400, 50});
    EXPECT_LE(box.right, wide.cx);
    EXPECT_GT(box.right, plain.cx - 3);
    SetTextJustification(dc, 0, 0);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST_F(Text, RotatedTextRunsUpward)
{
    HFONT up = makeFont(u"Arial", -20, FW_NORMAL, false, 900);
    SelectObject(dc, up);
    SIZE size;
    GetTextExtentPoint32W(dc, u"Rotated", 7, &size);
    // Turned by 90 degrees, the text starts at y = 250 and runs up. Its measured width therefore
    // bounds the height of the ink, and its line height bounds the width to the right of x = 100.
    TextOutW(dc, 100, 250, u"Rotated", 7);
    RECT box = ink({0, 0, 400, 300});
    EXPECT_GT(box.bottom - box.top, box.right - box.left);  // taller than wide
    EXPECT_LE(box.bottom, 250);
    EXPECT_GE(box.top, 250 - size.cx);
    EXPECT_GE(box.left, 100);
    EXPECT_LE(box.right, 100 + size.cy);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(up);
}

TEST_F(Text, DrawTextCalcRectAgreesWithDrawing)
{
    HFONT f = makeFont(u"Times New Roman", -18);
    SelectObject(dc, f);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const char16_t* text = u"The quick brown fox jumps over the lazy dog and keeps running";
    // The rectangle starts with no height: the calculation takes its 150 pixels of width as the
    // wrapping limit and moves the bottom edge to fit the lines.
    RECT calc{20, 20, 170, 20};
    int h = DrawTextW(dc, text, -1, &calc, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    EXPECT_EQ(h, calc.bottom - calc.top);
    // Lines are spaced by tmHeight alone because DT_EXTERNALLEADING is not given, so the height is
    // a whole number of lines.
    EXPECT_EQ(h % tm.tmHeight, 0);
    EXPECT_GE(h / tm.tmHeight, 3);
    EXPECT_LE(calc.right, 170);
    EXPECT_EQ(count({0, 0, 400, 300}, kWhite), 400 * 300);  // calc-rect draws nothing

    // The calculated height is used for the real drawing, so a layout that broke lines differently
    // would show in the returned height or in the ink.
    RECT r{20, 20, 170, 20 + h};
    EXPECT_EQ(DrawTextW(dc, text, -1, &r, DT_WORDBREAK | DT_CENTER), h);
    RECT box = ink({0, 0, 400, 300});
    EXPECT_GE(box.left, 20);
    EXPECT_LE(box.right, 170);
    EXPECT_GE(box.top, 20);
    EXPECT_LE(box.bottom, 20 + h);
    EXPECT_GT(box.bottom, 20 + h - tm.tmHeight);  // the last line is used
    // Centred: the margins left and right of the ink differ by a few pixels at most.
    EXPECT_NEAR(box.left - 20, 170 - box.right, 4);

    // A single line: the calculated width is the text's extent.
    SIZE size;
    GetTextExtentPoint32W(dc, u"Total", 5, &size);
    // Without wrapping the empty rectangle sets no limit, and the calculation widens it to the
    // text.
    RECT one{0, 0, 0, 0};
    DrawTextW(dc, u"Total", 5, &one, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(one.right, size.cx);
    EXPECT_EQ(one.bottom, tm.tmHeight);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

// Laid-out texts are kept for the next draw: the same text at another width
// or with other settings is laid out for those.
TEST_F(Text, DrawTextSameTextAtOtherWidthsAndSettings)
{
    HFONT f = makeFont(u"Arial", -16);
    SelectObject(dc, f);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const char16_t* text = u"one two three four five six";
    // Gives the number of lines a layout needs: the returned height over the line height. Each
    // call builds a new rectangle because DT_CALCRECT writes its result into it.
    auto lines = [&](int width, UINT format) {
        RECT r{0, 0, width, 0};
        return DrawTextW(dc, text, -1, &r, format | DT_CALCRECT) / tm.tmHeight;
    };
    const int narrow = lines(60, DT_WORDBREAK), wide = lines(400, DT_WORDBREAK);
    EXPECT_GT(narrow, 2);
    EXPECT_EQ(wide, 1);
    // Asking for the narrow width again after the wide one shows that the wide layout is not
    // reused for it.
    EXPECT_EQ(lines(60, DT_WORDBREAK), narrow);
    // Neither request wraps at 60 pixels: the first does not ask for word breaks, and in the
    // second DT_SINGLELINE overrides DT_WORDBREAK.
    EXPECT_EQ(lines(60, 0), 1);
    EXPECT_EQ(lines(60, DT_WORDBREAK | DT_SINGLELINE), 1);

    // A text is laid out anew until asked for twice, then kept: the answers
    // stay the same whether a request comes first, again at once, again
    // later or from the kept layout, whatever the requests in between.
    struct Request {
        const char16_t* text;
        int width;
        UINT format;
    };
    // The first two entries are equal, so the second repeats a request at once. Others share a
    // text but differ in width or format. The checks below use positions 2, 3, 4 and 6, so new
    // entries belong at the end.
    const Request requests[] = {{text, 60, DT_WORDBREAK}, {text, 60, DT_WORDBREAK},
        {u"a rather long text to cut", 50, DT_END_ELLIPSIS | DT_SINGLELINE},
        {u"a rather long text to cut", 400, DT_SINGLELINE}, {u"x\ty", 400, DT_EXPANDTABS},
        {text, 400, DT_WORDBREAK}, {u"x\ty", 400, 0}};
    // Both height and right edge are compared, since two layouts of one line can differ in width
    // only.
    auto answer = [&](const Request& q) {
        RECT r{0, 0, q.width, 0};
        const int height = DrawTextW(dc, q.text, -1, &r, q.format | DT_CALCRECT);
        return std::pair(height, r.right);
    };
    std::vector<std::pair<int, LONG>> first;
    for (const Request& q : requests)
        first.push_back(answer(q));
    EXPECT_LT(first[2].second, first[3].second);  // cut at its width
    EXPECT_GT(first[4].second, first[6].second);  // the tab expanded
    // Together with the pass that filled first, each request is made at least three times, enough
    // to go from a new layout to a kept one.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < std::size(requests); ++i)
            EXPECT_EQ(answer(requests[i]), first[i]) << "round " << round << ", request " << i;
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST_F(Text, DrawTextSingleLineVerticalCentreAndPrefix)
{
    HFONT f = makeFont(u"Arial", -16);
    SelectObject(dc, f);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    RECT r{0, 0, 200, 100};
    // With DT_VCENTER the result is the distance from the top of the rectangle to the bottom of
    // the text. For a line height of 18 that is (100 - 18) / 2 + 18 = 59.
    int offset = DrawTextW(dc, u"&File", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    EXPECT_EQ(offset, (100 - tm.tmHeight) / 2 + tm.tmHeight);
    SIZE size;
    // The ampersand only marks the mnemonic and is not drawn, so the width to compare with is that
    // of "File".
    GetTextExtentPoint32W(dc, u"File", 4, &size);
    RECT box = ink(r);
    EXPECT_LE(box.right, 200);
    EXPECT_GE(box.left, 200 - size.cx);
    // The mnemonic underline sits below the baseline under the "F".
    int baseline = (100 - tm.tmHeight) / 2 + tm.tmAscent;
    int under = 0;
    // None of the letters in "File" reaches below the baseline, so ink found between there and the
    // bottom of the cell belongs to the underline.
    for (int x = 200 - size.cx; x < 200; ++x)
        for (int y = baseline + 1; y < baseline + tm.tmDescent; ++y)
            under += GetPixel(dc, x, y) != kWhite;
    EXPECT_GT(under, 3);
    // Without prefix processing the ampersand is shown and measured.
    RECT calc{0, 0, 0, 0};
    DrawTextW(dc, u"&File", -1, &calc, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    EXPECT_GT(calc.right, size.cx);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST_F(Text, DrawTextLineBreaksTabsAndEllipsis)
{
    HFONT f = makeFont(u"Arial", -16);
    SelectObject(dc, f);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    RECT calc{0, 0, 0, 0};
    // A carriage return with its line feed counts as one break and a lone line feed as another,
    // which leaves three lines.
    EXPECT_EQ(DrawTextW(dc, u"a\r\nb\nc", -1, &calc, DT_CALCRECT), 3 * tm.tmHeight);
    // DT_SINGLELINE turns line breaks into ordinary characters, so the same text is one line high.
    EXPECT_EQ(DrawTextW(dc, u"a\r\nb\nc", -1, &calc, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
    // Tabs stop every 8 average characters (or the DT_TABSTOP count).
    RECT tab{0, 0, 0, 0};
    DrawTextW(dc, u"\tx", -1, &tab, DT_CALCRECT | DT_EXPANDTABS);
    SIZE x;
    GetTextExtentPoint32W(dc, u"x", 1, &x);
    EXPECT_EQ(tab.right, 8 * tm.tmAveCharWidth + x.cx);
    // The fields are the structure size, a tab length of 2, no left or right margin, and the drawn
    // length that the call fills in. The tab length counts only when DT_TABSTOP is given.
    DRAWTEXTPARAMS params{sizeof(DRAWTEXTPARAMS), 2, 0, 0, 0};
    // DrawTextExW takes a writable string, so a literal cannot be passed directly.
    WCHAR tabbed[] = u"\tx";
    DrawTextExW(dc, tabbed, -1, &tab, DT_CALCRECT | DT_EXPANDTABS | DT_TABSTOP, &params);
    EXPECT_EQ(tab.right, 2 * tm.tmAveCharWidth + x.cx);
    // The tab counts as a drawn character beside the "x".
    EXPECT_EQ(params.uiLengthDrawn, 2u);
    // End ellipsis keeps the text inside the rectangle.
    RECT narrow{0, 0, 60, 30};
    // DT_NOCLIP matters here: with clipping on, the ink would end at 60 even if the text had not
    // been shortened.
    DrawTextW(
        dc, u"A rather long caption", -1, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    RECT box = ink({0, 0, 400, 30});
    EXPECT_LE(box.right, 60);
    // Some of the caption has to remain in front of the cut, not just a few dots.
    EXPECT_GT(box.right, 40);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

// DrawText clips to its rectangle unless told not to; a text inside it draws
// the same either way.
TEST_F(Text, DrawTextClipsToItsRectangle)
{
    HFONT f = makeFont(u"Arial", -20);
    SelectObject(dc, f);
    const RECT cut{20, 20, 60, 32}, roomy{20, 60, 300, 100};
    // DrawTextW takes a non-const rectangle but writes to it only for DT_CALCRECT, so the cast
    // leaves the constants unchanged. The text is wider and taller than this 40 by 12 rectangle
    // and must be cut.
    DrawTextW(dc, u"WWWWWW", -1, const_cast<RECT*>(&cut), DT_SINGLELINE | DT_RIGHT);
    RECT box = ink({0, 0, 400, 50});
    // Left, right and bottom are exact because the overflowing letters reach the clip edges. The
    // top is only a lower bound, as the cell has some empty rows above the letters.
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.right, 60);
    EXPECT_GE(box.top, 20);
    EXPECT_EQ(box.bottom, 32);
    DrawTextW(dc, u"Wide", -1, const_cast<RECT*>(&roomy), DT_SINGLELINE | DT_RIGHT);
    const RECT clipped = ink({0, 50, 400, 110});
    clear();
    DrawTextW(dc, u"Wide", -1, const_cast<RECT*>(&roomy), DT_SINGLELINE | DT_RIGHT | DT_NOCLIP);
    const RECT free = ink({0, 50, 400, 110});
    // RECT is four LONG values without padding, so comparing the bytes compares all the sides.
    EXPECT_EQ(std::memcmp(&clipped, &free, sizeof free), 0);
    EXPECT_LE(free.right, 300);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST_F(Text, UnderlineAndStrikeOutRunUnderTheWholeText)
{
    struct Case {
        bool underline, strike;
    } cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        clear();
        // CreateFontW is called directly because makeFont has no parameters for underline and
        // strike-out.
        HFONT f = CreateFontW(-20, 0, 0, 0, FW_NORMAL, 0, c.underline, c.strike, DEFAULT_CHARSET, 0,
            0, 0, 0, u"Arial");
        SelectObject(dc, f);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        EXPECT_EQ(tm.tmUnderlined, c.underline ? 1 : 0);
        EXPECT_EQ(tm.tmStruckOut, c.strike ? 1 : 0);
        SIZE size;
        GetTextExtentPoint32W(dc, u"o o", 3, &size);
        TextOutW(dc, 10, 10, u"o o", 3);
        // The line crosses the gap between the letters: some row there is inked
        // straight across, below the baseline or at half the x-height.
        int gapLeft = 10 + size.cx / 3 + 1, gapRight = 10 + 2 * size.cx / 3 - 1;
        int rows = 0;
        // Only the middle third of the text is scanned, less a pixel at either end. An extent of
        // 27 gives columns 20 to 26. The range must not be empty, or across would stay true for
        // each row.
        for (int y = 10; y < 10 + tm.tmHeight; ++y) {
            bool across = true;
            for (int x = gapLeft; x < gapRight; ++x)
                across = across && GetPixel(dc, x, y) != kWhite;
            if (across) {
                ++rows;
                // Row 10 + tmAscent is the first one below the baseline, which separates an
                // underline from a strike-out line.
                if (c.underline) {
                    EXPECT_GE(y, 10 + tm.tmAscent);
                } else {
                    EXPECT_LT(y, 10 + tm.tmAscent);
                }
            }
        }
        EXPECT_GE(rows, 1);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
    }
}

TEST_F(Text, ScaledMappingModeMeasuresInLogicalUnits)
{
    HFONT f = makeFont(u"Arial", -20);
    SelectObject(dc, f);
    // These reference sizes must be taken before the mapping mode changes, while a logical unit is
    // still one pixel.
    SIZE plain;
    GetTextExtentPoint32W(dc, u"Scaled text", 11, &plain);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // Two device pixels per logical unit: the font is realised at twice the
    // size and everything answers in logical units again.
    SetMapMode(dc, MM_ANISOTROPIC);
    // The mode is set first because MM_TEXT ignores changes to the extents. Viewport 2 over window
    // 1 then gives the factor of two.
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, 2, 2, nullptr);
    SIZE scaled;
    GetTextExtentPoint32W(dc, u"Scaled text", 11, &scaled);
    // Glyph widths are rounded at the doubled size and converted back, so a difference of up to
    // two units is accepted.
    EXPECT_NEAR(scaled.cx, plain.cx, 2);
    TEXTMETRICW stm{};
    GetTextMetricsW(dc, &stm);
    EXPECT_NEAR(stm.tmHeight, tm.tmHeight, 1);
    TextOutW(dc, 10, 10, u"Scaled text", 11);
    // GetPixel takes logical coordinates, so ink() needs MM_TEXT to visit each device pixel. The
    // text drawn at logical (10, 10) is then found from device position 20 on.
    SetMapMode(dc, MM_TEXT);
    RECT box = ink({0, 0, 400, 300});
    EXPECT_GE(box.left, 20);
    EXPECT_LE(box.right, 20 + 2 * scaled.cx + 2);
    EXPECT_GT(box.right - box.left, 2 * plain.cx * 8 / 10);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST_F(Text, BadArgumentsAreRefused)
{
    SIZE size;
    EXPECT_FALSE(GetTextExtentPoint32W(dc, u"x", -1, &size));
    EXPECT_FALSE(GetTextExtentPoint32W(dc, nullptr, 3, &size));
    // An empty text is valid: it has no width but still the height of a line.
    EXPECT_TRUE(GetTextExtentPoint32W(dc, u"", 0, &size));
    EXPECT_EQ(size.cx, 0);
    EXPECT_GT(size.cy, 0);
    RECT r{0, 0, 10, 10};
    // DrawTextW answers with a height, so zero is its sign of failure.
    EXPECT_EQ(DrawTextW(dc, nullptr, 4, &r, 0), 0);
    EXPECT_EQ(DrawTextW(dc, u"x", 1, nullptr, 0), 0);
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
    // A face name without its terminator is cut at 31 characters.
    LOGFONTW lf{};
    lf.lfHeight = -12;
    // Filling every element leaves no terminator in the name.
    for (WCHAR& c : lf.lfFaceName)
        c = u'A';
    HFONT f = CreateFontIndirectW(&lf);
    LOGFONTW back{};
    // GetObjectW returns the number of bytes it stored, here the whole structure.
    EXPECT_EQ(GetObjectW(f, sizeof back, &back), static_cast<int>(sizeof back));
    EXPECT_EQ(back.lfFaceName[LF_FACESIZE - 1], 0);
    SelectObject(dc, f);
    // A face that does not exist must still give a usable font, so drawing with it succeeds.
    EXPECT_TRUE(TextOutW(dc, 0, 0, u"still drawn", 11));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

}  // namespace

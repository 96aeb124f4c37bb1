/*
 * Checks number masks: how typed keys, pasted text and spin steps turn into a grouped,
 * fixed-decimal text and a numeric value. One table of key scripts is played twice, straight into
 * a mask object and through a window, so both routes must give the same text and caret. Other
 * tests build objects with makeMask and read them back through their part, as a shown text, a
 * plain text or a value. Separators and currency placement come from the locale, which MaskLocale
 * sets for a test.
 */
#include <gtest/gtest.h>

#include "engine/edit_mask/number_mask.h"
#include "tests/engine/edit_mask/mask_test_support.h"

namespace {

// One key script and its outcome. A null initial text starts with no value, names in braces are
// keys, and caret counts characters of the shown text, separators included.
struct TypedCase {
    const char16_t* mask;
    const char16_t* initial;
    const char16_t* script;
    const char16_t* shown;
    int caret;
    double value;
};

// In the row "1234{HOME}{RIGHT}." the caret stands behind the 1 when the point is typed; 234 is
// dropped and the caret lands behind the separator, at 2. Input that has no place leaves the text
// as it was: the 7 of "12.567", the "x" of "1x2" and the fourth digit for "###".
const TypedCase kTyped[] = {
    // Each digit goes in front of the separator; the fourth brings the
    // thousands separator and the caret follows the change in length.
    {u"#,###.00", nullptr, u"1234", u"1,234.00", 5, 1234},
    // In the fraction a digit overwrites the one under the caret.
    {u"#,###.00", nullptr, u"12.5", u"12.50", 4, 12.5},
    {u"#,###.00", nullptr, u"12.567", u"12.56", 5, 12.56},
    // The separator typed in the integer part drops the digits after the caret.
    {u"#,###.00", nullptr, u"1234{HOME}{RIGHT}.", u"1.00", 2, 1},
    {u"#,###.00", nullptr, u"12{BS}", u"1.00", 1, 1},
    // Backspace just after the separator deletes the last integer digit.
    {u"#,###.00", nullptr, u"12.{BS}", u"1.00", 1, 1},
    // Delete on a fraction digit under "0" leaves a "0".
    {u"#,###.00", u"3.45", u"{HOME}{RIGHT}{RIGHT}{DEL}", u"3.05", 2, 3.05},
    {u"#,###.00", nullptr, u"-12", u"-12.00", 3, -12},
    {u"#,###.00", nullptr, u"1x2", u"12.00", 2, 12},
    {u"###", nullptr, u"1234", u"123", 3, 123},
};

TEST(NumberMask, TypedKeysWithoutAWindow)
{
    for (const TypedCase& c : kTyped) {
        SCOPED_TRACE(utf8(std::u16string(c.mask) + u" / " + c.script));
        auto object = makeMask(c.mask, RF_MASK_NUMBER, c.initial);
        play(*object, c.script);
        EXPECT_EQ(textOf(*object), c.shown);
        EXPECT_EQ(caretOf(*object), c.caret);
        EXPECT_DOUBLE_EQ(std::get<double>(object->part->GetValue(*object)), c.value);
    }
}

// A suite cannot mix TEST and TEST_F, so the windowed tests need a name other than NumberMask.
class NumberMaskWindow : public MaskWindows { };

TEST_F(NumberMaskWindow, TypedKeysThroughTheWindow)
{
    for (const TypedCase& c : kTyped) {
        SCOPED_TRACE(utf8(std::u16string(c.mask) + u" / " + c.script));
        RFMaskDescription desc;
        desc.mask = c.mask;
        desc.kind = RF_MASK_NUMBER;
        desc.initialText = c.initial;
        HWND h = make(desc);
        ASSERT_TRUE(h);
        playWindow(h, c.script);
        EXPECT_EQ(windowText(h), c.shown);
        EXPECT_EQ(caretOf(h), c.caret);
        DestroyWindow(h);
    }
}

TEST(NumberMask, MasksReadAndReplaced)
{
    // Only the section before ";" is kept, and a mask that cannot be used becomes
    // RF_NUMBER_MASK_DEFAULT. The number in [currency(n)] counts all digits, two of them decimals:
    // 7 gives five integer digits and 3 gives one. A missing count and 99 both give the same mask
    // as 7.
    struct Case {
        const char16_t* mask;
        const char16_t* kept;
    } cases[] = {
        {u"#,###.00;(#,###.00)", u"#,###.00"},
        {u"##~#", RF_NUMBER_MASK_DEFAULT},
        {u"\"#\"", RF_NUMBER_MASK_DEFAULT},
        {u",###", RF_NUMBER_MASK_DEFAULT},
        {u"%##", RF_NUMBER_MASK_DEFAULT},
        {u"", RF_NUMBER_MASK_DEFAULT},
        {u"[currency(7)]", u"$##,###.00"},
        {u"[currency]", u"$##,###.00"},
        {u"[currency(3)]", u"$#.00"},
        {u"[currency(99)]", u"$##,###.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.mask));
        auto object = makeMask(c.mask, RF_MASK_NUMBER);
        EXPECT_EQ(object->part->mask, c.kept);
    }
}

TEST(NumberMask, CurrencyMaskFollowsTheLocale)
{
    // Placement 0 puts the symbol in front and 1 behind; 2 and 3 do the same with a space between.
    struct Case {
        const char16_t* placement;
        const char16_t* grouping;
        const char16_t* built;
    } cases[] = {
        {u"0", u"3", u"$##,###.00"},
        // Monetary grouping 0 keeps all five digit positions.
        {u"0", u"0", u"$#####.00"},
        {u"1", u"3", u"##,###.00$"},
        {u"2", u"3", u"$ ##,###.00"},
        {u"3", u"0", u"#####.00 $"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(std::u16string(c.placement) + u"/" + c.grouping));
        MaskLocale locale({{u"iCurrency", c.placement}, {u"sMonGrouping", c.grouping}});
        EXPECT_EQ(RFNumberMask::CurrencyMask(u"[currency(7)]"), c.built);
    }
}

TEST(NumberMask, CurrencyAndSeparatorsOfGermany)
{
    MaskLocale locale(
        {{u"sDecimal", u","}, {u"sThousand", u"."}, {u"sCurrency", u"€"}, {u"iCurrency", u"3"}});
    // The mask itself is written with "," for groups and "." for decimals under any locale. Typing
    // and display follow the locale, so "1234,5" shows as "1.234,50".
    auto object = makeMask(u"#,###.00", RF_MASK_NUMBER);
    play(*object, u"1234,5");
    EXPECT_EQ(textOf(*object), u"1.234,50");
    EXPECT_DOUBLE_EQ(std::get<double>(object->part->GetValue(*object)), 1234.5);
    // GetText leaves out the group separators but keeps the decimal separator of the locale.
    EXPECT_EQ(object->part->GetText(*object), u"1234,50");
    auto money = makeMask(u"[currency(7)]", RF_MASK_NUMBER, u"12,5");
    EXPECT_EQ(textOf(*money), u"12,50 €");
}

TEST(NumberMask, PercentAndDecimalValues)
{
    auto percent = makeMask(u"##0%", RF_MASK_NUMBER, u"50");
    // A percent mask shows hundredths: the text 50 stands for the value 0.5.
    EXPECT_DOUBLE_EQ(std::get<double>(percent->part->GetValue(*percent)), 0.5);
    auto decimal = makeMask(u"##0.00%", RF_MASK_DECIMAL, u"50");
    // The decimal kind gives its value as a ShDecimal, so it is converted before the comparison.
    const auto value = std::get<ShDecimal>(decimal->part->GetValue(*decimal));
    double d = 0;
    shDecToDouble(&d, &value);
    EXPECT_DOUBLE_EQ(d, 0.5);
    auto plain = makeMask(u"#,###.00", RF_MASK_DECIMAL, u"1,234.5");
    EXPECT_EQ(textOf(*plain), u"1,234.50");
    EXPECT_EQ(plain->part->GetText(*plain), u"1234.50");
    // A text that is no number shows zero and says so.
    EXPECT_EQ(plain->part->SetFromText(*plain, u"abc"), 0);
}

TEST(NumberMask, SpinStepsWithinTheRange)
{
    // A step that would leave the range is not taken: 8 + 5 passes 10, so 8 stays. A value already
    // outside enters at the far end, 11 going up to 1 and 0 going down to 10. An increment of 0
    // steps by 1, and without a range a step below zero is not taken.
    struct Case {
        const char16_t* range;
        int32_t increment;
        const char16_t* from;
        bool up;
        double to;
    } cases[] = {
        {u"1~10", 5, u"8", true, 8},
        {u"1~10", 5, u"11", true, 1},
        {u"1~10", 5, u"0", false, 10},
        {u"1~10", 5, u"3", false, 3},
        {u"1~10", 5, u"3", true, 8},
        {nullptr, 0, u"2", true, 3},
        {nullptr, 0, u"1000", true, 1001},
        {nullptr, 0, u"0", false, 0},
        {nullptr, 3, u"1", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(std::u16string(c.range ? c.range : u"") + u" " + c.from));
        auto object =
            makeMask(u"#,###", RF_MASK_NUMBER, c.from, RF_MASK_SPIN, c.range, c.increment);
        play(*object, c.up ? u"{UP}" : u"{DOWN}");
        EXPECT_DOUBLE_EQ(std::get<double>(object->part->GetValue(*object)), c.to);
    }
}

TEST(NumberMask, PasteTakesOnlyNumbers)
{
    auto object = makeMask(u"#,###.00", RF_MASK_NUMBER);
    vx::window::setClipboardText(nullptr, u"1234.5");
    // The result counts the six pasted characters, not the eight that are shown.
    EXPECT_EQ(object->PasteFromClipboard(), 6);
    EXPECT_EQ(textOf(*object), u"1,234.50");
    vx::window::setClipboardText(nullptr, u"12345678901234");
    const unsigned before = vx::display::beepCount();
    // Fourteen digits do not fit the mask. The paste is refused as a whole with one beep, not cut
    // to the digits that would fit.
    EXPECT_EQ(object->PasteFromClipboard(), 0);
    EXPECT_EQ(vx::display::beepCount() - before, 1u);
    EXPECT_EQ(textOf(*object), u"1,234.50");
    // A plain TEST has no fixture to tidy up after it, so the clipboard is emptied here.
    emptyClipboard();
}

}  // namespace

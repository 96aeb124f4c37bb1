/*
 * Checks string masks: which characters each position takes, how literals are skipped, and how the
 * shown text differs from the value. A shared table of key scripts runs against a bare mask object
 * and against a window, and both must agree on text, value and beeps. The remaining tests set
 * values directly, feed in unusable masks, and use a code table that shows one text and stores
 * another.
 */
#include <gtest/gtest.h>

#include "engine/edit_mask/mask_code_table.h"
#include "engine/edit_mask/string_mask.h"
#include "tests/engine/edit_mask/mask_test_support.h"

namespace {

// One key script and its outcome. The value leaves out the literals but keeps a blank for each
// open position, so "(555)    -    " gives "555" and seven blanks; a mask without literals gives
// no such padding. A refused character uses up no position: "a-b" typed into AAA gives "ab" and
// one beep. A "~" makes the next mask character a literal, so "~#AA" shows a fixed "#".
struct TypedCase {
    const char16_t* mask;
    const char16_t* script;
    const char16_t* shown;
    const char16_t* value;
    unsigned beeps;
};

// Keys typed into a string mask, with and without a window, give the same
// shown text, value and refusals.
const TypedCase kTyped[] = {
    {u"(###) ###-####", u"5551234567", u"(555) 123-4567", u"5551234567", 0},
    // A hyphen typed in front of the hyphen moves past it and beeps.
    {u"(###) ###-####", u"55512-4567", u"(555) 12 -4567", u"55512 4567", 1},
    {u"(###) ###-####", u"555a", u"(555)    -    ", u"555       ", 1},
    {u"!!!", u"abc", u"ABC", u"ABC", 0},
    {u"^^^", u"ABC", u"abc", u"abc", 0},
    {u"AAA", u"a-b", u"ab", u"ab", 1},
    {u"##-##", u"1234{BS}", u"12-3 ", u"123 ", 0},
    // Each Backspace leaves the caret just after the previous input position.
    {u"##-##", u"1234{BS}{BS}{BS}", u"1 -  ", u"1   ", 0},
    {u"##-##", u"1234{HOME}{DEL}", u" 2-34", u" 234", 0},
    // Without literals the characters close the gap.
    {u"XXXXX", u"abcde{HOME}{DEL}", u"bcde", u"bcde", 0},
    {u"XXXXX", u"abcde{BS}{BS}", u"abc", u"abc", 0},
    {u"XXXXX", u"abcdef", u"abcde", u"abcde", 1},
    // With a selection a typed character is inserted.
    {u"XXXXX", u"abcd{HOME}{+RIGHT}{+RIGHT}z", u"zcd", u"zcd", 0},
    {u"~#AA", u"xy", u"#xy", u"xy", 0},
};

TEST(StringMask, TypedKeysWithoutAWindow)
{
    for (const TypedCase& c : kTyped) {
        SCOPED_TRACE(utf8(std::u16string(c.mask) + u" / " + c.script));
        auto object = makeMask(c.mask, RF_MASK_STRING);
        // The counter runs on from earlier tests, so only the difference counts. It is read after
        // the object is made, which leaves out beeps from its creation.
        const unsigned before = vx::display::beepCount();
        play(*object, c.script);
        EXPECT_EQ(textOf(*object), c.shown);
        EXPECT_EQ(std::get<std::u16string>(object->part->GetValue(*object)), c.value);
        EXPECT_EQ(vx::display::beepCount() - before, c.beeps);
    }
}

// The windowed tests need their own suite name, since StringMask already holds plain TESTs.
class StringMaskWindow : public MaskWindows { };

TEST_F(StringMaskWindow, TypedKeysThroughTheWindow)
{
    for (const TypedCase& c : kTyped) {
        SCOPED_TRACE(utf8(std::u16string(c.mask) + u" / " + c.script));
        RFMaskDescription desc;
        desc.mask = c.mask;
        desc.kind = RF_MASK_STRING;
        HWND h = make(desc);
        ASSERT_TRUE(h);
        const unsigned before = vx::display::beepCount();
        playWindow(h, c.script);
        EXPECT_EQ(windowText(h), c.shown);
        EXPECT_EQ(std::get<std::u16string>(emGetText(h)), c.value);
        EXPECT_EQ(vx::display::beepCount() - before, c.beeps);
        DestroyWindow(h);
    }
}

TEST(StringMask, FormattingValuesIntoTheMask)
{
    // Value characters go to the input positions one for one. Unlike typing, a character that does
    // not fit uses up its position and leaves a blank: "-b" in A-A gives " -b". Characters beyond
    // the mask are cut off, and home is the first input position, 1 where a literal leads.
    struct Case {
        const char16_t* mask;
        const char16_t* value;  // null: no value
        const char16_t* shown;
        int home;
    } cases[] = {
        {u"##-##", u"1234", u"12-34", 0},
        {u"##-##", nullptr, u"  -  ", 0},
        {u"(###) ###-####", u"555", u"(555)    -    ", 1},
        {u"##.##", u"1a3,", u"1 .3,", 0},
        {u"~#AA", u"xy", u"#xy", 1},
        {u"A-A", u"-b", u" -b", 0},
        {u"XX", u"abcd", u"ab", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.mask));
        auto object = makeMask(c.mask, RF_MASK_STRING);
        const RFMaskValue value = c.value ? RFMaskValue(std::u16string(c.value)) : RFMaskValue();
        object->part->SetFromValue(*object, value);
        EXPECT_EQ(textOf(*object), c.shown);
        EXPECT_EQ(object->home, c.home);
        EXPECT_EQ(caretOf(*object), c.home);
    }
}

TEST(StringMask, InvalidAndLongMasks)
{
    const std::u16string longMask(300, u'#');
    auto cut = makeMask(longMask.c_str(), RF_MASK_STRING);
    EXPECT_EQ(cut->part->mask, std::u16string(RF_STRING_MASK_MAX, u'#'));
    // The cast gives the null the same type as the other entries, without which the list type
    // could not be deduced.
    for (const char16_t* bad : {u"##~", u"", static_cast<const char16_t*>(nullptr)}) {
        auto object = makeMask(bad, RF_MASK_STRING);
        EXPECT_EQ(object->part->mask, std::u16string(RF_STRING_MASK_MAX, u'X'));
    }
}

TEST(StringMask, CodeTableShowsDisplayAndGivesData)
{
    // The initial text "N" is data, so the control opens with its display text "No".
    auto object = makeMask(u"XXX", RF_MASK_STRING, u"N", RF_MASK_SPIN | RF_MASK_CODE_TABLE, nullptr,
        0, u"Yes\tY/No\tN");
    EXPECT_EQ(textOf(*object), u"No");
    // Data without an entry shows an empty text, not the data itself.
    object->part->SetFromValue(*object, std::u16string(u"Q"));
    EXPECT_EQ(textOf(*object), u"");
    // Setting "Y" also places the cycle on that entry, so the first Up below gives "No" and the
    // second wraps to "Yes".
    object->part->SetFromValue(*object, std::u16string(u"Y"));
    EXPECT_EQ(textOf(*object), u"Yes");
    EXPECT_EQ(std::get<std::u16string>(object->part->GetValue(*object)), u"Y");
    // The spin steps through the listed entries and wraps at both ends.
    play(*object, u"{UP}");
    EXPECT_EQ(textOf(*object), u"No");
    play(*object, u"{UP}");
    EXPECT_EQ(textOf(*object), u"Yes");
    play(*object, u"{DOWN}");
    EXPECT_EQ(textOf(*object), u"No");
}

TEST(MaskCodeTable, ParsingListsEntriesWithData)
{
    // A doubled "/" stands for one slash inside an entry, so the first entry reads "a/b". An entry
    // without a tab has no data and is left out of both lookups and steps.
    RFMaskCodeTable table(u"/a//b\t1/c\t2/plain");
    EXPECT_EQ(table.DisplayForData(u"1").value(), u"a/b");
    EXPECT_EQ(table.DisplayForData(u"2").value(), u"c");
    EXPECT_FALSE(table.DataForDisplay(u"plain"));
    EXPECT_FALSE(table.DisplayForData(u"3"));
    // Steps cycle through the two listed entries only.
    table.ForgetCurrent();
    EXPECT_EQ(table.Step(true).value(), u"a/b");
    EXPECT_EQ(table.Step(true).value(), u"c");
    EXPECT_EQ(table.Step(true).value(), u"a/b");
    // With no current entry a step up begins at the first entry and a step down at the last.
    table.ForgetCurrent();
    EXPECT_EQ(table.Step(false).value(), u"c");
}

}  // namespace

/*
 * Checks how date and time masks are chosen, how values turn into text and back, and how typed
 * keys and spin steps change the shown fields. Helpers build the values to compare, and masks come
 * from makeMask, mostly without a window, with key scripts fed in by play. One table of typed
 * cases runs twice, first on the bare mask object and then through a real window, so both paths
 * must end with the same text and the same number of beeps. Stored values count years from 1900
 * and months from 0, while the helpers and the shown texts use calendar numbers.
 */
#include <gtest/gtest.h>

#include "engine/edit_mask/date_time_mask.h"
#include "tests/engine/edit_mask/mask_test_support.h"

namespace {

// Takes calendar numbers: at(2004, 12, 31) is stored as year 104 and month 11. Without an hour the
// value is a date only.
ShDateTime at(int year, int month, int day, int hour = DT_NO_TIME, int minute = 0, int second = 0)
{
    ShDateTime v{};
    // The marker for a missing time is not an hour, so dtSet gets 0 in its place and the marker is
    // written over the result afterwards.
    dtSet(&v, year, month, day, hour == DT_NO_TIME ? 0 : hour, minute, second, 0);
    if (hour == DT_NO_TIME)
        v.hour = DT_NO_TIME;
    return v;
}

// A time without a date: the year carries the marker for that, and month and day stay at the zeros
// of the initialiser.
ShDateTime timeOf(int hour, int minute, int second = 0)
{
    ShDateTime v{};
    v.year = DT_NO_DATE;
    v.hour = static_cast<uint8_t>(hour);
    v.minute = static_cast<uint8_t>(minute);
    v.second = static_cast<uint8_t>(second);
    return v;
}

// The cast is unchecked, so the object must be a mask of a date, time or date-and-time kind. The
// reference points into the object and must not outlive it.
RFDateTimeMask& dateMask(RFEditMask& object) { return static_cast<RFDateTimeMask&>(*object.part); }

// Single letters are doubled and three-letter months stay, but four Ms become the two-digit month
// and five are refused. Quoted text and a character after a backslash are copied as literals. "tt"
// followed by "AM/PM" yields one designator, not two.
TEST(DateTimeMask, LocalePatternsBecomeMasks)
{
    struct Case {
        const char16_t* pattern;
        const char16_t* mask;
        int result;
    } cases[] = {
        {u"d/M/yyyy", u"dd/mm/yyyy", RF_PATTERN_OK},
        {u"dd-MMM-yy", u"dd-mmm-yy", RF_PATTERN_OK},
        {u"MMMM d, yyyy", u"mm dd, yyyy", RF_PATTERN_OK},
        {u"MMMMM", u"", RF_PATTERN_ERROR},
        {u"y/M/d", u"", RF_PATTERN_ERROR},
        {u"h:mm:ss tt AM/PM", u"hh:mm:ss AM/PM", RF_PATTERN_OK},
        {u"HH:mm:ss.FFF", u"hh:mm:ss.ffff", RF_PATTERN_OK},
        {u"HHH", u"", RF_PATTERN_ERROR},
        {u"'Date:' dd\\.MM", u"Date: dd.mm", RF_PATTERN_OK},
        {u"", u"", RF_PATTERN_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.pattern));
        std::u16string out;
        EXPECT_EQ(rfConvertLocalePattern(c.pattern, out), c.result);
        // For a refused pattern only the result code is fixed; what is left in the output is not
        // compared.
        if (c.result == RF_PATTERN_OK) {
            EXPECT_EQ(out, c.mask);
        }
    }
}

// Each locale lives in its own block, so its settings are put back and read again before the next
// block sets others.
TEST(DateTimeMask, KeywordMasksReadTheLocale)
{
    {
        MaskLocale locale({{u"sShortDate", u"d/M/yyyy"}});
        auto date = makeMask(u"[date]", RF_MASK_DATE);
        EXPECT_EQ(date->part->mask, u"dd/mm/yyyy");
    }
    {
        MaskLocale locale({{u"sShortDate", u"dd.MM.yyyy"}});
        auto date = makeMask(u"[date]", RF_MASK_DATE, u"24.12.2004");
        EXPECT_EQ(date->part->mask, u"dd.mm.yyyy");
        // Months count from 0, so 11 is December.
        EXPECT_EQ(std::get<ShDateTime>(date->part->GetValue(*date)).month, 11);
    }
    {
        MaskLocale locale({{u"sShortDate", u"MMMMM/d"}});
        auto date = makeMask(u"[DATE]", RF_MASK_DATE);
        // Five Ms cannot be converted, so the default is used. Its capitals tell it apart from a
        // converted pattern, which comes out in small letters.
        EXPECT_EQ(date->part->mask, u"MM/DD/YYYY");
    }
    {
        MaskLocale locale(
            {{u"sShortDate", u"MM/dd/yy"}, {u"sTimeFormat", u"h:mm:ss tt"}, {u"iTime", u"0"}});
        auto time = makeMask(u"[time]", RF_MASK_TIME);
        EXPECT_EQ(time->part->mask, u"hh:mm:ss AM/PM");
        auto both = makeMask(u"[date] [time]", RF_MASK_DATETIME);
        // Both keywords are replaced within one mask, and the blank between them is kept.
        EXPECT_EQ(both->part->mask, u"mm/dd/yy hh:mm:ss AM/PM");
    }
    // Fields out of order or of a wrong length fall back to the kind's default.
    EXPECT_EQ(makeMask(u"HH:MM:FF:SS", RF_MASK_TIME)->part->mask, u"HH:MM:SS:FFF");
    EXPECT_EQ(makeMask(u"MM/D/YYYY", RF_MASK_DATE)->part->mask, u"MM/DD/YYYY");
    // A day alone is no complete date and an empty mask has no fields, so these two get the
    // default as well.
    EXPECT_EQ(makeMask(u"DD", RF_MASK_DATE)->part->mask, u"MM/DD/YYYY");
    EXPECT_EQ(makeMask(u"", RF_MASK_DATETIME)->part->mask, u"MM/DD/YYYY HH:MM:SS:FFF");
}

// Takes a value to text and the same text back to a value. The two-digit year 49 must return as
// 2049 and 99 as 1999, day 366 of the leap year 2004 as December 31, and 12:30 AM as hour 0.
TEST(DateTimeMask, ValuesShownAndRead)
{
    struct Case {
        const char16_t* mask;
        int kind;
        ShDateTime value;
        const char16_t* shown;
    } cases[] = {
        {u"MM/DD/YYYY", RF_MASK_DATE, at(2004, 1, 31), u"01/31/2004"},
        {u"DD-MMM-YY", RF_MASK_DATE, at(1999, 12, 5), u"05-DEC-99"},
        {u"YY/MM/DD", RF_MASK_DATE, at(2049, 3, 1), u"49/03/01"},
        {u"YYYY JJJ", RF_MASK_DATE, at(2004, 12, 31), u"2004 366"},
        {u"HH:MM AM/PM", RF_MASK_TIME, timeOf(0, 30), u"12:30 AM"},
        {u"HH:MM AM/PM", RF_MASK_TIME, timeOf(13, 5), u"01:05 PM"},
        {u"HH:MM:SS:FFF", RF_MASK_TIME, timeOf(7, 8, 9), u"07:08:09:000"},
        {u"MM/DD/YYYY HH:MM", RF_MASK_DATETIME, at(2000, 2, 29, 23, 59), u"02/29/2000 23:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.shown));
        auto object = makeMask(c.mask, c.kind);
        object->part->SetFromValue(*object, c.value);
        EXPECT_EQ(textOf(*object), c.shown);
        const auto read = dateMask(*object).ParseDateText(c.shown);
        ASSERT_TRUE(read);
        // A time-only value holds no real date to compare, and below a date-only value holds no
        // real hour.
        if (c.kind != RF_MASK_TIME) {
            EXPECT_EQ(read->year, c.value.year);
            EXPECT_EQ(read->month, c.value.month);
            EXPECT_EQ(read->day, c.value.day);
        }
        if (c.kind != RF_MASK_DATE) {
            EXPECT_EQ(read->hour, c.value.hour);
            EXPECT_EQ(read->minute, c.value.minute);
        }
    }
}

TEST(DateTimeMask, TextsReadByTheMask)
{
    auto years = makeMask(u"MM/DD/YY", RF_MASK_DATE);
    // Two-digit years split between 49 and 50: 49 is read as 2049, stored as 149, and 50 as 1950,
    // stored as 50.
    EXPECT_EQ(dateMask(*years).ParseDateText(u"01/01/49")->year, 2049 - 1900);
    EXPECT_EQ(dateMask(*years).ParseDateText(u"01/01/50")->year, 1950 - 1900);
    auto noon = makeMask(u"HH:MM AM/PM", RF_MASK_TIME);
    EXPECT_EQ(dateMask(*noon).ParseDateText(u"12:00 PM")->hour, 12);
    EXPECT_EQ(dateMask(*noon).ParseDateText(u"12:00 AM")->hour, 0);
    // A text too short for the fields before the designator is free text.
    ShDateTime free1{};
    // Whether "1" reads as a time is left to the general parser. The test asks that parser
    // directly and expects the mask to agree, both on success and on the hour.
    const bool freeReads = dtParse(&free1, u"1", DT_KIND_TIME) == DT_OK;
    const auto shortText = dateMask(*noon).ParseDateText(u"1");
    ASSERT_EQ(shortText.has_value(), freeReads);
    if (freeReads) {
        EXPECT_EQ(shortText->hour, free1.hour);
    }
    // Fields are digits within their range; anything else is free text,
    // which the locale's parser reads or refuses.
    auto date = makeMask(u"MM/DD/YYYY", RF_MASK_DATE);
    EXPECT_FALSE(dateMask(*date).ParseDateText(u"13/01/2004"));
    EXPECT_FALSE(dateMask(*date).ParseDateText(u"01/32/2004"));
    EXPECT_FALSE(dateMask(*date).ParseDateText(u"-1/01/2004"));
    // One-digit fields do not fit the mask, so this goes through the free-text parser, which takes
    // the month first: February 3, with the month stored as 1.
    const auto free = dateMask(*date).ParseDateText(u"2/3/2004");
    ASSERT_TRUE(free);
    EXPECT_EQ(free->month, 1);
    EXPECT_EQ(free->day, 3);
    // A refused text returns 0; the mask shows its empty zeros, and these read back as null rather
    // than as a date.
    EXPECT_EQ(date->part->SetFromText(*date, u"13/01/2004"), 0);
    EXPECT_EQ(textOf(*date), u"00/00/0000");
    EXPECT_TRUE(rfMaskValueIsNull(date->part->GetValue(*date)));
    auto zeros = makeMask(u"MM/DD/YYYY HH:MM", RF_MASK_DATETIME, u"00/00/0000 00:00");
    EXPECT_TRUE(rfMaskValueIsNull(zeros->part->GetValue(*zeros)));
}

// A null initial text starts from an empty mask. The script uses the notation of parseScript, and
// beeps is the total for the whole script.
struct TypedCase {
    const char16_t* mask;
    int kind;
    const char16_t* initial;
    const char16_t* script;
    const char16_t* shown;
    unsigned beeps;
};

// A digit that cannot complete a field either starts it anew, as in "13" giving month 03, or is
// refused with a beep, as in "25" staying at hour 20. The whole date counts too: 31 in April stops
// at 30, and 02/29/2004 refuses a last digit of 1 because 2001 has no February 29, while 02/28
// accepts it. Delete on a single digit at home changes nothing, silently; with everything selected
// it clears to zeros.
const TypedCase kTyped[] = {
    {u"MM/DD/YYYY", RF_MASK_DATE, nullptr, u"5", u"05/00/0000", 0},
    {u"MM/DD/YYYY", RF_MASK_DATE, nullptr, u"13", u"03/00/0000", 0},
    {u"MM/DD/YYYY", RF_MASK_DATE, nullptr, u"12", u"12/00/0000", 0},
    {u"MM/DD/YYYY", RF_MASK_DATE, nullptr, u"0704", u"07/04/0000", 0},
    {u"MM/DD/YYYY", RF_MASK_DATE, nullptr, u"07042004", u"07/04/2004", 0},
    {u"MM/DD/YYYY", RF_MASK_DATE, u"01/31/2004", u"02", u"01/31/2004", 1},
    {u"MM/DD/YYYY", RF_MASK_DATE, u"02/29/2004", u"{END}{LEFT}1", u"02/29/2004", 1},
    {u"MM/DD/YYYY", RF_MASK_DATE, u"02/28/2004", u"{END}{LEFT}1", u"02/28/2001", 0},
    {u"MM/DD/YYYY", RF_MASK_DATE, u"04/01/2004", u"{HOME}{RIGHT}{RIGHT}31", u"04/30/2004", 1},
    {u"MM/DD/YYYY", RF_MASK_DATE, nullptr, u"x", u"00/00/0000", 1},
    {u"HH:MM", RF_MASK_TIME, nullptr, u"25", u"20:00", 1},
    {u"HH:MM", RF_MASK_TIME, nullptr, u"7", u"07:00", 0},
    {u"HH:MM", RF_MASK_TIME, nullptr, u"0759", u"07:59", 0},
    {u"HH:MM", RF_MASK_TIME, nullptr, u"078", u"07:08", 0},
    {u"HH:MM AM/PM", RF_MASK_TIME, u"09:30 AM", u"{END}{LEFT}P", u"09:30 PM", 0},
    {u"MM/DD/YYYY", RF_MASK_DATE, u"07/04/2004", u"{HOME}{DEL}", u"07/04/2004", 0},
    {u"MM/DD/YYYY", RF_MASK_DATE, u"07/04/2004", u"{END}{BS}", u"07/04/2000", 0},
    {u"MM/DD/YYYY", RF_MASK_DATE, u"07/04/2004", u"{HOME}{+END}{DEL}", u"00/00/0000", 0},
};

TEST(DateTimeMask, TypedKeysWithoutAWindow)
{
    for (const TypedCase& c : kTyped) {
        SCOPED_TRACE(utf8(std::u16string(c.mask) + u" / " + c.script));
        auto object = makeMask(c.mask, c.kind, c.initial);
        // The beep counter keeps running across cases, so only the difference belongs to this one.
        const unsigned before = vx::display::beepCount();
        play(*object, c.script);
        EXPECT_EQ(textOf(*object), c.shown);
        EXPECT_EQ(vx::display::beepCount() - before, c.beeps);
    }
}

class DateTimeMaskWindow : public MaskWindows { };

TEST_F(DateTimeMaskWindow, TypedKeysThroughTheWindow)
{
    for (const TypedCase& c : kTyped) {
        SCOPED_TRACE(utf8(std::u16string(c.mask) + u" / " + c.script));
        RFMaskDescription desc;
        desc.mask = c.mask;
        desc.kind = c.kind;
        desc.initialText = c.initial;
        // The description is handed over by address as the creation parameter, so it has to exist
        // until the window is made.
        HWND h = make(desc);
        ASSERT_TRUE(h);
        const unsigned before = vx::display::beepCount();
        // The messages are sent straight to the window, not queued, so no focus is needed and the
        // text can be read at once.
        playWindow(h, c.script);
        EXPECT_EQ(windowText(h), c.shown);
        EXPECT_EQ(vx::display::beepCount() - before, c.beeps);
        DestroyWindow(h);
    }
}

// The range is written as "low~high"; null means no range is given.
struct StepCase {
    const char16_t* mask;
    int kind;
    const char16_t* initial;
    const char16_t* range;
    int caretMoves;  // Right presses from home
    const char16_t* keys;
    const char16_t* shown;
};

// A step wraps inside its field without carrying: 10:59 goes to 10:00, and January steps down to
// December of the same year. With a range, stepping past one end lands on the other. Years do not
// wrap but stop at 1800 and 2999.
TEST(DateTimeMask, SpinStepsTheFieldUnderTheCaret)
{
    const StepCase cases[] = {
        {u"MM/DD/YYYY", RF_MASK_DATE, u"01/31/2004", nullptr, 2, u"{UP}", u"01/01/2004"},
        {u"MM/DD/YYYY", RF_MASK_DATE, u"01/15/2004", nullptr, 0, u"{DOWN}", u"12/15/2004"},
        // A month step keeps the day within the new month.
        {u"MM/DD/YYYY", RF_MASK_DATE, u"01/31/2004", nullptr, 0, u"{UP}", u"02/29/2004"},
        {u"MM/DD/YYYY", RF_MASK_DATE, u"03/31/2003", nullptr, 0, u"{UP}", u"04/30/2003"},
        {u"HH:MM", RF_MASK_TIME, u"10:59", nullptr, 2, u"{UP}", u"10:00"},
        {u"HH:MM", RF_MASK_TIME, u"00:10", nullptr, 0, u"{DOWN}", u"23:10"},
        {u"MM/DD/YYYY", RF_MASK_DATE, u"01/20/2000", u"01/10/2000~01/20/2000", 2, u"{UP}",
            u"01/10/2000"},
        {u"MM/DD/YYYY", RF_MASK_DATE, u"01/10/2000", u"01/10/2000~01/20/2000", 2, u"{DOWN}",
            u"01/20/2000"},
        {u"MM/DD/YYYY", RF_MASK_DATE, u"01/10/2999", nullptr, 4, u"{UP}", u"01/10/2999"},
        {u"MM/DD/YYYY", RF_MASK_DATE, u"01/10/1800", nullptr, 4, u"{DOWN}", u"01/10/1800"},
        {u"MM/DD/YYYY", RF_MASK_DATE, u"02/29/2004", nullptr, 4, u"{UP}", u"02/28/2005"},
        {u"HH:MM AM/PM", RF_MASK_TIME, u"09:30 AM", nullptr, 4, u"{UP}", u"09:30 PM"},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(utf8(std::u16string(c.initial) + u" " + c.keys));
        auto object = makeMask(c.mask, c.kind, c.initial, RF_MASK_SPIN, c.range);
        // The caret moves are counted from the first field. Right passes over separators, so two
        // presses reach the second field and four the third.
        object->CaretHome();
        for (int i = 0; i < c.caretMoves; ++i)
            play(*object, u"{RIGHT}");
        play(*object, c.keys);
        EXPECT_EQ(textOf(*object), c.shown);
    }
}

// Stepping an empty date fills in the current date instead of counting up from zeros.
TEST(DateTimeMask, SpinOnAnEmptyDateShowsToday)
{
    auto object = makeMask(u"MM/DD/YYYY", RF_MASK_DATE, nullptr, RF_MASK_SPIN);
    play(*object, u"{RIGHT}{RIGHT}{UP}");
    ShDateTime now{};
    dtNow(&now);
    const auto shown = std::get<ShDateTime>(object->part->GetValue(*object));
    EXPECT_EQ(shown.year, now.year);
    EXPECT_EQ(shown.day, now.day);
    int start = 0;
    int end = 0;
    object->GetSelection(start, end);
    // The stepped field stays selected: the day of MM/DD/YYYY takes positions 3 and 4, and the end
    // is exclusive.
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 5);
}

// The locale must be set before the mask is made, since the initial text already uses its
// designators. From the last character of the designator, Up swaps all of it and moves the hour
// from 9 to 21; a second Up swaps it back. Typing its first letter picks the designator too.
TEST(DateTimeMask, DesignatorsOfAnyLengthAreSwappedWhole)
{
    MaskLocale locale({{u"s1159", u"a.m."}, {u"s2359", u"p.m."}});
    auto object = makeMask(u"HH:MM AM/PM", RF_MASK_TIME, u"09:30 a.m.", RF_MASK_SPIN);
    EXPECT_EQ(textOf(*object), u"09:30 a.m.");
    play(*object, u"{END}{LEFT}{UP}");
    EXPECT_EQ(textOf(*object), u"09:30 p.m.");
    EXPECT_EQ(std::get<ShDateTime>(object->part->GetValue(*object)).hour, 21);
    play(*object, u"{END}{LEFT}{UP}");
    EXPECT_EQ(textOf(*object), u"09:30 a.m.");
    play(*object, u"{END}{LEFT}p");
    EXPECT_EQ(textOf(*object), u"09:30 p.m.");
}

}  // namespace

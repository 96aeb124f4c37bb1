/*
 * Drives mask edit controls with window messages and em functions and checks the text, caret,
 * beeps and parent notifications that result. The windowed tests fill an RFMaskDescription, let
 * the fixture's make build a control from it, act on the control and destroy it at the end. The
 * clipboard, beep counter and clock live outside the controls, so beeps are compared as
 * differences and pastes follow a fresh setClipboardText. notes holds pairs of control id and
 * code, and is cleared before each stretch whose notifications are counted.
 */
#include <gtest/gtest.h>

#include "engine/edit_mask/button_drawing.h"
#include "engine/edit_mask/mask_calendar.h"
#include "platform/window/timer.h"
#include "tests/engine/edit_mask/mask_test_support.h"

namespace {

// TEST_F names the suite after the fixture class, so this empty class gives these tests a suite
// name of their own.
class MaskWindow : public MaskWindows { };

TEST_F(MaskWindow, ReadOnlyRefusesEveryChange)
{
    RFMaskDescription desc;
    desc.mask = u"XXXX";
    desc.kind = RF_MASK_STRING;
    desc.initialText = u"abcd";
    desc.flags = RF_MASK_READONLY;
    HWND h = make(desc);
    // The text fits the mask, so WM_PASTE has something that a writable control could insert.
    vx::window::setClipboardText(nullptr, u"zz");
    // Each entry is one message that could change a writable control. The characters 24 and 22 are
    // what Ctrl+X and Ctrl+V produce, so cutting and pasting by keyboard is tried apart from
    // WM_CUT and WM_PASTE.
    struct Change {
        UINT msg;
        WPARAM wParam;
    } changes[] = {{WM_CHAR, u'q'}, {WM_KEYDOWN, VK_DELETE}, {WM_KEYDOWN, VK_BACK}, {WM_CUT, 0},
        {WM_PASTE, 0}, {WM_CLEAR, 0}, {WM_CHAR, 24}, {WM_CHAR, 22}};
    for (const Change& c : changes) {
        SCOPED_TRACE(c.msg);
        // Selecting "ab" gives Delete, Cut and Clear something to remove. A message that is merely
        // ignored would also leave "abcd"; the single beep shows that it was refused.
        SendMessageW(h, EM_SETSEL, 0, 2);
        const unsigned before = vx::display::beepCount();
        SendMessageW(h, c.msg, c.wParam, 0);
        EXPECT_EQ(windowText(h), u"abcd");
        EXPECT_EQ(vx::display::beepCount() - before, 1u);
    }
    // EM_SETREADONLY honours its wParam.
    SendMessageW(h, EM_SETREADONLY, TRUE, 0);
    SendMessageW(h, EM_SETSEL, 0, 0);
    SendMessageW(h, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(windowText(h), u"abcd");
    SendMessageW(h, EM_SETREADONLY, FALSE, 0);
    // With the flag off, Delete at position 0 removes the "a". The mask has no literals, so the
    // other characters close up to "bcd".
    SendMessageW(h, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(windowText(h), u"bcd");
    DestroyWindow(h);
}

TEST_F(MaskWindow, ReadOnlySpinsDoNotStep)
{
    RFMaskDescription desc;
    desc.mask = u"###";
    desc.kind = RF_MASK_NUMBER;
    desc.initialText = u"5";
    desc.flags = RF_MASK_READONLY | RF_MASK_SPIN;
    HWND h = make(desc);
    // Up would turn 5 into 6. The value has to stay 5 until emSetReadOnly lifts the flag, after
    // which the same key does step it.
    SendMessageW(h, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(std::get<std::u16string>(emGetText(h)), u"5");
    emSetReadOnly(h, 0);
    SendMessageW(h, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(std::get<std::u16string>(emGetText(h)), u"6");
    DestroyWindow(h);
}

TEST_F(MaskWindow, NotificationsToTheParent)
{
    RFMaskDescription desc;
    desc.mask = u"##-##";
    desc.kind = RF_MASK_STRING;
    desc.flags = RF_MASK_AUTOSKIP;
    HWND h = make(desc, 12);
    notes.clear();
    playWindow(h, u"1234");
    // The fourth digit fills the last input position of ##-##, and with RF_MASK_AUTOSKIP that asks
    // the parent once for the next field.
    EXPECT_EQ(count(RF_NOTIFY_NEXT_FIELD), 1);
    // This is a lower bound, one EN_CHANGE for each typed digit, so additional ones do not fail
    // the test.
    EXPECT_GE(count(EN_CHANGE), 4);
    notes.clear();
    SendMessageW(h, EM_SETSEL, 0, 0);
    // At position 0 there is nothing further left, so the key is reported as a move to the
    // previous field. The note carries 12, the id given to make.
    playWindow(h, u"{LEFT}");
    EXPECT_EQ(count(RF_NOTIFY_PREVIOUS_FIELD), 1);
    EXPECT_EQ(notes.back().first, 12);
    // Selecting all and pressing Delete clears to the blank template, with
    // EN_CHANGE and then EN_UPDATE.
    notes.clear();
    SendMessageW(h, EM_SETSEL, 0, -1);
    playWindow(h, u"{DEL}");
    EXPECT_EQ(windowText(h), u"  -  ");
    // size() is unsigned, so with fewer than two notes the index below would wrap round. The
    // assertion ends the test before that.
    ASSERT_GE(notes.size(), 2u);
    EXPECT_EQ(notes[notes.size() - 2].second, EN_CHANGE);
    EXPECT_EQ(notes.back().second, EN_UPDATE);
    DestroyWindow(h);
}

TEST_F(MaskWindow, KeysTheTableSwallowsAndHome)
{
    RFMaskDescription desc;
    desc.mask = u"[currency(7)]";
    desc.kind = RF_MASK_NUMBER;
    desc.initialText = u"12";
    HWND h = make(desc);
    EXPECT_EQ(windowText(h), u"$12.00");
    SendMessageW(h, EM_SETSEL, 4, 4);
    playWindow(h, u"{ESC}");
    // Escape takes the caret from 4 to 1, just behind the "$".
    EXPECT_EQ(caretOf(h), 1);
    // A letter's WM_KEYDOWN is not yet typed text, which arrives as WM_CHAR, so neither of these
    // keys may alter what is shown.
    SendMessageW(h, WM_KEYDOWN, 'A', 0);
    SendMessageW(h, WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(windowText(h), u"$12.00");
    playWindow(h, u"{END}{+HOME}");
    // Shift+Home goes on to position 0, in front of the "$", so all six characters of "$12.00" are
    // selected. EM_GETSEL returns the start in the low word and the end in the high word.
    EXPECT_EQ(SendMessageW(h, EM_GETSEL, 0, 0), MAKELONG(0, 6));
    DestroyWindow(h);
}

TEST_F(MaskWindow, ClipboardCopyAndPaste)
{
    RFMaskDescription desc;
    desc.mask = u"(###) ###-####";
    desc.kind = RF_MASK_STRING;
    desc.initialText = u"5551234567";
    HWND h = make(desc);
    // The copy carries the literals of the mask, not just the ten digits that were set.
    SendMessageW(h, WM_COPY, 0, 0);
    EXPECT_EQ(vx::window::clipboardText().value(), u"(555) 123-4567");
    // The cases run in order on one control. A trailing line break is dropped silently, other
    // surplus text is dropped with a beep while the part that fits is kept, and a tab inside
    // refuses the whole paste. The last case therefore still shows the text left by the third, and
    // reordering them would break it.
    struct Case {
        const char16_t* pasted;
        const char16_t* shown;
        bool refused;
    } cases[] = {
        {u"(800) 555-0000", u"(800) 555-0000", false},
        {u"(800) 555-1111\r\n", u"(800) 555-1111", false},
        {u"(800) 555-1111 and more", u"(800) 555-1111", true},
        {u"(800)\t555-2222", u"(800) 555-1111", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.shown));
        vx::window::setClipboardText(nullptr, c.pasted);
        SendMessageW(h, EM_SETSEL, 0, 0);
        const unsigned before = vx::display::beepCount();
        SendMessageW(h, WM_PASTE, 0, 0);
        EXPECT_EQ(windowText(h), c.shown);
        EXPECT_EQ(vx::display::beepCount() - before, c.refused ? 1u : 0u);
    }
    DestroyWindow(h);

    // A character outside the basic plane stays whole or is refused.
    desc.mask = u"XXX";
    // The description is reused, so the phone number must be taken out or the new control would
    // start with it.
    desc.initialText = nullptr;
    HWND any = make(desc);
    // The emoji takes two UTF-16 units, so with "a" it fills the three positions exactly. "ab" and
    // the emoji need four, and cutting at three would split the pair; that paste is refused and
    // the earlier text stays.
    vx::window::setClipboardText(nullptr, u"a\U0001F600");
    SendMessageW(any, WM_PASTE, 0, 0);
    EXPECT_EQ(windowText(any), u"a\U0001F600");
    vx::window::setClipboardText(nullptr, u"ab\U0001F600");
    SendMessageW(any, EM_SETSEL, 0, 0);
    const unsigned before = vx::display::beepCount();
    SendMessageW(any, WM_PASTE, 0, 0);
    EXPECT_EQ(vx::display::beepCount() - before, 1u);
    EXPECT_EQ(windowText(any), u"a\U0001F600");
    DestroyWindow(any);
}

TEST_F(MaskWindow, SpinButtonsStepAndRepeatWhileHeld)
{
    RFMaskDescription desc;
    desc.mask = u"###";
    desc.kind = RF_MASK_NUMBER;
    desc.initialText = u"5";
    desc.flags = RF_MASK_SPIN;
    HWND h = make(desc, 3);
    RFEditMask* object = emGetObject(h);
    ASSERT_TRUE(object && object->part->spin);
    HWND spin = object->part->spin->window;
    ASSERT_TRUE(spin);
    // The spin buttons have their own window, but emGetObject leads from either window to the same
    // mask object.
    EXPECT_EQ(emGetObject(spin), object);
    notes.clear();
    // The point (2, 2) lies on the button that steps up. The press itself turns 5 into 6 and
    // notifies the parent, before the clock has moved.
    SendMessageW(spin, WM_LBUTTONDOWN, 0, MAKELONG(2, 2));
    EXPECT_EQ(std::get<std::u16string>(emGetText(h)), u"6");
    EXPECT_EQ(count(RF_NOTIFY_SPIN), 1);
    // Time passes only by this call, and the repeat takes effect once the message queue is pumped.
    // An advance of 150 yields exactly one more step, from 6 to 7.
    vx::window::advanceClock(150);
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_EQ(std::get<std::u16string>(emGetText(h)), u"7");
    // Outside the window the held button pauses.
    SendMessageW(spin, WM_MOUSEMOVE, 0, MAKELONG(500, 500));
    vx::window::advanceClock(150);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_EQ(std::get<std::u16string>(emGetText(h)), u"7");
    SendMessageW(spin, WM_LBUTTONUP, 0, 0);
    DestroyWindow(h);
}

TEST_F(MaskWindow, SpinPartsMadeAndSetThroughTheFunctions)
{
    RFMaskDescription desc;
    desc.mask = u"XXX";
    desc.kind = RF_MASK_STRING;
    HWND h = make(desc);
    // The description has no RF_MASK_SPIN, so the spin part comes from this call and is gone again
    // after emDestroySpin.
    emCreateSpin(h);
    ASSERT_TRUE(emGetObject(h)->part->spin);
    // Entries are separated by "/", and each holds the shown text, a tab and its data. "One" is
    // shown while emGetText gives "1", and the fourth step wraps back to it.
    emSetSpinSettings(h, 0, nullptr, u"One\t1/Two\t2/Three\t3", RF_COLUMN_CODE_TABLE);
    const char16_t* expected[] = {u"One", u"Two", u"Three", u"One"};
    for (const char16_t* shown : expected) {
        SendMessageW(h, WM_KEYDOWN, VK_UP, 0);
        EXPECT_EQ(windowText(h), shown);
    }
    EXPECT_EQ(std::get<std::u16string>(emGetText(h)), u"1");
    // Moving the control restarts the cycle at the first entry.
    SendMessageW(h, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(windowText(h), u"Two");
    // The control shows "Two" here, so a cycle that simply went on would give "Three" next.
    SendMessageW(h, WM_MOVE, 0, 0);
    SendMessageW(h, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(windowText(h), u"One");
    // A kind change is refused while the spin part holds a code table.
    EXPECT_EQ(emSetFormat(h, u"###", RF_MASK_NUMBER), 0);
    emDestroySpin(h);
    EXPECT_FALSE(emGetObject(h)->part->spin);
    SendMessageW(h, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(windowText(h), u"One");
    DestroyWindow(h);
}

TEST(SpinButtons, BorderWidthByHalfHeight)
{
    // The cases sit on both sides of each change: 5 still gives a border of 2, 4 and 3 give 1, and
    // 2 gives none.
    const std::pair<int, int> cases[] = {{10, 2}, {5, 2}, {4, 1}, {3, 1}, {2, 0}};
    for (const auto& [half, width] : cases)
        EXPECT_EQ(rfButtonBorderWidth(half), width) << half;
}

TEST_F(MaskWindow, CalendarPickKeepsTheTimeOfDay)
{
    RFMaskDescription desc;
    desc.mask = u"MM/DD/YYYY HH:MM";
    desc.kind = RF_MASK_DATETIME;
    desc.initialText = u"03/10/2004 14:25";
    desc.flags = RF_MASK_CALENDAR;
    HWND h = make(desc, 5);
    RFEditMask* object = emGetObject(h);
    ASSERT_TRUE(object && object->part->calendar);
    RFMaskCalendar& calendar = *object->part->calendar;
    // F4 drops the calendar down; the keys go to its month calendar.
    auto pick = [&](std::initializer_list<int> keys) {
        SendMessageW(h, WM_KEYDOWN, VK_F4, 0);
        // A failing ASSERT inside the lambda returns from the lambda only; the test itself goes
        // on.
        ASSERT_TRUE(calendar.Dropped());
        // The handle is fetched at each drop because a date picker has a month calendar window
        // only while it is dropped down.
        HWND month =
            reinterpret_cast<HWND>(SendMessageW(calendar.PickerWindow(), DTM_GETMONTHCAL, 0, 0));
        ASSERT_TRUE(month);
        for (int key : keys)
            SendMessageW(month, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
        EXPECT_FALSE(calendar.Dropped());
    };
    notes.clear();
    // Right moves from the 10th to the 11th, Down a week on to the 18th, and Return picks that
    // day. The 14:25 is carried over from the old value.
    pick({VK_RIGHT, VK_DOWN, VK_RETURN});
    EXPECT_EQ(windowText(h), u"03/18/2004 14:25");
    EXPECT_EQ(count(RF_NOTIFY_CALENDAR_PICK), 1);

    // Escape, or no other date, changes nothing and sends nothing.
    notes.clear();
    pick({VK_RIGHT, VK_ESCAPE});
    pick({VK_RETURN});
    EXPECT_EQ(windowText(h), u"03/18/2004 14:25");
    EXPECT_EQ(count(RF_NOTIFY_CALENDAR_PICK), 0);

    // A read-only control ignores picks.
    emSetReadOnly(h, 1);
    // The calendar still opens and closes on a read-only control, as pick checks; only the new
    // date is not taken over.
    pick({VK_RIGHT, VK_RETURN});
    EXPECT_EQ(windowText(h), u"03/18/2004 14:25");
    emSetReadOnly(h, 0);

    // The arrow keys step the field under the caret.
    SendMessageW(h, EM_SETSEL, 3, 3);
    SendMessageW(h, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(windowText(h), u"03/19/2004 14:25");
    DestroyWindow(h);
}

TEST_F(MaskWindow, CalendarOnAnEmptyControlPicksMidnight)
{
    RFMaskDescription desc;
    desc.mask = u"MM/DD/YYYY HH:MM";
    desc.kind = RF_MASK_DATETIME;
    desc.flags = RF_MASK_CALENDAR;
    HWND h = make(desc);
    ASSERT_EQ(emDropDownCalendar(h), 1);
    RFMaskCalendar& calendar = *emGetObject(h)->part->calendar;
    HWND month =
        reinterpret_cast<HWND>(SendMessageW(calendar.PickerWindow(), DTM_GETMONTHCAL, 0, 0));
    // The third member is the day of the week and stays 0. Setting the date outright makes the
    // result independent of the day on which the calendar opens.
    SYSTEMTIME date{2010, 6, 0, 15, 0, 0, 0, 0};
    SendMessageW(month, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&date));
    SendMessageW(month, WM_KEYDOWN, VK_RETURN, 0);
    // There is no earlier value to take a time from, so the picked day comes with 00:00.
    EXPECT_EQ(windowText(h), u"06/15/2010 00:00");
    DestroyWindow(h);
}

TEST_F(MaskWindow, FunctionInterfaceAnswers)
{
    RFMaskDescription date;
    date.mask = u"MM/DD/YYYY";
    date.kind = RF_MASK_DATE;
    date.flags = RF_MASK_CALENDAR;
    HWND d = make(date);
    // The formats are tried in turn on one control. An answer of 0 is a refusal, here for a single
    // M, for another kind and for the unknown kind 9, and the control is still of the date kind
    // afterwards.
    struct Case {
        const char16_t* mask;
        int kind;
        int answer;
    } cases[] = {
        {u"[DATE]", RF_MASK_DATE, 1},
        {u"DD.MM.YYYY", RF_MASK_DATE, 1},
        {u"DD.M.YYYY", RF_MASK_DATE, 0},
        {u"XX", RF_MASK_STRING, 0},  // a calendar refuses another kind
        {u"YYYY", RF_MASK_DATE, 1},
        {u"DD.MM.YYYY", 9, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(emSetFormat(d, c.mask, c.kind), c.answer) << utf8(c.mask);
    EXPECT_EQ(emGetKind(d), RF_MASK_DATE);
    EXPECT_EQ(emDropButtonWidth(d), GetSystemMetrics(SM_CXVSCROLL));
    // The calendar still works after the format changed.
    EXPECT_EQ(emDropDownCalendar(d), 1);
    emSetCalendarColor(d, 0x123456, 3);
    // Setting entry 5 must leave the colour stored at entry 3 alone.
    emSetCalendarColor(d, 0x654321, 5);
    EXPECT_EQ(emGetObject(d)->calendarColours[3], 0x123456u);
    DestroyWindow(d);

    RFMaskDescription text;
    text.kind = RF_MASK_STRING;
    text.mask = u"XX";
    HWND s = make(text);
    // The kinds differ on odd masks: the string kind answers 1 to a mask ending in a bare "~",
    // while the number kind refuses "##~#".
    EXPECT_EQ(emSetFormat(s, u"##~", RF_MASK_STRING), 1);
    EXPECT_EQ(emSetFormat(s, u"##~#", RF_MASK_NUMBER), 0);
    EXPECT_EQ(emSetFormat(s, u"#,##0.00", RF_MASK_NUMBER), 1);
    emSetText(s, u"3.5");
    EXPECT_EQ(std::get<std::u16string>(emGetText(s)), u"3.50");
    EXPECT_EQ(emFormatValue(s, 2.25).value(), u"2.25");
    EXPECT_EQ(emDropButtonWidth(s), 0);
    DestroyWindow(s);

    // A window without a mask object answers nothing.
    HWND plain =
        CreateWindowExW(0, u"edit", u"", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    EXPECT_EQ(emSetFormat(plain, u"XX", RF_MASK_STRING), 0);
    EXPECT_FALSE(emFormatValue(plain, 1.0));
    EXPECT_TRUE(rfMaskValueIsNull(emGetText(plain)));
    DestroyWindow(plain);

    RFMaskDescription time;
    time.kind = RF_MASK_TIME;
    time.mask = u"HH:MM";
    time.flags = RF_MASK_CALENDAR;
    HWND t = make(time);
    // RF_MASK_CALENDAR is set, but a control of the time kind gets no drop-down button.
    EXPECT_EQ(emDropButtonWidth(t), 0);
    // DT_NO_DATE as the year marks a time without a date. For this kind emGetText holds a
    // ShDateTime, not a string.
    emSetValue(t, ShDateTime{0, DT_NO_DATE, 0, 0, 9, 15, 0});
    EXPECT_EQ(std::get<ShDateTime>(emGetText(t)).minute, 15);
    DestroyWindow(t);
}

TEST(MaskFunctions, FormattingWithoutAWindowReusesTheObject)
{
    RFMaskDescription desc;
    desc.mask = u"#,###.00";
    desc.kind = RF_MASK_NUMBER;
    RFEditMaskOwner object;
    // The owner starts out empty and the first call puts an object into it. The second call must
    // keep that object, which the pointer comparison below checks.
    EXPECT_EQ(emFormatValueEx(object, 1234.5, desc), u"1,234.50");
    ASSERT_TRUE(object);
    RFEditMask* first = object.get();
    EXPECT_EQ(emFormatValueEx(object, 2.0, desc), u"2.00");
    EXPECT_EQ(object.get(), first);
}

}  // namespace

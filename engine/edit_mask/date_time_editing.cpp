// Typing, deleting and stepping a date, time or datetime mask field by
// field.

#include <algorithm>
#include <cwctype>
#include <optional>

#include "engine/edit_mask/date_time_mask.h"
#include "engine/edit_mask/edit_mask.h"
#include "engine/edit_mask/mask_code_table.h"
#include "engine/edit_mask/mask_settings.h"

namespace {

constexpr int kYearBase = 1900;
constexpr int kYearFieldMax = 1100;  // the year 3000
constexpr int kFirstSteppedYear = 1800;
constexpr int kLastSteppedYear = 3000;
constexpr int kCenturySplit = 50;
constexpr int kMonths = 12;
constexpr int kMicroRange = 1000000;
constexpr int kMicroDigits = 6;
constexpr int kLongFebruary = 29;
constexpr int kLongestMonth = 31;
constexpr int kLeapYear = 2000;
constexpr int kLeapYearDays = 366;
const char16_t* const kMonthNames[] = {
    u"JAN", u"FEB", u"MAR", u"APR", u"MAY", u"JUN", u"JUL", u"AUG", u"SEP", u"OCT", u"NOV", u"DEC"};

bool isDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

// Years are stored less 1900, so a stored 124 gives 2024; a value without a date gives 0.
int yearOf(const ShDateTime& v) { return v.year == DT_NO_DATE ? 0 : v.year + kYearBase; }

// Takes the month counted from 0, as ShDateTime holds it, and adds 1 for dtDaysInMonth, which
// counts from 1.
int daysIn(const ShDateTime& v, int month)
{
    return dtDaysInMonth(v.year == DT_NO_DATE ? 0 : yearOf(v), month + 1);
}

int power10(int n)
{
    int p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The spin control of a date or time mask. It holds no stepping logic of its own: code tables go
// to rfStepCodeTable, everything else to RFDateTimeMask::StepField. The owner pointer is borrowed
// and is set on each Step.
class RFDateTimeMaskSpin : public RFMaskSpin {
public:
    // Gives 1 when a is later than b and 0 otherwise, so equal and earlier look the same. Before
    // the first Step there is no owner and the result is 0.
    int CompareValues(const RFMaskValue& a, const RFMaskValue& b) const override
    {
        const ShDateTime* x = std::get_if<ShDateTime>(&a);
        const ShDateTime* y = std::get_if<ShDateTime>(&b);
        return x && y && owner_ ? owner_->Later(*x, *y) : 0;
    }
    void Step(RFEditMask& object) override
    {
        // The cast is unchecked, so this spin may only serve an object whose part is an
        // RFDateTimeMask.
        auto& part = static_cast<RFDateTimeMask&>(*object.part);
        owner_ = &part;
        if (part.codeTableFlag && part.codeTable) {
            rfStepCodeTable(object);
            return;
        }
        if (!upRequest && !downRequest)
            return;
        // When both requests are set, up wins, because only upRequest is passed on.
        part.StepField(object, upRequest, range, increment);
    }

private:
    const RFDateTimeMask* owner_ = nullptr;
};

}  // namespace

std::unique_ptr<RFMaskSpin> RFDateTimeMask::MakeSpin() const
{
    return std::make_unique<RFDateTimeMaskSpin>();
}

ShDateTime RFDateTimeMask::CurrentValue(const std::u16string& text) const
{
    return ParseDateText(text).value_or(rfEmptyDateTime());
}

// Only the half that the kind uses counts: a date mask ignores a time that happens to be present,
// and a datetime is empty only when both halves are absent.
bool RFDateTimeMask::EmptyForKind(const ShDateTime& v) const
{
    const bool date = v.year != DT_NO_DATE;
    const bool time = v.hour != DT_NO_TIME;
    if (kind_ == RF_MASK_DATE)
        return !date;
    if (kind_ == RF_MASK_TIME)
        return !time;
    return !date && !time;
}

// Besides answering, this leaves the planned edit of FieldRule in the typing members, so it is not
// a pure query.
bool RFDateTimeMask::Accepts(RFEditMask& object, WCHAR ch, WCHAR)
{
    const std::u16string text = object.ReadText();
    int start = 0;
    int end = 0;
    object.GetSelection(start, end);
    return FieldRule(text, start, ch);
}

// Decides whether ch may be typed at the caret and plans the edit without touching the control. On
// success typingText_ is what to write, typingTarget_ where to write it, and extraStep_ tells
// OnChar to move the caret once more. Most numeric fields are rewritten whole so that a digit can
// correct its neighbour; year and fraction replace a single character.
bool RFDateTimeMask::FieldRule(const std::u16string& text, int caret, WCHAR ch)
{
    const RFMaskLocale& locale = emMaskLocale();
    extraStep_ = false;
    typingText_.clear();
    const RFDateField field = FieldAt(caret);
    if (field == RFDateField::None)
        return false;
    // The value is read only for the rules that need it.
    std::optional<ShDateTime> read;
    auto current = [&]() -> const ShDateTime& {
        if (!read)
            read = CurrentValue(text);
        return *read;
    };
    const int start = FieldStart(caret);
    const int place = caret - start;
    typingTarget_ = start;
    // Positions outside the text read as 0, so a short text behaves as if padded with zeros.
    auto at = [&](int position) -> WCHAR {
        return position >= 0 && position < static_cast<int>(text.size())
            ? text[static_cast<size_t>(position)]
            : u'0';
    };
    if (field == RFDateField::AmPm) {
        const WCHAR upper = static_cast<WCHAR>(std::towupper(ch));
        // The target is the start of the designator wherever the caret stands in it. Only the
        // first letter is compared, with PM tried first, so PM wins if both begin alike.
        typingTarget_ = Place(RFDateField::AmPm).position;
        if (!locale.pm.empty() && upper == std::towupper(locale.pm[0]))
            typingText_ = locale.pm;
        else if (!locale.am.empty() && upper == std::towupper(locale.am[0]))
            typingText_ = locale.am;
        else
            return false;
        return true;
    }
    if (field == RFDateField::MonthName) {
        // The letters before the caret plus the new one form a prefix, and the first matching
        // month long enough for the current day is taken. With day 31, typing U after J skips JUN,
        // which has 30 days, and gives JUL.
        std::u16string typed = text.substr(static_cast<size_t>(start), static_cast<size_t>(place));
        typed += ch;
        for (WCHAR& c : typed)
            c = static_cast<WCHAR>(std::towupper(c));
        for (int m = 0; m < kMonths; ++m) {
            if (std::u16string_view(kMonthNames[m]).starts_with(typed) &&
                daysIn(current(), m) >= current().day) {
                typingText_ = kMonthNames[m];
                return true;
            }
        }
        return false;
    }
    if (!isDigit(ch))
        return false;
    const WCHAR first = at(start);
    const WCHAR second = at(start + 1);
    switch (field) {
    case RFDateField::Month: {
        std::u16string next;
        if (place == 0) {
            // A first digit keeps the second where that still makes a month. Over 07, typing 1
            // gives 10 rather than 17, and typing 5 gives 05 with an extra caret step, as both
            // digits are settled.
            if (ch == u'0')
                next = {u'0', second};
            else if (ch == u'1')
                next = second <= u'2' ? std::u16string{u'1', second} : u"10";
            else {
                next = {u'0', ch};
                extraStep_ = true;
            }
        } else if (first == u'0') {
            next = {u'0', ch};
        } else {
            // Behind a leading 1, a digit above 2 turns the month into a single-digit one: 12 with
            // 5 typed on the second place becomes 05.
            next = ch <= u'2' ? std::u16string{u'1', ch} : std::u16string{u'0', ch};
        }
        const int month = (next[0] - u'0') * 10 + (next[1] - u'0');
        // Refuses a month too short for the current day, such as 04 while the day is 31. The leap
        // year lets February count as 29 days here, and daysIn then checks the real year. An
        // interim 00 passes.
        if (month >= 1 && month <= kMonths && dtDaysInMonth(kLeapYear, month) < kLongestMonth &&
            current().day >= kLongFebruary && daysIn(current(), month - 1) < current().day)
            return false;
        typingText_ = next;
        return true;
    }
    case RFDateField::Day: {
        std::u16string next;
        if (place == 0) {
            if (ch > u'3') {
                next = {u'0', ch};
                extraStep_ = true;
            } else {
                next = {ch, second};
            }
        } else {
            next = {first, ch};
        }
        // Days below 29 fit in every month, so the text is not even parsed for them. Without a
        // readable date there is no month to check against, and the day passes.
        auto tooLarge = [&](const std::u16string& d) {
            const int day = (d[0] - u'0') * 10 + (d[1] - u'0');
            if (day < kLongFebruary)
                return false;
            const ShDateTime& value = current();
            return value.year != DT_NO_DATE && value.month < kMonths &&
                day > daysIn(value, value.month);
        };
        if (tooLarge(next)) {
            if (place == 1)
                return false;
            // When the first digit is typed, the old second digit may be what makes the day too
            // large. In April, 28 with 3 typed gives 38, which is retried as 30; in February 30
            // still fails and the key is refused.
            next[1] = u'0';
            if (tooLarge(next))
                return false;
        }
        typingText_ = next;
        return true;
    }
    case RFDateField::Year: {
        const FieldPlace& year = Place(RFDateField::Year);
        std::u16string next =
            text.substr(static_cast<size_t>(start), static_cast<size_t>(year.length));
        next.resize(static_cast<size_t>(year.length), u'0');
        next[static_cast<size_t>(place)] = ch;
        // The leap year check waits for the last digit, because the year is incomplete before
        // that. The date compared is the one shown before this key.
        if (place == year.length - 1 && current().year != DT_NO_DATE) {
            const ShDateTime& value = current();
            int n = 0;
            for (char16_t c : next)
                n = n * 10 + (isDigit(c) ? c - u'0' : 0);
            // Two-digit years split at 50: 49 means 2049 and 50 means 1950.
            const int full = year.length == 2 ? (n < kCenturySplit ? 2000 + n : kYearBase + n) : n;
            const bool leap = dtDaysInYear(full) == kLeapYearDays;
            const bool dayOfYear = Place(RFDateField::DayOfYear).length > 0;
            if (!leap && !dayOfYear && value.month == 1 && value.day == kLongFebruary)
                return false;
            // With a day-of-year field, the day that must not survive a change to a common year is
            // 366 rather than 29 February.
            if (!leap && dayOfYear &&
                dtDayOfYear(yearOf(value), value.month + 1, value.day) == kLeapYearDays)
                return false;
        }
        typingTarget_ = caret;
        typingText_ = std::u16string(1, ch);
        return true;
    }
    case RFDateField::DayOfYear: {
        const int most =
            current().year == DT_NO_DATE ? kLeapYearDays : dtDaysInYear(yearOf(current()));
        std::u16string next = text.substr(static_cast<size_t>(start), 3);
        next.resize(3, u'0');
        next[static_cast<size_t>(place)] = ch;
        auto count = [](const std::u16string& d) {
            return (d[0] - u'0') * 100 + (d[1] - u'0') * 10 + (d[2] - u'0');
        };
        if (count(next) > most) {
            if (place == 2)
                return false;
            // A digit too large for its place moves one place to the right. Over 045, typing 5
            // first makes 545, which exceeds the year and becomes 055; the extra step carries the
            // caret past the moved digit.
            next[static_cast<size_t>(place)] = u'0';
            next[static_cast<size_t>(place + 1)] = ch;
            extraStep_ = true;
            if (count(next) > most)
                return false;
        }
        typingText_ = next;
        return true;
    }
    case RFDateField::Hour: {
        std::u16string next;
        if (ampm_) {
            if (place == 0) {
                // On the 12-hour clock a first digit from 2 up can only be a single-digit hour, so
                // 7 gives 07. A 1 is refused when the second digit would push the hour past 12:
                // over 07 it would make 17.
                if (ch >= u'2') {
                    next = {u'0', ch};
                    extraStep_ = true;
                } else {
                    if (ch == u'1' && second > u'2')
                        return false;
                    next = {ch, second};
                }
            } else {
                if (first == u'1' && ch > u'2')
                    return false;
                next = {first, ch};
            }
        } else if (place == 0) {
            if (ch <= u'2') {
                // On the 24-hour clock a leading 2 allows only 0 to 3 behind it, so typing 2 over
                // 09 is refused instead of making 29.
                if (ch == u'2' && second > u'3')
                    return false;
                next = {ch, second};
            } else {
                next = {u'0', ch};
                extraStep_ = true;
            }
        } else {
            if (first == u'2' && ch > u'3')
                return false;
            next = {first, ch};
        }
        typingText_ = next;
        return true;
    }
    case RFDateField::Minute:
    case RFDateField::Second:
        if (place == 0) {
            if (ch <= u'5') {
                typingText_ = {ch, second};
            } else {
                // No minute or second starts with 6 or more, so 7 becomes 07 and both digits are
                // done.
                typingText_ = {u'0', ch};
                extraStep_ = true;
            }
        } else {
            typingText_ = {first, ch};
        }
        return true;
    case RFDateField::Fraction:
        typingTarget_ = caret;
        typingText_ = std::u16string(1, ch);
        return true;
    default:
        return false;
    }
}

// Clears a selection, asks FieldRule for the plan, writes it and moves the caret to the next input
// position. Refused keys beep. Each path returns 1, refusals included.
int RFDateTimeMask::OnChar(RFEditMask& object, WCHAR ch, LPARAM lParam)
{
    // The text is read into the part's own snapshot, whose room stays.
    object.ReadTextInto(snapshot_);
    int start = 0;
    int end = 0;
    object.GetSelection(start, end);
    const int length = static_cast<int>(snapshot_.size());
    // At the end of a full text there is nothing left to overwrite. With a designator the caret
    // may still stand there, as typing replaces the designator whole.
    if (length >= MaskLength() && start == length && !ampm_) {
        emBeep();
        return 1;
    }
    const bool last = start + 1 == MaskLength();
    if (start != end) {
        if (!ClearSelection(object, ch, lParam, 0)) {
            emBeep();
            return 1;
        }
        // Clearing rewrote the text and may have moved the caret, so both are read again before
        // the rule sees them.
        object.ReadTextInto(snapshot_);
        object.GetSelection(start, end);
    }
    if (!FieldRule(snapshot_, start, ch)) {
        emBeep();
        return 1;
    }
    const int caret = start;
    const int shown = static_cast<int>(snapshot_.size());
    object.DisableRedraw();
    // The designator's length depends on the locale, so it is replaced up to the end of the text.
    // Other fields are overwritten by exactly as many characters as the plan holds.
    const int replace = FieldAt(typingTarget_) == RFDateField::AmPm
        ? shown - typingTarget_
        : static_cast<int>(typingText_.size());
    object.SetSelection(typingTarget_, std::min(shown, typingTarget_ + replace));
    object.ReplaceSelection(typingText_);
    // StepsRight counts from the control's caret, so the caret must be back where the key was
    // typed before the moves below.
    object.SetSelection(caret, caret);
    object.EnableRedraw();
    if (FieldAt(caret) == RFDateField::AmPm)
        return 1;
    // A key typed on the last mask position hands over to the next field instead of moving the
    // caret.
    if (last && object.autoskip) {
        object.NotifyNextField();
        return 1;
    }
    object.MoveCaretRight(StepsRight(object));
    // Steps over the digit that the rule filled in by itself, as after 5 typed into a month.
    if (extraStep_)
        object.MoveCaretRight(StepsRight(object));
    return 1;
}

// Deleting does not shorten the text: the character under the caret is overwritten by a blank and
// the caret goes on to the next input position. On a literal only the caret moves.
int RFDateTimeMask::OnDeleteKey(RFEditMask& object, WPARAM wParam, LPARAM lParam)
{
    RFMaskTextState state(object);
    if (ClearSelectedForKey(object, wParam, lParam))
        return 1;
    if ((state.length >= MaskLength() && state.caret >= state.length) ||
        (ampm_ && state.caret >= Place(RFDateField::AmPm).position))
        return 1;
    if (IsInput(state.caret)) {
        // A month name is blanked with a space, digits with 0, matching the empty template of
        // FormatValue.
        const WCHAR blank = FieldAt(state.caret) == RFDateField::MonthName ? u' ' : u'0';
        state.ReplaceAtCaret(std::u16string(1, blank));
        state.MoveTo(state.caret - 1);
        state.MoveRight(StepsRight(object));
    } else {
        state.MoveRight(1);
    }
    return 1;
}

int RFDateTimeMask::OnBackspaceKey(RFEditMask& object, WPARAM wParam, LPARAM lParam)
{
    RFMaskTextState state(object);
    if (ClearSelectedForKey(object, wParam, lParam))
        return 1;
    if (state.caret <= object.home)
        return 1;
    // Right at the start of the designator backspace still works, since it then acts on the
    // character in front; only inside or behind the designator is it ignored.
    if (ampm_ && state.caret > Place(RFDateField::AmPm).position)
        return 1;
    if (IsInput(state.caret - 1)) {
        const WCHAR blank = FieldAt(state.caret - 1) == RFDateField::MonthName ? u' ' : u'0';
        state.ReplaceBefore(blank);
        state.MoveRight(1);
        state.MoveTo(state.caret - StepsLeft(object, 1));
    } else {
        state.MoveTo(state.caret - 1);
    }
    return 1;
}

int RFDateTimeMask::ClearSelection(RFEditMask& object, WPARAM, LPARAM, int)
{
    return ClearToTemplate(object);
}

// A click on a literal carries the caret right to the next input position. A selection made with
// the mouse, or a click in the designator, is left as it is.
void RFDateTimeMask::OnClick(RFEditMask& object, WPARAM, LPARAM)
{
    RFMaskTextState state(object);
    if (state.HasSelection() || IsInput(state.caret))
        return;
    if (ampm_ && state.caret >= Place(RFDateField::AmPm).position)
        return;
    state.MoveRight(StepsRight(object));
}

// Counts the positions back to the previous input position without moving the caret. In MM/DD/YYYY
// with the caret at 3 the slash at 2 is passed and the result is 2. At home it gives 0, or
// notifies the previous field when autoskip is on.
int RFDateTimeMask::StepsLeft(RFEditMask& object, int)
{
    int caret = 0;
    int end = 0;
    object.GetSelection(caret, end);
    if (caret <= object.home) {
        if (!object.autoskip)
            return 0;
        object.NotifyPreviousField();
    }
    for (int i = 1; i <= caret; ++i)
        if (IsInput(caret - i))
            return i;
    return caret + 1;
}

// The counterpart to the right: in MM/DD/YYYY, caret 1 gives 2, past the slash to the first day
// digit. At the end of a full text it gives 0 or, with autoskip, notifies the next field.
int RFDateTimeMask::StepsRight(RFEditMask& object)
{
    int caret = 0;
    int end = 0;
    object.GetSelection(caret, end);
    const int length = object.TextLength();
    if (length >= MaskLength() && caret >= length) {
        if (!object.autoskip)
            return 0;
        object.NotifyNextField();
    }
    const int after = length - caret;
    for (int i = 1; i <= after; ++i) {
        if (IsInput(caret + i))
            return i;
        // Inside the designator only the first position is input, so its other positions need this
        // stop of their own.
        if (ampm_ && caret + i >= Place(RFDateField::AmPm).position)
            return i;
    }
    return after + 1;
}

void RFDateTimeMask::SelectField(RFEditMask& object)
{
    int start = 0;
    int end = 0;
    object.GetSelection(start, end);
    const RFDateField field = FieldAt(start);
    if (field == RFDateField::None)
        return;
    const FieldPlace& place = Place(field);
    // The designator reaches to the end of the text, because its shown length may differ from that
    // of the mask.
    const int length =
        field == RFDateField::AmPm ? object.TextLength() - place.position : place.length;
    object.SetSelection(place.position, place.position + length);
}

// Steps the field under the caret by one, or a year by the increment. The field turns over within
// itself without carrying into its neighbours, and the result is then fitted into the range.
// Returning before finish leaves the control unchanged.
void RFDateTimeMask::StepField(
    RFEditMask& object, bool up, const std::u16string& range, int32_t increment)
{
    const RFMaskLocale& locale = emMaskLocale();
    RFMaskTextState state(object);
    RFMaskValue got = GetValue(object);
    // GetValue can return a value even for a blank template, for instance year 0 when dates are
    // not completed. The text is therefore tested too, so that stepping a blank field starts
    // afresh.
    ShDateTime value =
        std::holds_alternative<ShDateTime>(got) && !BlankFrom(state.text, object.home)
        ? std::get<ShDateTime>(got)
        : rfEmptyDateTime();
    if (!IsInput(state.caret) && FieldAt(state.caret) != RFDateField::AmPm)
        return;
    const RFDateField field = FieldAt(state.caret);
    if (field == RFDateField::AmPm) {
        // The whole designator is swapped, whatever its length.
        const int at = Place(RFDateField::AmPm).position;
        // Anything that does not start with the AM text counts as PM and turns into AM. The swap
        // happens before the range is read, so no limit applies to it.
        const bool am =
            std::u16string_view(state.text).substr(static_cast<size_t>(at)).starts_with(locale.am);
        object.SetSelection(at, state.length);
        object.ReplaceSelection(am ? locale.pm : locale.am);
        object.SetSelection(at, object.TextLength());
        object.SetModified();
        return;
    }
    std::optional<ShDateTime> low;
    std::optional<ShDateTime> high;
    const size_t tilde = range.find(u'~');
    // The range is written as low~high, and either side may be empty for an open end. Both are
    // read by the mask's own parser, so they follow its field order; without a tilde there are no
    // limits.
    if (tilde != std::u16string::npos) {
        const std::u16string left = range.substr(0, tilde);
        const std::u16string right = range.substr(tilde + 1);
        if (!left.empty())
            low = ParseDateText(left);
        if (!right.empty())
            high = ParseDateText(right);
        if (low && EmptyForKind(*low))
            low.reset();
        if (high && EmptyForKind(*high))
            high.reset();
        // Limits in the wrong order cancel each other and the field steps unbounded.
        if (low && high && Later(*low, *high))
            low.reset(), high.reset();
    }
    auto take = [&](const ShDateTime& bound) {
        // Copies only the half that the kind uses, so a time mask takes no date from a limit. The
        // year is capped at the field's maximum.
        if (kind_ != RF_MASK_TIME && bound.year != DT_NO_DATE) {
            value.year = std::min<int16_t>(bound.year, kYearFieldMax);
            value.month = bound.month;
            value.day = bound.day;
        }
        if (kind_ != RF_MASK_DATE && bound.hour != DT_NO_TIME) {
            value.hour = bound.hour;
            value.minute = bound.minute;
            value.second = bound.second;
            value.microseconds = bound.microseconds;
        }
    };
    const int caret = state.caret;
    // Writing the value sends the caret home through Show. The old caret is restored and its field
    // selected again, so that the next step acts on the same field.
    auto finish = [&] {
        SetFromValue(object, value);
        object.SetModified();
        object.SetSelection(caret, caret);
        SelectField(object);
    };
    // An empty field starts at the limit on the side the step comes from, low for up and high for
    // down, or at the present moment if that limit is not given. Nothing is added on this first
    // step.
    if (EmptyForKind(value)) {
        if (up && low)
            take(*low);
        else if (!up && high)
            take(*high);
        else
            dtNow(&value);
        // The current time fills both halves, so the one this kind does not use is taken out
        // again.
        if (kind_ == RF_MASK_DATE)
            value.hour = DT_NO_TIME;
        if (kind_ == RF_MASK_TIME)
            value.year = DT_NO_DATE;
        finish();
        return;
    }
    // A datetime with one half absent gets 1900 or hour 0, so that the arithmetic below does not
    // run on the no-value markers.
    if (value.year == DT_NO_DATE && kind_ != RF_MASK_TIME)
        value.year = 0;
    if (value.hour == DT_NO_TIME && kind_ != RF_MASK_DATE)
        value.hour = 0;
    const int step = up ? 1 : -1;
    bool wrapped = false;
    // True when the stepped value lies beyond the limit in the direction of the step; an absent
    // limit cannot be passed.
    auto passes = [&] { return up ? high && Later(value, *high) : low && Later(*low, value); };
    switch (field) {
    case RFDateField::Day: {
        int day = value.day + step;
        // The last day of a month goes up to day 1 of that same month, and day 1 goes down to its
        // last day.
        const int most = daysIn(value, value.month);
        if (day > most || day < 1) {
            day = up ? 1 : most;
            wrapped = true;
        }
        value.day = static_cast<uint8_t>(day);
        break;
    }
    case RFDateField::Month:
    case RFDateField::MonthName: {
        // Adding 12 keeps the remainder positive when January steps down: (0 + 12 - 1) % 12 is 11,
        // December.
        const int month = (value.month + kMonths + step) % kMonths;
        wrapped = up ? month == 0 : month == kMonths - 1;
        value.month = static_cast<uint8_t>(month);
        // The day stays within the new month.
        value.day = static_cast<uint8_t>(std::min<int>(value.day, daysIn(value, month)));
        break;
    }
    case RFDateField::DayOfYear: {
        const int year = yearOf(value);
        const int most = dtDaysInYear(year);
        int day = dtDayOfYear(year, value.month + 1, value.day) + step;
        if (day > most || day < 1) {
            day = up ? 1 : most;
            wrapped = true;
        }
        // Turns the day of the year back into month and day by taking off whole months. In 2023,
        // day 60 loses 31 and then 28, leaving 1 March.
        int month = 1;
        while (month < kMonths && day > dtDaysInMonth(year, month))
            day -= dtDaysInMonth(year, month++);
        value.month = static_cast<uint8_t>(month - 1);
        value.day = static_cast<uint8_t>(day);
        break;
    }
    case RFDateField::Hour:
        value.hour = static_cast<uint8_t>((value.hour + 24 + step) % 24);
        wrapped = up ? value.hour == 0 : value.hour == 23;
        break;
    case RFDateField::Minute:
        value.minute = static_cast<uint8_t>((value.minute + 60 + step) % 60);
        wrapped = up ? value.minute == 0 : value.minute == 59;
        break;
    case RFDateField::Second:
        value.second = static_cast<uint8_t>((value.second + 60 + step) % 60);
        wrapped = up ? value.second == 0 : value.second == 59;
        break;
    case RFDateField::Fraction: {
        // The step is one unit of the last digit shown: with three digits that is 1000
        // microseconds.
        const int unit = power10(kMicroDigits - Place(RFDateField::Fraction).length);
        long micro = static_cast<long>(value.microseconds) + step * unit;
        if (micro >= kMicroRange || micro < 0) {
            // Going below zero lands on 999999, so that all shown digits read 9 whatever the
            // width.
            micro = up ? 0 : kMicroRange - 1;
            wrapped = true;
        }
        value.microseconds = static_cast<uint32_t>(micro);
        break;
    }
    case RFDateField::Year: {
        const ShDateTime before = value;
        const int year = yearOf(value) + step * increment;
        value.year = static_cast<int16_t>(year - kYearBase);
        // 29 February becomes the 28th when the new year is not a leap year.
        value.day = static_cast<uint8_t>(std::min<int>(value.day, daysIn(value, value.month)));
        if (up) {
            // Past the upper limit the year goes round to the lower one. With no lower limit the
            // step is dropped and the display stays.
            if (high && Later(value, *high)) {
                if (!low) {
                    value = before;
                    return;
                }
                take(*low);
            } else if (!high && year >= kLastSteppedYear) {
                // Without an upper limit, a step that would reach 3000 or beyond is ignored.
                return;
            }
        } else {
            if (low && Later(*low, value)) {
                if (!high) {
                    value = before;
                    return;
                }
                take(*high);
            } else if (!low && year < kFirstSteppedYear) {
                return;
            }
        }
        finish();
        return;
    }
    default:
        return;
    }
    const bool dateField = field == RFDateField::Day || field == RFDateField::Month ||
        field == RFDateField::MonthName || field == RFDateField::DayOfYear;
    if (dateField) {
        // A step past the limit first turns the field over, and the checks below then pull it into
        // the range. For 10 to 20 March, the 20th going up makes 21, then 1, which is before the
        // low limit and so becomes the 10th.
        if (!wrapped && passes()) {
            // Wrap the field to its other end instead.
            if (field == RFDateField::Day)
                value.day = static_cast<uint8_t>(up ? 1 : daysIn(value, value.month));
            else if (field == RFDateField::DayOfYear) {
                value.month = static_cast<uint8_t>(up ? 0 : kMonths - 1);
                value.day = static_cast<uint8_t>(up ? 1 : daysIn(value, value.month));
            } else {
                value.month = static_cast<uint8_t>(up ? 0 : kMonths - 1);
                value.day =
                    static_cast<uint8_t>(std::min<int>(value.day, daysIn(value, value.month)));
            }
        }
        // Only the opposite limit matters here: turning over downwards can land above the high
        // one, upwards below the low one.
        if (!up && high && Later(value, *high))
            take(*high);
        if (up && low && Later(*low, value))
            take(*low);
    } else {
        // A time field that passes a limit goes straight to the opposite one, if given. With 08:00
        // to 17:00, stepping the hour up from 17:00 gives 18:00 and so 08:00.
        if (passes()) {
            if (up && low)
                take(*low);
            else if (!up && high)
                take(*high);
        } else if (wrapped) {
            // Turning over, as from 23 to 0, can land outside the opposite limit without passing
            // the near one.
            if (!up && high && Later(value, *high))
                take(*high);
            if (up && low && Later(*low, value))
                take(*low);
        }
    }
    finish();
}

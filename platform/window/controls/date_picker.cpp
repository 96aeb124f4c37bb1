// The date picker ("SysDateTimePick32") and its month calendar
// ("SysMonthCal32"): the picker shows its date and opens the calendar in a
// popup below itself; the calendar moves its day with the keys and takes a
// date with Enter or a click, and the picker passes the pick to its parent.

#include <cstdio>
#include <string>

#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/controls.h"
#include "platform/window/controls/control_call.h"
#include "platform/window/controls/control_paint.h"
#include "platform/window/controls/control_procs.h"
#include "platform/window/input.h"

namespace vx::window {
namespace {

constexpr int kDaysPerWeek = 7;
constexpr int kWeekRows = 6;
constexpr int kCalendarRows = kWeekRows + 2;  // title, weekday names, weeks
// The outer size of the popup. Before the border is taken off, it gives cells of 210 / 7 = 30 by
// 160 / 8 = 20 pixels.
constexpr int kCalendarWidth = 210;
constexpr int kCalendarHeight = 160;
constexpr int kMonths = 12;
// The range validDate accepts starts at 1601, the first year a FILETIME can hold.
constexpr WORD kFirstYear = 1601;
constexpr WORD kLastYear = 9999;
const char16_t* const kMonthNames[] = {u"January", u"February", u"March", u"April", u"May", u"June",
    u"July", u"August", u"September", u"October", u"November", u"December"};
// Starts at Sunday, so the index agrees with what dayOfWeek answers.
const char16_t* const kDayLetters[] = {u"S", u"M", u"T", u"W", u"T", u"F", u"S"};

// 2024 and 2000 are leap years, 1900 is not.
bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table.
int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : days[month - 1];
}

// 0 for Sunday.
int dayOfWeek(int year, int month, int day)
{
    // One shift for each month, to be added to the day. For 1 March 2024 the sum is 2024 + 506 -
    // 20 + 5 + 2 + 1 = 2518, and 2518 % 7 = 5, a Friday.
    static constexpr int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as the end of the year before, so that a leap day is the last day
    // of the counted year and shifts only the dates after it.
    if (month < 3)
        --year;
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % kDaysPerWeek;
}

// The month is checked before daysInMonth is called with it; the order of the tests keeps the
// table lookup in range.
bool validDate(const SYSTEMTIME& t)
{
    return t.wYear >= kFirstYear && t.wYear <= kLastYear && t.wMonth >= 1 && t.wMonth <= kMonths &&
        t.wDay >= 1 && t.wDay <= daysInMonth(t.wYear, t.wMonth);
}

// Moves a date by whole days (within one month either side) or months.
void addDays(SYSTEMTIME& t, int days)
{
    // Worked out in an int because wDay is unsigned and could not go below zero. 3 March 2024 less
    // 7 days gives -4; the loop steps back to February and adds its 29 days, which makes 25
    // February.
    int day = t.wDay + days;
    while (day < 1) {
        if (--t.wMonth < 1) {
            t.wMonth = kMonths;
            --t.wYear;
        }
        day += daysInMonth(t.wYear, t.wMonth);
    }
    while (day > daysInMonth(t.wYear, t.wMonth)) {
        // The length of the month being left is taken off before the month moves on.
        day -= daysInMonth(t.wYear, t.wMonth);
        if (++t.wMonth > kMonths) {
            t.wMonth = 1;
            ++t.wYear;
        }
    }
    t.wDay = static_cast<WORD>(day);
    // The weekday is a field of its own that goes out with the notifications, so each move has to
    // work it out again.
    t.wDayOfWeek = static_cast<WORD>(dayOfWeek(t.wYear, t.wMonth, t.wDay));
}

void addMonths(SYSTEMTIME& t, int months)
{
    // Counts in months from year 0, so that a step over New Year needs no special case: January
    // 2024 less one is 24288 - 1 = 24287, which divides back into year 2023 and month 11 + 1 = 12.
    int index = t.wYear * kMonths + (t.wMonth - 1) + months;
    t.wYear = static_cast<WORD>(index / kMonths);
    t.wMonth = static_cast<WORD>(index % kMonths + 1);
    // A day the new month lacks becomes its last day: 31 March 2024 less one month is 29 February.
    // Stepping forward again gives 29 March, as the old day is not remembered.
    if (t.wDay > daysInMonth(t.wYear, t.wMonth))
        t.wDay = static_cast<WORD>(daysInMonth(t.wYear, t.wMonth));
    t.wDayOfWeek = static_cast<WORD>(dayOfWeek(t.wYear, t.wMonth, t.wDay));
}

SYSTEMTIME today()
{
    // The time of day comes along with the date.
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return t;
}

// The month calendar's colours, each the system's until it is set.
struct CalendarColours {
    COLORREF colours[MCSC_COUNT] = {};
    // Needed beside the colours because 0 is a real colour, black, and cannot mean "not set".
    bool coloured[MCSC_COUNT] = {};

    // MCM_SETCOLOR and DTM_SETMCCOLOR: the previous colour, -1 for an index
    // out of range.
    LRESULT set(WPARAM index, LPARAM colour)
    {
        if (index >= static_cast<WPARAM>(MCSC_COUNT))
            return static_cast<LRESULT>(-1);
        // For an index that was not set before, this is 0 and not the system colour in use.
        const LRESULT previous = colours[index];
        colours[index] = static_cast<COLORREF>(colour);
        coloured[index] = true;
        return previous;
    }
    LRESULT get(WPARAM index) const
    {
        return index < static_cast<WPARAM>(MCSC_COUNT) ? colours[index] : -1;
    }
    // The index is not checked here, so it must be one of the MCSC_ constants. The fallback is
    // read at each call, so it follows a change of the system colours.
    COLORREF of(int index, int fallback) const
    {
        return coloured[index] ? colours[index] : GetSysColor(fallback);
    }
};

// The calendar's position is its selected day, and the month shown is the one that day lies in.
// wMonth must stay within 1 to 12, because painting looks the month name up with it.
struct MonthCalendarState : ControlState {
    HWND picker = nullptr;  // the picker that opened it, told of picks
    SYSTEMTIME selected = today();
    CalendarColours colours;
};

// The picker's date and, while it is open, its calendar window. Without a value the old date stays
// in `value` but is not shown. The colours are kept here because the calendar window, with its own
// copy, is destroyed at each close.
struct DatePickerState : ControlState {
    SYSTEMTIME value = today();
    bool hasValue = true;
    CalendarColours colours;
    // Null while the calendar is closed; opening and closing both test it.
    HWND calendar = nullptr;
};

COLORREF colourOf(const MonthCalendarState& s, int index, int fallback)
{
    return s.colours.of(index, fallback);
}

// Row 0 is the title, row 1 the weekday letters and rows 2 to 7 the weeks. Painting and clicking
// both use this, so a click finds the day drawn there. The division drops the remainder: a width
// of 208 gives 29-pixel columns and leaves 5 pixels at the right without a cell.
RECT cellRect(const RECT& client, int row, int column)
{
    const int w = (client.right - client.left) / kDaysPerWeek;
    const int h = (client.bottom - client.top) / kCalendarRows;
    return RECT{client.left + column * w, client.top + row * h, client.left + (column + 1) * w,
        client.top + (row + 1) * h};
}

// Takes a colour value where fillColor takes a system colour index, since a calendar colour may be
// one the program has set.
void fillRect(HDC dc, const RECT& r, COLORREF colour)
{
    vx::gdi::GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    FillRect(dc, &r, brush.get());
}

void paintCalendar(HWND hwnd, const MonthCalendarState& s)
{
    PaintScope paint(hwnd);
    if (!paint)
        return;
    HDC dc = paint.dc();
    paint.selectFont(s.font);
    const RECT& client = paint.client();
    // The whole client area is filled here because WM_ERASEBKGND is answered without painting
    // anything.
    fillRect(dc, client, colourOf(s, MCSC_MONTHBK, COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    // The title runs to the client's right edge and not to the last column's, so no strip of the
    // month background is left beside it.
    RECT title{client.left, client.top, client.right, cellRect(client, 0, 0).bottom};
    fillRect(dc, title, colourOf(s, MCSC_TITLEBK, COLOR_ACTIVECAPTION));
    SetTextColor(dc, colourOf(s, MCSC_TITLETEXT, COLOR_CAPTIONTEXT));
    const std::string year = std::to_string(s.selected.wYear);
    const std::u16string heading = std::u16string(kMonthNames[s.selected.wMonth - 1]) + u" " +
        std::u16string(year.begin(), year.end());
    DrawTextW(dc, heading.c_str(), static_cast<int>(heading.size()), &title,
        DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, colourOf(s, MCSC_TEXT, COLOR_WINDOWTEXT));
    for (int d = 0; d < kDaysPerWeek; ++d) {
        RECT r = cellRect(client, 1, d);
        DrawTextW(dc, kDayLetters[d], 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // The column of the 1st, and so the number of empty cells before it.
    const int first = dayOfWeek(s.selected.wYear, s.selected.wMonth, 1);
    const int days = daysInMonth(s.selected.wYear, s.selected.wMonth);
    for (int day = 1; day <= days; ++day) {
        // March 2024 starts on a Friday, so first is 5: day 1 takes slot 5, row 2, column 5, and
        // day 31 takes slot 35, row 7, column 0. The highest slot possible is 6 + 30 = 36, within
        // the 42 cells of six weeks.
        const int slot = first + day - 1;
        RECT r = cellRect(client, 2 + slot / kDaysPerWeek, slot % kDaysPerWeek);
        const bool chosen = day == s.selected.wDay;
        if (chosen)
            fillRect(dc, r, GetSysColor(COLOR_HIGHLIGHT));
        // Set again for each day, so the highlight colour does not carry over to the day after the
        // chosen one.
        SetTextColor(dc,
            chosen ? GetSysColor(COLOR_HIGHLIGHTTEXT) : colourOf(s, MCSC_TEXT, COLOR_WINDOWTEXT));
        const std::string number = std::to_string(day);
        const std::u16string text(number.begin(), number.end());
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

// The calendar tells the picker that opened it of a pick, or of Escape
// with WM_CANCELMODE.
void notifyPick(HWND hwnd, const MonthCalendarState& s, const SYSTEMTIME& date)
{
    // The note can live on the stack because SendMessageW returns after the picker has handled it.
    // A calendar created without a picker tells no one.
    NMSELCHANGE note{};
    note.nmhdr.hwndFrom = hwnd;
    note.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    // The picker compares hwndFrom with its open calendar and looks for this code, so both must be
    // filled in.
    note.nmhdr.code = MCN_SELECT;
    note.stSelStart = note.stSelEnd = date;
    if (s.picker)
        SendMessageW(s.picker, WM_NOTIFY, note.nmhdr.idFrom, reinterpret_cast<LPARAM>(&note));
}

// The moving keys change only the calendar's own day and fall through to the repaint; the picker's
// value stays as it was until Enter. Enter and Escape return early, because the picker may have
// destroyed this window by the time SendMessageW comes back.
LRESULT calendarKey(HWND hwnd, MonthCalendarState& s, WPARAM key)
{
    switch (key) {
    case VK_LEFT:
        addDays(s.selected, -1);
        break;
    case VK_RIGHT:
        addDays(s.selected, 1);
        break;
    case VK_UP:
        addDays(s.selected, -kDaysPerWeek);
        break;
    case VK_DOWN:
        addDays(s.selected, kDaysPerWeek);
        break;
    case VK_PRIOR:
        addMonths(s.selected, -1);
        break;
    case VK_NEXT:
        addMonths(s.selected, 1);
        break;
    case VK_RETURN:
        notifyPick(hwnd, s, s.selected);
        return 0;
    case VK_ESCAPE:
        if (s.picker)
            SendMessageW(s.picker, WM_CANCELMODE, 0, 0);
        return 0;
    default:
        return 0;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT calendarClick(HWND hwnd, MonthCalendarState& s, LPARAM lParam)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    // The casts to short keep the sign of a coordinate, which LOWORD and HIWORD drop.
    const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const int first = dayOfWeek(s.selected.wYear, s.selected.wMonth, 1);
    const int days = daysInMonth(s.selected.wYear, s.selected.wMonth);
    // Tries the cells of the month's days as paintCalendar lays them out. A click on the title,
    // the letters or an empty cell matches none and changes nothing.
    for (int day = 1; day <= days; ++day) {
        const int slot = first + day - 1;
        const RECT r = cellRect(client, 2 + slot / kDaysPerWeek, slot % kDaysPerWeek);
        if (PtInRect(&r, p)) {
            s.selected.wDay = static_cast<WORD>(day);
            s.selected.wDayOfWeek =
                static_cast<WORD>(dayOfWeek(s.selected.wYear, s.selected.wMonth, s.selected.wDay));
            // Must come before the notification, as the picker answers a pick by destroying this
            // window.
            InvalidateRect(hwnd, nullptr, TRUE);
            notifyPick(hwnd, s, s.selected);
            break;
        }
    }
    return 0;
}

// The parent runs inside this call and may send messages back to the picker, so the state has to
// be consistent before it is made.
void sendDateNote(HWND picker, UINT code, const DatePickerState& s)
{
    HWND parent = GetParent(picker);
    if (!parent)
        return;
    NMDATETIMECHANGE note{};
    note.nmhdr.hwndFrom = picker;
    note.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(picker));
    note.nmhdr.code = code;
    // GDT_NONE tells the parent that there is no date; `st` still carries the old one.
    note.dwFlags = s.hasValue ? GDT_VALID : GDT_NONE;
    note.st = s.value;
    SendMessageW(parent, WM_NOTIFY, note.nmhdr.idFrom, reinterpret_cast<LPARAM>(&note));
}

void closeCalendar(HWND picker, DatePickerState& s)
{
    if (!s.calendar)
        return;
    // The field is cleared before the window goes, so a nested call returns at the test above, and
    // a parent that asks for the calendar during DTN_CLOSEUP gets null.
    HWND calendar = s.calendar;
    s.calendar = nullptr;
    DestroyWindow(calendar);
    sendDateNote(picker, DTN_CLOSEUP, s);
}

LRESULT openCalendar(HWND picker, DatePickerState& s)
{
    if (s.calendar)
        return 0;
    RECT below{};
    // Screen coordinates, as a popup is placed by them.
    GetWindowRect(picker, &below);
    // The picker is passed twice: as the owner of the popup, and as the creation parameter from
    // which the calendar's state learns whom to tell of picks.
    const HWND calendar =
        CreateWindowExW(0, u"SysMonthCal32", u"", WS_POPUP | WS_BORDER, below.left, below.bottom,
            kCalendarWidth, kCalendarHeight, picker, nullptr, nullptr, picker);
    if (!calendar)
        return 1;
    // Stored before any message goes out, so DTM_GETMONTHCAL already finds the calendar while the
    // parent handles DTN_DROPDOWN.
    s.calendar = calendar;
    SYSTEMTIME start = s.value;
    if (!s.hasValue || !validDate(start))
        start = today();
    SendMessageW(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&start));
    // Only colours that were set are passed on; the others stay unset in the calendar and follow
    // the system.
    for (int i = 0; i < MCSC_COUNT; ++i)
        if (s.colours.coloured[i])
            SendMessageW(calendar, MCM_SETCOLOR, static_cast<WPARAM>(i),
                static_cast<LPARAM>(s.colours.colours[i]));
    sendDateNote(picker, DTN_DROPDOWN, s);
    // The parent may have closed the calendar while it handled DTN_DROPDOWN. SW_SHOWNA shows the
    // popup without activating it.
    if (s.calendar)
        ShowWindow(calendar, SW_SHOWNA);
    return 0;
}

void paintPicker(HWND hwnd, const DatePickerState& s)
{
    PaintScope paint(hwnd);
    if (!paint)
        return;
    HDC dc = paint.dc();
    paint.selectFont(s.font);
    RECT client = paint.client();
    fillRect(dc, client, GetSysColor(COLOR_WINDOW));
    if (!s.hasValue)
        return;
    // Three 16-bit numbers and two slashes take at most 17 characters, so the text is not cut.
    char text[32];
    std::snprintf(text, sizeof text, "%u/%u/%u", s.value.wMonth, s.value.wDay, s.value.wYear);
    const std::u16string shown(text, text + std::char_traits<char>::length(text));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(
        dc, shown.c_str(), static_cast<int>(shown.size()), &client, DT_VCENTER | DT_SINGLELINE);
}

}  // namespace

LRESULT monthCalendarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto [w, s, result] = openControlCall<MonthCalendarState>(
        hwnd, msg, wParam, lParam, [](Window&, const CREATESTRUCTW* cs) {
            // The creation parameter is the picker when openCalendar makes the window. It is cast
            // without a check, so other creators must pass a window handle or null.
            auto state = std::make_shared<MonthCalendarState>();
            state->picker = cs ? static_cast<HWND>(cs->lpCreateParams) : nullptr;
            return state;
        });
    if (!s)
        return result;
    switch (msg) {
    case MCM_GETCURSEL:
        if (lParam)
            *reinterpret_cast<SYSTEMTIME*>(lParam) = s->selected;
        return TRUE;
    case MCM_SETCURSEL: {
        const auto* date = reinterpret_cast<const SYSTEMTIME*>(lParam);
        if (!date || !validDate(*date))
            return FALSE;
        s->selected = *date;
        // The weekday is worked out from the date, whatever the caller put in that field.
        s->selected.wDayOfWeek =
            static_cast<WORD>(dayOfWeek(date->wYear, date->wMonth, date->wDay));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case MCM_SETCOLOR: {
        const LRESULT previous = s->colours.set(wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return previous;
    }
    case MCM_GETCOLOR:
        return s->colours.get(wParam);
    case WM_GETDLGCODE:
        // Without this answer a dialog would take the arrow keys to move the focus between its
        // controls.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        return calendarKey(hwnd, *s, wParam);
    case WM_LBUTTONDOWN:
        return calendarClick(hwnd, *s, lParam);
    case WM_PAINT:
        paintCalendar(hwnd, *s);
        return 0;
    case WM_ERASEBKGND:
        // Says the background is done; paintCalendar fills the client area itself, which avoids a
        // flash between the two.
        return 1;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

LRESULT datePickerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto [w, s, result] = openControlCall<DatePickerState>(hwnd, msg, wParam, lParam);
    if (!s)
        return result;
    switch (msg) {
    case DTM_GETSYSTEMTIME:
        // The caller's structure is left untouched when there is no date.
        if (!s->hasValue)
            return GDT_NONE;
        if (lParam)
            *reinterpret_cast<SYSTEMTIME*>(lParam) = s->value;
        return GDT_VALID;
    case DTM_SETSYSTEMTIME: {
        if (wParam == GDT_NONE) {
            s->hasValue = false;
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        const auto* date = reinterpret_cast<const SYSTEMTIME*>(lParam);
        if (wParam != GDT_VALID || !date || !validDate(*date))
            return FALSE;
        s->value = *date;
        s->hasValue = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case DTM_SETMCCOLOR: {
        const LRESULT previous = s->colours.set(wParam, lParam);
        // An open calendar has its own copy of the colours and must be told. An index out of
        // range, answered with -1, is not passed on.
        if (s->calendar && previous != -1)
            SendMessageW(s->calendar, MCM_SETCOLOR, wParam, lParam);
        return previous;
    }
    case DTM_GETMCCOLOR:
        return s->colours.get(wParam);
    case DTM_GETMONTHCAL:
        return reinterpret_cast<LRESULT>(s->calendar);
    case WM_KEYDOWN:
        if (wParam == VK_F4 || (wParam == VK_DOWN && (GetKeyState(VK_MENU) & 0x8000)))
            return openCalendar(hwnd, *s);
        if (wParam == VK_ESCAPE)
            closeCalendar(hwnd, *s);
        return 0;
    case WM_LBUTTONDOWN:
        return openCalendar(hwnd, *s);
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Only a pick from the calendar this picker has open is taken.
        if (!header || header->code != MCN_SELECT || header->hwndFrom != s->calendar)
            return 0;
        const SYSTEMTIME& picked = reinterpret_cast<const NMSELCHANGE*>(lParam)->stSelStart;
        // Copied field by field so that the value keeps its time of day; the calendar's time means
        // nothing here.
        s->value.wYear = picked.wYear;
        s->value.wMonth = picked.wMonth;
        s->value.wDay = picked.wDay;
        s->value.wDayOfWeek = picked.wDayOfWeek;
        s->hasValue = true;
        // The parent hears of the new date first and of the close after it, and the value is
        // complete before either note.
        sendDateNote(hwnd, DTN_DATETIMECHANGE, *s);
        closeCalendar(hwnd, *s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_CANCELMODE:
        closeCalendar(hwnd, *s);
        return 0;
    case WM_DESTROY:
        // Here the calendar goes without a DTN_CLOSEUP, unlike in closeCalendar.
        if (s->calendar) {
            HWND calendar = s->calendar;
            s->calendar = nullptr;
            DestroyWindow(calendar);
        }
        return 0;
    case WM_PAINT:
        paintPicker(hwnd, *s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

}  // namespace vx::window

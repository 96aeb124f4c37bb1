/*
 * Opens a month calendar below a date mask and writes the picked date back into it. Two subclassed
 * STATIC windows carry this: the button starts the drop-down, and the hidden host receives the
 * picker's notifications; both find their object through a window property. A drop-down loads the
 * mask's value, a date change updates only value_, and the mask is written once, when the calendar
 * closes. Create has to make the windows and SetRect place them before DropDown is of use, and the
 * window procedures must come off again before the object goes.
 */
#include "engine/edit_mask/mask_calendar.h"

#include <algorithm>

#include "engine/edit_mask/button_drawing.h"
#include "engine/edit_mask/date_time_mask.h"
#include "engine/edit_mask/edit_mask.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/controls.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"

namespace {

constexpr const WCHAR* kBuddyProperty = u"BuddyThis";
constexpr int kYearBase = 1900;
constexpr int kNoValueYear = 1900;
constexpr LPARAM kF4KeyData = 0x40000001;
// The picker's colours, in the order the object keeps them.
constexpr int kPickerColour[RF_CALENDAR_COLOUR_COUNT] = {
    MCSC_TEXT, MCSC_TITLETEXT, MCSC_TRAILINGTEXT, MCSC_MONTHBK, MCSC_TITLEBK};

// Null once Unsubclass has removed the property; both window procedures then fall back to
// DefWindowProcW.
RFMaskCalendar* calendarOf(HWND hwnd)
{
    return static_cast<RFMaskCalendar*>(GetPropW(hwnd, kBuddyProperty));
}

// ShDateTime counts years from 1900 and months from 0, SYSTEMTIME does neither: year 124, month 2,
// day 5 becomes 5 March 2024. The time of day stays zero, as only the date is handed over.
SYSTEMTIME systemDate(const ShDateTime& v)
{
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(v.year + kYearBase);
    t.wMonth = static_cast<WORD>(v.month + 1);
    t.wDay = v.day;
    return t;
}

}  // namespace

RFMaskCalendar::~RFMaskCalendar() { Destroy(); }

// A second call is refused while button_ is set. When only the host fails, the button stays, but
// DropDown refuses to open because it needs both windows.
int RFMaskCalendar::Create(HWND parent, DWORD style, DWORD exStyle)
{
    if (!object_ || button_)
        return 0;
    if (!parent)
        return 1;  // a window-less mask has no windows
    if (!IsWindow(parent))
        return 0;
    button_ = CreateWindowExW(
        exStyle, u"STATIC", u"", style, 0, 0, 0, 0, parent, nullptr, nullptr, nullptr);
    if (!button_)
        return 0;
    // The property goes on before the procedure, so that the first message ButtonProc gets already
    // finds its object; the host below follows the same order.
    SetPropW(button_, kBuddyProperty, this);
    buttonProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(button_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ButtonProc)));
    host_ =
        CreateWindowExW(0, u"STATIC", u"", WS_CHILD, 0, 0, 0, 0, parent, nullptr, nullptr, nullptr);
    if (!host_)
        return 0;
    escaped_ = false;
    SetPropW(host_, kBuddyProperty, this);
    hostProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(host_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HostProc)));
    return 1;
}

// A null saved procedure marks a window as no longer subclassed, so a repeated call does nothing
// and Destroy may run again from the destructor.
void RFMaskCalendar::Unsubclass(HWND& window, WNDPROC& saved)
{
    if (window && IsWindow(window) && saved) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(saved));
        RemovePropW(window, kBuddyProperty);
    }
    saved = nullptr;
}

// The button window itself stays, as a plain STATIC child of the control. The host is unsubclassed
// before it is destroyed, so HostProc does not see that WM_DESTROY.
void RFMaskCalendar::Destroy()
{
    Unsubclass(button_, buttonProc_);
    if (picker_ && IsWindow(picker_))
        DestroyWindow(picker_);
    picker_ = nullptr;
    if (host_ && IsWindow(host_)) {
        Unsubclass(host_, hostProc_);
        DestroyWindow(host_);
    }
    host_ = nullptr;
}

void RFMaskCalendar::Detach()
{
    Unsubclass(button_, buttonProc_);
    object_ = nullptr;
}

void RFMaskCalendar::SetRect(const RECT& rect)
{
    if (button_)
        MoveWindow(
            button_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    if (host_ && object_ && object_->window) {
        RECT client{};
        GetClientRect(object_->window, &client);
        // The host gets the control's width and no height. DropDown sizes the picker from it, so
        // the calendar opens along the control's lower edge.
        MoveWindow(host_, client.left, client.bottom, client.right - client.left, 0, TRUE);
    }
}

int RFMaskCalendar::DropDown()
{
    if (!object_ || !button_ || !host_)
        return 0;
    // The picker is made anew for each drop-down, which is how a changed alignment or colour takes
    // effect.
    if (picker_ && IsWindow(picker_))
        DestroyWindow(picker_);
    RECT client{};
    GetClientRect(host_, &client);
    const DWORD style = WS_CHILD | (object_->calendarRightAlign ? DTS_RIGHTALIGN : 0);
    picker_ = CreateWindowExW(0, u"SysDateTimePick32", u"", style, 0, 0, client.right,
        client.bottom, host_, nullptr, nullptr, nullptr);
    if (!picker_)
        return 0;
    for (int i = 0; i < RF_CALENDAR_COLOUR_COUNT; ++i)
        SendMessageW(picker_, DTM_SETMCCOLOR, static_cast<WPARAM>(kPickerColour[i]),
            static_cast<LPARAM>(object_->calendarColours[i]));
    // Set before the key is sent, because DTN_DROPDOWN can reach OnNotify inside that call; a pick
    // left from an earlier drop-down must not count for this one.
    dropped_ = true;
    changed_ = false;
    // The calendar is opened by sending the picker an F4 key; a zero answer means the key was
    // handled and counts as success.
    if (SendMessageW(picker_, WM_KEYDOWN, VK_F4, kF4KeyData) == 0)
        return 1;
    dropped_ = false;
    InvalidateRect(button_, nullptr, TRUE);
    return 0;
}

void RFMaskCalendar::DropDownFromKey(RFEditMask& object)
{
    if (!rfMaskIsDateKind(object.kind) || !object.part)
        return;
    const RFMaskValue got = object.part->GetValue(object);
    ShDateTime value{};
    if (const ShDateTime* v = std::get_if<ShDateTime>(&got)) {
        value = *v;
        noValue_ = false;
    } else {
        // An empty mask hands over 1 January 1900. noValue_ records that this date was not in the
        // mask, so that picking that very day still counts as a change.
        dtSet(&value, kNoValueYear, 1, 1, 0, 0, 0, 0);
        noValue_ = true;
    }
    SetValue(value);
    // The picker is made anew by the drop-down, which is then given the date.
    if (!DropDown())
        return;
    const SYSTEMTIME date = systemDate(value);
    SendMessageW(picker_, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date));
}

void RFMaskCalendar::KeyStep(RFEditMask& object, bool up)
{
    if (auto* part = dynamic_cast<RFDateTimeMask*>(object.part.get()))
        part->StepField(object, up, std::u16string(), 1);
}

LRESULT RFMaskCalendar::OnNotify(const NMHDR& header, LPARAM lParam)
{
    if (!object_ || !object_->part)
        return 0;
    RFMaskPart& part = *object_->part;
    switch (header.code) {
    case DTN_DROPDOWN: {
        HWND month = reinterpret_cast<HWND>(SendMessageW(picker_, DTM_GETMONTHCAL, 0, 0));
        // With the focus on the month calendar, the arrow keys and Esc go to it and not to the
        // control.
        if (month)
            SetFocus(month);
        // The value is read here too, because a click on the button calls DropDown without handing
        // over a date.
        const RFMaskValue got = part.GetValue(*object_);
        if (const ShDateTime* v = std::get_if<ShDateTime>(&got)) {
            SetValue(*v);
            noValue_ = false;
            const SYSTEMTIME date = systemDate(*v);
            if (month)
                SendMessageW(month, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&date));
        } else {
            noValue_ = true;
        }
        return 0;
    }
    case DTN_DATETIMECHANGE: {
        const auto& change = *reinterpret_cast<const NMDATETIMECHANGE*>(lParam);
        // A read-only mask can still show the calendar, but changed_ stays false and the close
        // writes nothing.
        if (change.dwFlags != GDT_VALID || object_->readOnly)
            return 0;
        // A date change that comes while Esc is down is a cancel. Keeping it in escaped_ makes
        // DTN_CLOSEUP discard picks made earlier in the same drop-down, although changed_ is
        // already set.
        escaped_ = (GetKeyState(VK_ESCAPE) & 0x8000) != 0;
        if (escaped_)
            return 0;
        ShDateTime picked = value_;
        picked.year = static_cast<int16_t>(change.st.wYear - kYearBase);
        picked.month = static_cast<uint8_t>(change.st.wMonth - 1);
        picked.day = static_cast<uint8_t>(change.st.wDay);
        // When the mask was empty, the time starts at midnight and whichever day is reported
        // counts as a pick. Otherwise the day already held in value_ is no change.
        if (noValue_) {
            picked.hour = picked.minute = picked.second = 0;
            picked.microseconds = 0;
        } else if (picked.year == value_.year && picked.month == value_.month &&
            picked.day == value_.day) {
            return 0;
        }
        value_ = picked;
        changed_ = true;
        return 0;
    }
    case DTN_CLOSEUP:
        if (changed_ && !escaped_) {
            // The time of day comes from the mask at the close, not from the picker: 5 March 14:30
            // with the 20th picked becomes 20 March 14:30. A pure date mask gets DT_NO_TIME below.
            const RFMaskValue got = part.GetValue(*object_);
            if (const ShDateTime* v = std::get_if<ShDateTime>(&got)) {
                if (v->hour != DT_NO_TIME) {
                    value_.hour = v->hour;
                    value_.minute = v->minute;
                    value_.second = v->second;
                    value_.microseconds = v->microseconds;
                }
            }
            if (object_->kind == RF_MASK_DATE)
                value_.hour = DT_NO_TIME;
            part.SetFromValue(*object_, value_);
            object_->SetModified();
            object_->Notify(RF_NOTIFY_CALENDAR_PICK);
            object_->NotifyChange();
        }
        dropped_ = false;
        changed_ = false;
        if (object_->window)
            SetFocus(object_->window);
        if (button_)
            InvalidateRect(button_, nullptr, TRUE);
        return 0;
    default:
        return 0;
    }
}

LRESULT CALLBACK RFMaskCalendar::HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    RFMaskCalendar* self = calendarOf(hwnd);
    if (!self)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    WNDPROC saved = self->hostProc_;
    switch (msg) {
    case WM_DESTROY:
        // The picker is a child of the host and goes with it, so both handles are dropped. The
        // saved procedure was read above, since Unsubclass clears hostProc_.
        self->Unsubclass(self->host_, self->hostProc_);
        self->host_ = nullptr;
        self->picker_ = nullptr;
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->hwndFrom == self->picker_)
            return self->OnNotify(*header, lParam);
        break;
    }
    default:
        break;
    }
    return saved ? CallWindowProcW(saved, hwnd, msg, wParam, lParam)
                 : DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK RFMaskCalendar::ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    RFMaskCalendar* self = calendarOf(hwnd);
    if (!self)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_DESTROY: {
        // Destroy clears buttonProc_, so the procedure is kept here to pass WM_DESTROY on.
        WNDPROC saved = self->buttonProc_;
        if (self->object_)
            self->Destroy();
        self->button_ = nullptr;
        return saved ? CallWindowProcW(saved, hwnd, msg, wParam, lParam) : 0;
    }
    case WM_SETREDRAW:
        if (wParam)
            ShowWindow(hwnd, SW_HIDE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(hwnd, &ps);
        if (self->object_ && rfMaskIsDateKind(self->object_->kind))
            self->DrawButton(dc, nullptr, true);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        self->DropDown();
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// Without a given rectangle the button's own client area is drawn. The pressed look also needs an
// open calendar, so a caller may ask for it at any time.
void RFMaskCalendar::DrawButton(HDC dc, const RECT* given, bool pressedLook)
{
    RECT r{};
    if (given)
        r = *given;
    else if (button_)
        GetClientRect(button_, &r);
    const bool pressed = pressedLook && dropped_;
    rfFillButtonRect(dc, r, GetSysColor(COLOR_BTNFACE));
    const int w = rfButtonBorderWidth(r.bottom - r.top);
    rfDrawButtonEdges(dc, r, w, pressed);
    const int a = (r.right - r.left) - 2 * w;
    const int b = (r.bottom - r.top) - 2 * w;
    // The arrow is a triangle of shrinking lines, 4/5 of the inner width but no higher than the
    // inner height, and at least 4. An inner area of 13 by 16 gives d = 10 and five lines spanning
    // 10, 8, 6, 4 and 2.
    const int d = std::min(std::max(a * 4 / 5, 4), std::max(b, 4));
    const int x = r.left + w + (a - d) / 2 + 1;
    const int y = r.top + w + (b - d + 1) / 2 + 1;
    vx::gdi::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, RF_BUTTON_ARROW_COLOUR));
    // Declared after the pen and so destroyed before it: a pen must not be deleted while it is
    // selected into a device context.
    vx::gdi::Selection s(dc, pen.get());
    for (int i = 0; 2 * i < d; ++i)
        rfButtonLine(dc, x + i, y + i, x + d - i, y + i);
}

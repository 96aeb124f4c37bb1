/*
 * Sorts the messages of a subclassed field into those it handles, those it sends to the parent
 * report window and those its former procedure processes. rfSubclassField swaps the procedure and
 * sends RF_MSG_SUBCLASS, on which rfWinProcEdit makes the object and Attach stores it as a window
 * property; later messages find it there and run through WndProc. The report record and its edit
 * service are looked up from the parent for each message, since the parent may change reports
 * while the field lives. The object deletes itself on WM_NCDESTROY.
 */
#include "engine/edit/edit_ctrl.h"

#include <cstring>
#include <string>

#include "engine/base/column_record.h"
#include "engine/base/host_events.h"
#include "engine/base/report_record.h"
#include "engine/base/report_window_link.h"
#include "engine/edit/edit_style_service.h"
#include "engine/edit/edit_style_word.h"
#include "engine/edit_mask/mask_window.h"
#include "engine/model/report_object.h"
#include "engine/window/window_hooks.h"
#include "platform/window/clipboard.h"
#include "platform/window/controls.h"
#include "platform/window/input.h"
#include "platform/window/messages.h"

namespace {

// The dialog code of a field: it wants the arrows, the characters and every
// key.
constexpr LRESULT kFieldDialogCode = 7;
// The character of Ctrl+V.
constexpr WPARAM kCtrlV = 0x16;

// The high bit tells whether the key is held; the low bit is a toggle state and must not count.
bool down(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The modifier bits of the key event: 1 Shift, 2 Ctrl.
intptr_t modifiers() { return (down(VK_SHIFT) ? 1 : 0) | (down(VK_CONTROL) ? 2 : 0); }

// A mouse message's point, taken from the field's client coordinates into
// the report window's.
LPARAM pointInParent(HWND field, LPARAM lParam)
{
    // The signed casts keep points left of or above the field negative: a low word of 0xFFFB is
    // -5, not 65531.
    POINT at{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    MapWindowPoints(field, GetParent(field), &at, 1);
    return MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
}

bool validRecord(const RFReportRecord* r)
{
    // Four bytes are compared, so the zero after "vrf" must match too.
    return r && std::memcmp(r->signature, "vrf", 4) == 0 && r->object;
}

}  // namespace

void rfSubclassField(HWND field)
{
    // The procedure is swapped before the message is sent, because it is rfWinProcEdit that
    // answers RF_MSG_SUBCLASS. The message carries the old procedure along, which is kept nowhere
    // else.
    const LONG_PTR own =
        SetWindowLongPtrW(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(rfWinProcEdit));
    SendMessageW(field, RF_MSG_SUBCLASS, 0, own);
}

LRESULT RFEditCtrl::Attach(HWND window, WNDPROC own)
{
    window_ = window;
    own_ = own;
    // The record is remembered so that Default can tell when the parent has moved on to another
    // report.
    record_ = rfFromWindow(GetParent(window));
    SetPropW(window, RF_PROP_EDIT, reinterpret_cast<HANDLE>(this));
    return 0;
}

RFReportRecord* RFEditCtrl::Record() const
{
    RFReportRecord* r = rfFromWindow(GetParent(window_));
    return validRecord(r) ? r : nullptr;
}

RFEditStyleService* RFEditCtrl::Service() const
{
    RFReportRecord* r = Record();
    return r ? static_cast<RFEditStyleService*>(r->object->EditService()) : nullptr;
}

LRESULT RFEditCtrl::Default(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A field whose parent took another report gets the default procedure;
    // its own procedure still sees it destroyed, to free what it holds.
    const bool destroying = msg == WM_DESTROY || msg == WM_NCDESTROY;
    if (!own_ || (!destroying && Record() != record_))
        return DefWindowProcW(window_, msg, wParam, lParam);
    return CallWindowProcW(own_, window_, msg, wParam, lParam);
}

LRESULT RFEditCtrl::ToReport(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return SendMessageW(GetParent(window_), msg, wParam, lParam);
}

bool RFEditCtrl::KeyEvent(UINT msg, WPARAM key)
{
    RFReportRecord* r = Record();
    // A forwarded key stops here and counts as not taken, so the host is not asked about it.
    if (msg != WM_KEYDOWN || !r || !rfWindowEventOn(r, RF_EVENT_KEY))
        return false;
    return rfWindowEvent(r, RF_EVENT_KEY, {static_cast<intptr_t>(key), modifiers()}) != 0;
}

bool RFEditCtrl::OnEdgeLine(bool last)
{
    const auto lines = static_cast<int32_t>(SendMessageW(window_, EM_GETLINECOUNT, 0, 0));
    if (lines <= 1)
        return true;
    DWORD start = 0, end = 0;
    SendMessageW(
        window_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const auto line =
        static_cast<int32_t>(SendMessageW(window_, EM_LINEFROMCHAR, static_cast<WPARAM>(end), 0));
    return last ? line + 1 >= lines : line == 0;
}

void RFEditCtrl::Paste()
{
    // An edit mask pastes through its mask.
    if (emGetObject(window_)) {
        Default(WM_PASTE, 0, 0);
        return;
    }
    RFEditStyleService* service = Service();
    std::optional<std::u16string> clip = vx::window::clipboardText();
    if (!service || !clip || (GetWindowLongW(window_, GWL_STYLE) & ES_READONLY))
        return;
    const std::u16string text = service->PasteText(*clip);
    // The edit control cuts the replacement at the field's limit.
    SendMessageW(window_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

// Returns from the switch for keys that are settled there; a break leads to the host's key event
// and then to the field's own procedure. The record and the service are used unchecked, because
// WndProc calls this after it has found both.
LRESULT RFEditCtrl::KeyDown(UINT msg, WPARAM key, LPARAM lParam)
{
    RFReportRecord* r = Record();
    RFEditStyleService* service = Service();
    const bool readOnly = (r->stateA & RF_A_READONLY) != 0;
    switch (static_cast<int>(key)) {
    case VK_BACK:
    case VK_INSERT:
    case VK_DELETE:
        if (readOnly)
            return 0;
        // The host hears of Shift+Insert, but its answer does not hold back the paste.
        if (key == VK_INSERT && down(VK_SHIFT) && !down(VK_CONTROL)) {
            KeyEvent(msg, key);
            Paste();
            return 0;
        }
        break;
    case VK_TAB:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
        return ToReport(WM_KEYDOWN, key, lParam);
    case VK_HOME:
    case VK_END:
        if (down(VK_CONTROL))
            return ToReport(WM_KEYDOWN, key, lParam);
        break;
    case VK_UP:
    case VK_DOWN:
        // The toggle is asked first, since Alt+arrow would otherwise count as a step. A drop-down
        // takes the arrow even when its choice cannot move, so the arrows do not leave such a
        // field; other fields keep the arrow until the caret is on the edge line.
        if (service->ToggleDropDown(key) || service->DropDownStep(key))
            return 0;
        if (!OnEdgeLine(key == VK_DOWN))
            break;
        return ToReport(WM_KEYDOWN, key, lParam);
    case VK_RETURN:
        // The character and the key's release follow the key's decision.
        enterStays_ = service->EnterStaysInField();
        if (!enterStays_)
            return ToReport(WM_KEYDOWN, key, lParam);
        break;
    case VK_F4:
        if (msg == WM_KEYDOWN) {
            // The list is toggled before the host is told, and the host's answer is not used for
            // F4.
            const bool toggled = service->ToggleDropDown(key);
            KeyEvent(msg, key);
            return toggled ? 0 : Default(msg, key, lParam);
        }
        break;
    default:
        break;
    }
    if (KeyEvent(msg, key))
        return 0;
    // The message is given as WM_KEYDOWN even for a forwarded key, whose number means nothing to
    // the field's own procedure.
    return Default(WM_KEYDOWN, key, lParam);
}

LRESULT RFEditCtrl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    RFReportRecord* r = Record();
    if (msg == WM_NCDESTROY) {
        // The field's own procedure runs first, while the object and its properties still exist.
        // After the delete no member may be touched, so the result is held in a local.
        const LRESULT result = Default(msg, wParam, lParam);
        RemovePropW(window_, RF_PROP_ENTRY);
        RemovePropW(window_, RF_PROP_EDIT);
        delete this;
        return result;
    }
    if (!r || !Service())
        return Default(msg, wParam, lParam);
    RFEditStyleService* service = Service();
    const bool readOnly = (r->stateA & RF_A_READONLY) != 0;
    switch (msg) {
    case WM_GETDLGCODE:
        return kFieldDialogCode;
    case WM_KEYDOWN:
    case RF_MSG_FORWARDED_KEY:
        return KeyDown(msg, wParam, lParam);
    case WM_KEYUP:
        // The releases of keys whose press went to the report are dropped here, so the field does
        // not see half a keystroke. Enter follows the decision its press stored in enterStays_.
        switch (static_cast<int>(wParam)) {
        case VK_TAB:
        case VK_ESCAPE:
        case VK_PRIOR:
        case VK_NEXT:
            return 0;
        case VK_RETURN:
            if (!enterStays_)
                return 0;
            break;
        case VK_HOME:
        case VK_END:
            if (down(VK_CONTROL))
                return 0;
            break;
        default:
            break;
        }
        break;
    case WM_CHAR:
        if (readOnly)
            return 0;
        if (wParam == u'\t' || wParam == 0x1B)
            return 0;
        if (wParam == u'\r' && !enterStays_)
            return 0;
        if (wParam == kCtrlV) {
            Paste();
            return 0;
        }
        {
            const LRESULT result = Default(msg, wParam, lParam);
            // The service reads the field's text to find a match, so the character must already be
            // in it.
            service->FieldTyped();
            return result;
        }
    case WM_PASTE:
        if (!readOnly)
            Paste();
        return 0;
    case WM_SYSKEYDOWN:
        if (service->ToggleDropDown(wParam))
            return 0;
        break;
    case WM_MOUSEWHEEL:
        ToReport(msg, wParam, lParam);
        return 1;
    case WM_MOUSEMOVE:
        ToReport(msg, wParam, pointInParent(window_, lParam));
        // The move is shown to the report and still processed by the field, unlike the button
        // messages below, which end when the report answers non-zero.
        break;
    case WM_LBUTTONDOWN:
        // A drop-down's field opens its own list; other fields pass the
        // click on to the report first, which may keep it.
        if (rfEditKind(service->CurrentWord()) == RF_STYLE_DDLB ||
            rfEditKind(service->CurrentWord()) == RF_STYLE_DDRF)
            break;
        if (ToReport(msg, wParam, pointInParent(window_, lParam)))
            return 0;
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        if (ToReport(msg, wParam, pointInParent(window_, lParam)))
            return 0;
        break;
    default:
        break;
    }
    return Default(msg, wParam, lParam);
}

LRESULT rfWinProcEdit(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Until the object is attached the property is missing, and messages other than
    // RF_MSG_SUBCLASS get the default procedure.
    if (auto* edit = static_cast<RFEditCtrl*>(GetPropW(hwnd, RF_PROP_EDIT)))
        return edit->WndProc(msg, wParam, lParam);
    if (msg == RF_MSG_SUBCLASS) {
        auto* edit = new RFEditCtrl;
        return edit ? edit->Attach(hwnd, reinterpret_cast<WNDPROC>(lParam)) : -1;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

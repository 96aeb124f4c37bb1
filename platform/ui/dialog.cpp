/*
 * Builds dialogs from resource templates and drives the modal ones with answers from a responder.
 * createDialog() makes the window, its entry in runs() and the controls, then sends WM_INITDIALOG.
 * DialogBoxParamW() works in rounds: it describes the dialog, records it, asks for an answer and
 * plays that answer as key presses, entered values and a button press, until EndDialog() marks the
 * entry as ended. DefDlgProcW() stands between the window and the program's dialog procedure and
 * removes the entry when the window is destroyed.
 */
#include "platform/ui/dialog.h"

#include <algorithm>
#include <map>
#include <string>

#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/resources/resource_module.h"
#include "platform/ui/responder.h"
#include "platform/window/input.h"
#include "platform/window/system_classes.h"
#include "platform/window/window_manager.h"
#include "resources/ui_resources.h"

using namespace vx::window;

namespace {

// Pixels for 4 horizontal and 8 vertical dialog units. They are fixed: the font of a template does
// not change the layout.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;
// Rounds of asking the responder before a dialog that will not end is cancelled.
constexpr int kMaxRounds = 16;

// The dialog class runs DefDlgProcW from the start of any program that holds
// the dialog manager.
[[maybe_unused]] const bool g_dialogClassInstalled =
    (vx::window::setDialogClassProc(DefDlgProcW), true);

// What is kept of a dialog beside its window. EndDialog() sets `ended` and `result` for the modal
// loop to read. A template known by name has templateId 0; one known by number has an empty
// templateName.
struct DialogRun {
    bool ended = false;
    INT_PTR result = 0;
    uint32_t templateId = 0;
    std::u16string templateName;
    HFONT font = nullptr;  // made from the template, deleted with the dialog
};

// An entry disappears on WM_NCDESTROY, which a message to the dialog can bring about, so code that
// has sent messages looks the entry up again instead of holding a reference.
std::map<HWND, DialogRun>& runs()
{
    static std::map<HWND, DialogRun> map;
    return map;
}

// Converts the edges and not the sizes, so neighbours that touch in dialog units touch in pixels:
// x 7 with cx 50 gives 42 / 4 = 10 and 342 / 4 = 85, a width of 75.
RECT dialogUnits(int x, int y, int cx, int cy)
{
    return RECT{x * kBaseUnitX / 4, y * kBaseUnitY / 8, (x + cx) * kBaseUnitX / 4,
        (y + cy) * kBaseUnitY / 8};
}

bool isClass(HWND hwnd, std::u16string_view name)
{
    WindowPtr w = find(hwnd);
    return w && sameName(w->cls->name, name);
}

HWND createDialog(
    HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param, bool modal)
{
    const auto* res = name ? vx::res::findDialog(instance, name) : nullptr;
    if (!res) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // The window stays hidden until its controls exist and WM_INITDIALOG has been answered;
    // ShowWindow() below makes it visible.
    DWORD style = res->style & ~WS_VISIBLE;
    RECT client = dialogUnits(0, 0, res->cx, res->cy);
    RECT frame = client;
    AdjustWindowRectEx(&frame, style, FALSE, res->exStyle);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    RECT at = dialogUnits(res->x, res->y, 0, 0);
    POINT pos{at.left, at.top};
    // Centring ignores the template's position: a dialog 300 wide over an area from 100 to 900
    // starts at 100 + (800 - 300) / 2 = 350. The area is the owner's window, or the work area
    // without one.
    if (res->style & (DS_CENTER | DS_CENTERMOUSE)) {
        RECT area;
        if (!owner || !GetWindowRect(owner, &area))
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        pos = POINT{area.left + (area.right - area.left - width) / 2,
            area.top + (area.bottom - area.top - height) / 2};
    } else if (owner && !(res->style & DS_ABSALIGN)) {
        ClientToScreen(owner, &pos);
    }
    LPCWSTR cls = res->className ? res->className : u"#32770";
    HWND dlg = CreateWindowExW(res->exStyle, cls, res->caption, style, pos.x, pos.y, width, height,
        owner, nullptr, instance, nullptr);
    if (!dlg)
        return nullptr;
    // Set once the window exists, so the procedure does not see the messages sent during
    // CreateWindowExW(). The entry in runs() must come before WM_INITDIALOG, or an EndDialog()
    // from there would fail.
    SetWindowLongPtrW(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    DialogRun& run = runs()[dlg];
    run.templateId = res->name ? 0 : res->id;
    run.templateName = res->name ? res->name : u"";
    // Adding 36, half of 72, rounds to the nearest pixel: 8 points give (768 + 36) / 72 = 11. The
    // minus sign asks for the height of the characters rather than of the line.
    if ((res->style & DS_SETFONT) && res->fontFace) {
        // Points at 96 pixels per inch, as a character height.
        run.font = CreateFontW(-(res->fontSize * 96 + 36) / 72, 0, 0, 0, FW_NORMAL, FALSE, FALSE,
            FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, res->fontFace);
        SendMessageW(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(run.font), FALSE);
    }
    for (size_t i = 0; i < res->count; ++i) {
        const auto& item = res->items[i];
        RECT r = dialogUnits(item.x, item.y, item.cx, item.cy);
        HWND c = CreateWindowExW(item.exStyle, item.className, item.text, item.style | WS_CHILD,
            r.left, r.top, r.right - r.left, r.bottom - r.top, dlg,
            reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), instance, nullptr);
        if (!c && !(res->style & DS_NOFAILCREATE)) {
            DestroyWindow(dlg);
            return nullptr;
        }
        if (c && runs()[dlg].font)
            SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(runs()[dlg].font), FALSE);
    }
    HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
    // A nonzero answer leaves the focus to be set here; zero says the procedure has placed it.
    // Both windows are checked again because the procedure can destroy them.
    if (SendMessageW(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(dlg) &&
        first && IsWindow(first))
        SetFocus(first);
    if (!IsWindow(dlg))
        return nullptr;
    // An EndDialog() during WM_INITDIALOG keeps the dialog hidden; the modal loop then finds it
    // ended and just collects the result.
    if ((modal || (res->style & WS_VISIBLE)) && !runs()[dlg].ended)
        ShowWindow(dlg, SW_SHOW);
    return dlg;
}

// Takes a snapshot of the dialog and its direct children for the record and the responder. The
// buffer cuts control text at 1023 characters.
vx::ui::DialogShown describe(HWND dlg)
{
    vx::ui::DialogShown shown;
    const DialogRun& run = runs()[dlg];
    shown.templateId = run.templateId;
    shown.templateName = run.templateName;
    WindowPtr d = find(dlg);
    if (!d)
        return shown;
    shown.caption = d->text;
    for (HWND c : d->children) {
        WindowPtr cw = find(c);
        if (!cw)
            continue;
        vx::ui::ControlShown ctl;
        ctl.className = cw->cls->name;
        ctl.id = static_cast<int>(cw->id);
        ctl.style = cw->style;
        ctl.visible = (cw->style & WS_VISIBLE) != 0;
        ctl.focused = GetFocus() == c;
        WCHAR buffer[1024];
        GetWindowTextW(c, buffer, 1024);
        ctl.text = buffer;
        if (isClass(c, u"BUTTON")) {
            ctl.checked = static_cast<int>(SendMessageW(c, BM_GETCHECK, 0, 0));
        } else if (isClass(c, u"LISTBOX") || isClass(c, u"COMBOBOX")) {
            bool list = isClass(c, u"LISTBOX");
            auto n = static_cast<int>(SendMessageW(c, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0));
            for (int i = 0; i < n; ++i) {
                auto len = SendMessageW(
                    c, list ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
                std::u16string item(static_cast<size_t>(std::max<LRESULT>(len, 0)) + 1, u'\0');
                SendMessageW(c, list ? LB_GETTEXT : CB_GETLBTEXT, static_cast<WPARAM>(i),
                    reinterpret_cast<LPARAM>(item.data()));
                item.resize(static_cast<size_t>(std::max<LRESULT>(len, 0)));
                ctl.items.push_back(std::move(item));
            }
            ctl.selected =
                static_cast<int>(SendMessageW(c, list ? LB_GETCURSEL : CB_GETCURSEL, 0, 0));
        }
        shown.controls.push_back(std::move(ctl));
    }
    return shown;
}

// Tells the dialog of a change as the control would after a person's action; setting a selection
// by message sends no such notice itself.
void command(HWND dlg, HWND control, WORD code)
{
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
        reinterpret_cast<LPARAM>(control));
}

// Enters a value as the person would: typing replaces an edit's text,
// clicking sets a button's check state, choosing selects a list item.
void enterValue(HWND dlg, const vx::ui::DialogAnswer::Value& value)
{
    HWND c = GetDlgItem(dlg, value.id);
    if (!c || !IsWindowEnabled(c))
        return;
    if (isClass(c, u"edit")) {
        if (GetWindowLongW(c, GWL_STYLE) & static_cast<LONG>(ES_READONLY))
            return;
        SendMessageW(c, EM_SETSEL, 0, -1);
        SendMessageW(c, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(value.text.c_str()));
    } else if (isClass(c, u"BUTTON")) {
        auto want = static_cast<WPARAM>(value.text == u"1" ? BST_CHECKED
                : value.text == u"2"                       ? BST_INDETERMINATE
                                                           : BST_UNCHECKED);
        // Clicks until the wanted state shows, so the program's click handling runs. An automatic
        // three-state box needs two clicks from unchecked to indeterminate; a two-state box would
        // flip for ever, so three clicks are the limit.
        for (int i = 0; i < 3 && IsWindow(c) &&
             static_cast<WPARAM>(SendMessageW(c, BM_GETCHECK, 0, 0)) != want;
             ++i) {
            WPARAM before = static_cast<WPARAM>(SendMessageW(c, BM_GETCHECK, 0, 0));
            SendMessageW(c, BM_CLICK, 0, 0);
            if (IsWindow(c) && static_cast<WPARAM>(SendMessageW(c, BM_GETCHECK, 0, 0)) == before)
                break;  // the click does not change it: the procedure keeps the state
        }
    } else if (isClass(c, u"LISTBOX")) {
        auto i = SendMessageW(c, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
            reinterpret_cast<LPARAM>(value.text.c_str()));
        if (i >= 0) {
            SendMessageW(c, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            if (GetWindowLongW(c, GWL_STYLE) & static_cast<LONG>(LBS_NOTIFY))
                command(dlg, c, LBN_SELCHANGE);
        }
    } else if (isClass(c, u"COMBOBOX")) {
        auto i = SendMessageW(c, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
            reinterpret_cast<LPARAM>(value.text.c_str()));
        if (i >= 0) {
            SendMessageW(c, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            command(dlg, c, CBN_SELCHANGE);
        } else if ((GetWindowLongW(c, GWL_STYLE) & 3) != static_cast<LONG>(CBS_DROPDOWNLIST)) {
            // A combo box with an edit part takes text that is not in its list; a drop-down list
            // does not.
            SetWindowTextW(c, value.text.c_str());
            command(dlg, c, CBN_EDITCHANGE);
        }
    } else {
        SetWindowTextW(c, value.text.c_str());
    }
}

// A key pressed in the dialog goes through its keyboard interface, as a
// modal loop takes it, with the characters it gives.
void pressKey(HWND dlg, const vx::ui::DialogAnswer::Value& value)
{
    if (value.id) {
        HWND c = GetDlgItem(dlg, value.id);
        if (!c || !IsWindowEnabled(c))
            return;
        SetFocus(c);
    }
    HWND target = GetFocus();
    if (!target || (target != dlg && !IsChild(dlg, target)))
        target = dlg;
    // IsDialogMessageW() reads the shift state to choose the direction of Tab, so the modifiers
    // must be down before the key and stay down until its characters are handled.
    if (value.shift)
        vx::window::setKeyState(VK_SHIFT, true);
    if (value.control)
        vx::window::setKeyState(VK_CONTROL, true);
    MSG msg{target, WM_KEYDOWN, static_cast<WPARAM>(value.key), 1, 0, {}};
    IsDialogMessageW(dlg, &msg);
    MSG typed{};
    // The characters that TranslateMessage() posted are taken here, before the next value is
    // entered. The key may have closed the dialog, hence the check in each turn.
    while (IsWindow(dlg) && PeekMessageW(&typed, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE))
        if (!IsDialogMessageW(dlg, &typed))
            DispatchMessageW(&typed);
    if (value.control)
        vx::window::setKeyState(VK_CONTROL, false);
    if (value.shift)
        vx::window::setKeyState(VK_SHIFT, false);
}

// An id without a control still sends its command, with a null lParam, so Escape works in a dialog
// that has no Cancel button.
void pressButton(HWND dlg, int id)
{
    HWND c = GetDlgItem(dlg, id);
    if (c && !IsWindowEnabled(c))
        return;  // a disabled button cannot be pressed
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
        reinterpret_cast<LPARAM>(c));
}

bool ended(HWND dlg)
{
    auto it = runs().find(dlg);
    return !IsWindow(dlg) || it == runs().end() || it->second.ended;
}

}  // namespace

// Returns -1 when the dialog cannot be made, else the value given to EndDialog(), or IDCANCEL when
// no answer ends it within kMaxRounds. A dialog whose entry is already gone gives 0, from the
// fresh entry the lookup makes.
INT_PTR DialogBoxParamW(
    HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    if (owner && !IsWindow(owner))
        owner = nullptr;
    // An owner that was disabled before, for example by an outer modal dialog, must stay disabled
    // afterwards.
    bool reenable = owner && IsWindowEnabled(owner);
    HWND dlg = createDialog(instance, templateName, owner, proc, param, true);
    if (!dlg)
        return -1;
    if (reenable)
        EnableWindow(owner, FALSE);
    for (int round = 0; round < kMaxRounds && !ended(dlg); ++round) {
        vx::ui::Shown shown{vx::ui::Shown::Kind::Dialog, {}, describe(dlg), {}, {}};
        vx::ui::record(shown);
        vx::ui::DialogAnswer answer;
        if (vx::ui::Responder* r = vx::ui::responder())
            answer = r->dialog(shown.dialog);
        for (const auto& value : answer.values) {
            if (ended(dlg))
                break;
            if (value.key)
                pressKey(dlg, value);
            else
                enterValue(dlg, value);
        }
        if (!ended(dlg) && answer.button)
            pressButton(dlg, answer.button);
    }
    if (!ended(dlg))
        EndDialog(dlg, IDCANCEL);
    // Read before DestroyWindow(), since WM_NCDESTROY erases the entry.
    INT_PTR result = runs()[dlg].result;
    if (IsWindow(dlg))
        DestroyWindow(dlg);
    runs().erase(dlg);
    if (reenable && IsWindow(owner))
        EnableWindow(owner, TRUE);
    return result;
}

HWND CreateDialogParamW(
    HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    HWND dlg = createDialog(instance, templateName, owner, proc, param, false);
    if (dlg)
        vx::ui::record(vx::ui::Shown{vx::ui::Shown::Kind::Dialog, {}, describe(dlg), {}, {}});
    return dlg;
}

// Marks and hides the dialog but does not destroy it, so the procedure that calls this can go on
// using its window; DialogBoxParamW() destroys it when it notices the mark.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    auto it = runs().find(dialog);
    if (it == runs().end() || !IsWindow(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    it->second.ended = true;
    it->second.result = result;
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

LRESULT DefDlgProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WindowPtr keep = find(hwnd);
    if (!keep)
        return 0;
    if (msg == WM_NCDESTROY) {
        auto it = runs().find(hwnd);
        if (it != runs().end())
            vx::gdi::dropHeld(it->second.font);
        runs().erase(hwnd);
    }
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hwnd, DWLP_DLGPROC));
    INT_PTR handled = proc ? proc(hwnd, msg, wParam, lParam) : 0;
    // The procedure may have destroyed the window, and DWLP_MSGRESULT could then not be read.
    if (!IsWindow(hwnd))
        return handled;
    // A dialog procedure answers whether it handled the message and leaves the real result in
    // DWLP_MSGRESULT. For the messages listed its return value is the result itself, such as the
    // brush for a colour message.
    if (handled) {
        switch (msg) {
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_INITDIALOG:
            return handled;
        default:
            return GetWindowLongPtrW(hwnd, DWLP_MSGRESULT);
        }
    }
    switch (msg) {
    // Closing acts as the Cancel button and is ignored while that button is disabled. The window
    // is not destroyed here; that is up to the handler of the command.
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel))
            SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_INITDIALOG:
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text)
{
    HWND c = GetDlgItem(dialog, id);
    return c ? SetWindowTextW(c, text) : FALSE;
}

// A missing control empties the buffer, which GetDlgItemInt() relies on, as its own buffer starts
// uninitialised.
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount)
{
    HWND c = GetDlgItem(dialog, id);
    if (!c) {
        if (text && maxCount > 0)
            text[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(c, text, maxCount));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    std::string digits = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    std::u16string text(digits.begin(), digits.end());
    return SetDlgItemTextW(dialog, id, text.c_str());
}

// Allows spaces around the number and, when signed, one leading minus. Since 0 is also a valid
// number, *translated is what tells a failure apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    WCHAR buffer[64];
    GetDlgItemTextW(dialog, id, buffer, 64);
    std::u16string_view t(buffer);
    while (!t.empty() && t.front() == u' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == u' ')
        t.remove_suffix(1);
    bool negative = isSigned && !t.empty() && t.front() == u'-';
    if (negative)
        t.remove_prefix(1);
    int64_t value = 0;
    bool ok = !t.empty() && t.size() <= 10;
    for (char16_t ch : t) {
        if (ch < u'0' || ch > u'9') {
            ok = false;
            break;
        }
        value = value * 10 + (ch - u'0');
    }
    if (negative)
        value = -value;
    // Signed, "-2147483648" just fits; unsigned, "4294967295" is the largest, and "-5" has already
    // failed on its minus sign.
    ok = ok && (isSigned ? value >= INT32_MIN && value <= INT32_MAX : value <= UINT32_MAX);
    if (translated)
        *translated = ok;
    return ok ? static_cast<UINT>(value) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND c = GetDlgItem(dialog, id);
    if (!c)
        return FALSE;
    SendMessageW(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND c = GetDlgItem(dialog, id);
    return c ? static_cast<UINT>(SendMessageW(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    if (!IsWindow(dialog))
        return FALSE;
    for (int id = first; id <= last; ++id)
        if (HWND c = GetDlgItem(dialog, id))
            SendMessageW(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessageW(c, msg, wParam, lParam) : 0;
}

// Goes round the direct children that are visible, enabled tab stops, in the order of the child
// list. A null control gives the first, which createDialog() uses for the initial focus.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    WindowPtr d = findOrFail(dialog);
    if (!d)
        return nullptr;
    std::vector<HWND> stops;
    for (HWND c : d->children) {
        WindowPtr w = find(c);
        if (w && (w->style & WS_TABSTOP) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED))
            stops.push_back(c);
    }
    if (stops.empty())
        return nullptr;
    auto at = std::find(stops.begin(), stops.end(), control);
    if (at == stops.end())
        return previous ? stops.back() : stops.front();
    auto i = static_cast<size_t>(at - stops.begin());
    // Adding the size before subtracting keeps the unsigned index from wrapping below 0: with 3
    // stops, back from 0 is (0 + 3 - 1) % 3 = 2.
    return previous ? stops[(i + stops.size() - 1) % stops.size()] : stops[(i + 1) % stops.size()];
}

BOOL MapDialogRect(HWND dialog, RECT* rect)
{
    if (!rect || !IsWindow(dialog))
        return FALSE;
    *rect = dialogUnits(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    return TRUE;
}

LONG GetDialogBaseUnits() { return static_cast<LONG>(MAKELONG(8, 16)); }

// TRUE means the message has been used up, dispatch included, so the caller must not dispatch it
// again. FALSE leaves a message for another window to the caller.
BOOL IsDialogMessageW(HWND dialog, MSG* msg)
{
    if (!msg || !IsWindow(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)))
        return FALSE;
    if (msg->message == WM_KEYDOWN) {
        // The control that gets the key says which keys it wants for itself; one that claims Tab
        // or Return receives it through the dispatch at the end.
        auto code = static_cast<LRESULT>(
            SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)));
        switch (static_cast<int>(msg->wParam)) {
        case VK_TAB:
            if (!(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) {
                if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0))
                    SetFocus(next);
                return TRUE;
            }
            break;
        case VK_RETURN:
            if (!(code & DLGC_WANTALLKEYS)) {
                pressButton(dialog, IDOK);
                return TRUE;
            }
            break;
        case VK_ESCAPE:
            pressButton(dialog, IDCANCEL);
            return TRUE;
        default:
            break;
        }
    }
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}

vx::ui::DialogShown vx::ui::describeDialog(HWND dialog) { return describe(dialog); }

void vx::ui::enterDialogValue(HWND dialog, const DialogValue& value)
{
    if (value.key)
        pressKey(dialog, value);
    else
        enterValue(dialog, value);
}

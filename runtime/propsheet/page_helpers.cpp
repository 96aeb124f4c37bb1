// Helpers for page procedures: turning a value change into PSM_CHANGED,
// asking whether Apply Now is enabled, counting dialog siblings.

#include "platform/base/wide_string.h"
#include "platform/window/window.h"
#include "runtime/propsheet/property_sheet.h"

namespace {

constexpr WORD kReportControlChanged = 256;
constexpr WORD kReportControlEdited = 2316;

// The comparison ignores case, as window class names do. If the name cannot be read, the buffer
// stays empty and no class matches.
bool classIs(HWND hwnd, const WCHAR* name)
{
    WCHAR text[64] = {};
    GetClassNameW(hwnd, text, 64);
    return crt::_wcsicmp(text, name) == 0;
}

bool changesValue(HWND control, WORD code)
{
    if (classIs(control, u"BUTTON")) {
        // Button types are numbers, not separate bits, so the type is masked out and compared
        // whole. Push buttons and group boxes fail the test: clicking them changes no value.
        DWORD type = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)) & BS_TYPEMASK;
        bool checkable = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
            type == BS_3STATE || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
        return checkable && code == BN_CLICKED;
    }
    if (classIs(control, u"LISTBOX"))
        return code == LBN_SELCHANGE;
    if (classIs(control, u"COMBOBOX"))
        return code == CBN_SELCHANGE || code == CBN_EDITCHANGE;
    if (classIs(control, u"edit") || classIs(control, u"VXEDIT110"))
        return code == EN_CHANGE;
    if (classIs(control, u"vxrfg110"))
        return code == kReportControlChanged || code == kReportControlEdited;
    return false;
}

}  // namespace

BOOL osPageNotifyChange(HWND page, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto control = reinterpret_cast<HWND>(lParam);
    // Menu commands have no control window. The visibility test also drops EN_CHANGE raised while
    // a page fills its fields in WM_INITDIALOG, since the page is still hidden then.
    if (msg != WM_COMMAND || !control || !IsWindow(page) || !IsWindowVisible(control) ||
        !changesValue(control, HIWORD(wParam)))
        return FALSE;
    SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    return TRUE;
}

BOOL osSheetApplyEnabled(HWND page)
{
    // The page is a direct child of the sheet, so its parent holds the button.
    HWND apply = GetDlgItem(GetParent(page), IDC_SHEET_APPLYNOW);
    return !apply || IsWindowEnabled(apply);
}

int osCountDialogSiblings(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return 0;
    int count = 0;
    // The walk starts at the first sibling and leaves out the window itself: with three page
    // dialogs made, one of them gets 2.
    for (HWND w = GetWindow(hwnd, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w != hwnd && classIs(w, u"#32770"))
            ++count;
    return count;
}

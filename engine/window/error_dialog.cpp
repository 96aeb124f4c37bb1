/*
 * Shows a message in a modal dialog whose template has one control for short texts and one for
 * long. rfShowErrorDialog blocks until the dialog closes, and the dialog procedure fills the
 * fitting control and hides the other.
 */
#include "engine/window/error_dialog.h"

#include "engine/base/report_record.h"
#include "engine/pictures/window_placement.h"
#include "engine/window/report_window.h"
#include "engine/window/top_level_window.h"
#include "platform/base/wide_string.h"
#include "platform/ui/dialog.h"
#include "platform/window/cursor.h"

namespace {

constexpr int kErrorDialog = 11;
constexpr int kLongText = 110;
constexpr int kShortText = 111;
// The longest text that still goes to the short control: 100 characters use it, 101 use the long
// one.
constexpr size_t kShortest = 100;

struct ErrorDialogParam {
    RFReportRecord* report;
    const WCHAR* text;
};

}  // namespace

INT_PTR rfMessageBoxDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        const auto* param = reinterpret_cast<const ErrorDialogParam*>(lParam);
        const WCHAR* text = param && param->text ? param->text : u"";
        const bool longText = crt::wcslen(text) > kShortest;
        SetDlgItemTextW(dialog, longText ? kLongText : kShortText, text);
        ShowWindow(GetDlgItem(dialog, longText ? kShortText : kLongText), SW_HIDE);
        // Without a title in the report the caption of the dialog template stays.
        if (param && param->report && param->report->messageTitle)
            SetWindowTextW(dialog, param->report->messageTitle);
        osCenterWindow(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

void rfShowErrorDialog(RFReportRecord* report, const WCHAR* text)
{
    if (!report || (report->stateB & RF_B_NO_MESSAGE_BOXES))
        return;
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    HWND top = rfTopLevelWindow(report->window, false);
    if (top)
        EnableWindow(top, FALSE);
    // May live on the stack, since DialogBoxParamW returns only after the dialog has ended.
    ErrorDialogParam param{report, text};
    DialogBoxParamW(rfWindowModule(), MAKEINTRESOURCEW(kErrorDialog), top, rfMessageBoxDlgProc,
        reinterpret_cast<LPARAM>(&param));
    // Undoes the disabling above, or the top window would take no more input.
    if (top)
        EnableWindow(top, TRUE);
    SetCursor(previous);
}

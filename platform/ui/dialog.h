#pragma once
// Dialogs made from the module's dialog templates.  A modal dialog is shown
// to the responder, which types values into its controls and presses a
// button; the dialog procedure sees these as the notifications a person's
// input would give, and EndDialog ends the dialog with its result.

#include "platform/ui/responder.h"
#include "platform/window/controls.h"
#include "platform/window/window.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// Dialog window bytes (pointer-sized on this platform).
inline constexpr int DWLP_MSGRESULT = 0;
inline constexpr int DWLP_DLGPROC = static_cast<int>(sizeof(LRESULT));
inline constexpr int DWLP_USER = DWLP_DLGPROC + static_cast<int>(sizeof(DLGPROC));

inline constexpr DWORD DS_ABSALIGN = 0x01;
inline constexpr DWORD DS_SYSMODAL = 0x02;
inline constexpr DWORD DS_3DLOOK = 0x04;
inline constexpr DWORD DS_FIXEDSYS = 0x08;
inline constexpr DWORD DS_NOFAILCREATE = 0x10;
inline constexpr DWORD DS_LOCALEDIT = 0x20;
inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;
inline constexpr DWORD DS_NOIDLEMSG = 0x100;
inline constexpr DWORD DS_SETFOREGROUND = 0x200;
inline constexpr DWORD DS_CONTROL = 0x400;
inline constexpr DWORD DS_CENTER = 0x800;
inline constexpr DWORD DS_CENTERMOUSE = 0x1000;
inline constexpr DWORD DS_CONTEXTHELP = 0x2000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;

// Runs the modal dialog: -1 when the template is missing or the dialog
// cannot be made, else the EndDialog result (IDCANCEL when the responder
// gives up or none is installed).
INT_PTR DialogBoxParamW(
    HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
inline INT_PTR DialogBoxW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc)
{
    return DialogBoxParamW(instance, templateName, owner, proc, 0);
}
// A modeless dialog: made, initialised and shown (with WS_VISIBLE); the
// caller drives it with messages and destroys it.
HWND CreateDialogParamW(
    HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// Dialog units to pixels, with the base units of the dialog font (6 x 13
// pixels for the 8-point dialog fonts at 96 pixels per inch).
BOOL MapDialogRect(HWND dialog, RECT* rect);
LONG GetDialogBaseUnits();
// The keyboard interface of a modeless dialog: Tab moves the focus among
// the WS_TABSTOP controls, Enter presses the default button (IDOK), Escape
// IDCANCEL; other messages of the dialog's windows are dispatched.
BOOL IsDialogMessageW(HWND dialog, MSG* msg);

namespace vx::ui {

// What a dialog shows, as the responder sees it.
DialogShown describeDialog(HWND dialog);
// Enters a value in the dialog (or presses its key) as the person would.
void enterDialogValue(HWND dialog, const DialogValue& value);

}  // namespace vx::ui

#pragma once
// Tabbed property sheets and wizards: a sheet window made from dialog
// template 549 (550 for a wizard) with a tab control and the buttons, and
// one child dialog per page made from the page's template when the page is
// first shown.  Callers describe the sheet and its pages with the records
// below and talk to a running sheet with the PSM_* messages.

#include "platform/ui/dialog.h"
#include "platform/window/controls.h"

struct PropSheetPage;
using HPROPSHEETPAGE = PropSheetPage*;

struct PROPSHEETPAGEW;
using LPFNPSPCALLBACKW = UINT (*)(HWND, UINT, PROPSHEETPAGEW*);
using PFNPROPSHEETCALLBACK = int (*)(HWND, UINT, LPARAM);

// The description of a page.  Pointers are native: dwSize must be
// sizeof(PROPSHEETPAGEW).
struct PROPSHEETPAGEW {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    LPCWSTR pszTemplate;  // resource id or name; with PSP_DLGINDIRECT a const DialogResource*
    LPCWSTR pszIcon;      // an HICON with PSP_USEHICON, else a resource id or name
    LPCWSTR pszTitle;     // text or string id (PSP_USETITLE)
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    LPFNPSPCALLBACKW pfnCallback;
    UINT* pcRefParent;
};

// The description of a sheet.  dwSize must be sizeof(PROPSHEETHEADERW).
struct PROPSHEETHEADERW {
    DWORD dwSize;
    DWORD dwFlags;
    HWND hwndParent;
    HINSTANCE hInstance;
    LPCWSTR pszIcon;     // an HICON with PSH_USEHICON, else a resource id or name
    LPCWSTR pszCaption;  // text or string id
    UINT nPages;
    UINT nStartPage;     // the index, or with PSH_USEPSTARTPAGE ...
    LPCWSTR pStartPage;  // ... the title of the start page
    const void*
        pages;  // PROPSHEETPAGEW[nPages] with PSH_PROPSHEETPAGE, else HPROPSHEETPAGE[nPages]
    PFNPROPSHEETCALLBACK pfnCallback;
};

inline constexpr DWORD PSP_DLGINDIRECT = 0x01;
inline constexpr DWORD PSP_USEHICON = 0x02;
inline constexpr DWORD PSP_USEICONID = 0x04;
inline constexpr DWORD PSP_USETITLE = 0x08;
inline constexpr DWORD PSP_HASHELP = 0x20;
inline constexpr DWORD PSP_USEREFPARENT = 0x40;
inline constexpr DWORD PSP_USECALLBACK = 0x80;
inline constexpr DWORD PSP_DISABLED = 0x4000;
inline constexpr DWORD PSP_SKIPPED = 0x8000;

inline constexpr DWORD PSH_PROPTITLE = 0x01;
inline constexpr DWORD PSH_USEHICON = 0x02;
inline constexpr DWORD PSH_USEICONID = 0x04;
inline constexpr DWORD PSH_PROPSHEETPAGE = 0x08;
inline constexpr DWORD PSH_WIZARD = 0x20;
inline constexpr DWORD PSH_USEPSTARTPAGE = 0x40;
inline constexpr DWORD PSH_NOAPPLYNOW = 0x80;
inline constexpr DWORD PSH_USECALLBACK = 0x100;
inline constexpr DWORD PSH_HASHELP = 0x200;
inline constexpr DWORD PSH_MODELESS = 0x400;

// Sheet callback codes, page callback codes.
inline constexpr UINT PSCB_INITIALIZED = 1;
inline constexpr UINT PSCB_PRECREATE = 2;
inline constexpr UINT PSPCB_RELEASE = 1;
inline constexpr UINT PSPCB_CREATE = 2;

inline constexpr UINT PSM_SETCURSEL = WM_USER + 101;
inline constexpr UINT PSM_REMOVEPAGE = WM_USER + 102;
inline constexpr UINT PSM_ADDPAGE = WM_USER + 103;
inline constexpr UINT PSM_CHANGED = WM_USER + 104;
inline constexpr UINT PSM_RESTARTWINDOWS = WM_USER + 105;
inline constexpr UINT PSM_REBOOTSYSTEM = WM_USER + 106;
inline constexpr UINT PSM_CANCELTOCLOSE = WM_USER + 107;
inline constexpr UINT PSM_QUERYSIBLINGS = WM_USER + 108;
inline constexpr UINT PSM_UNCHANGED = WM_USER + 109;
inline constexpr UINT PSM_APPLY = WM_USER + 110;
inline constexpr UINT PSM_SETWIZBUTTONS = WM_USER + 112;
inline constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;
inline constexpr UINT PSM_SETCURSELID = WM_USER + 114;
inline constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
inline constexpr UINT PSM_ISDIALOGMESSAGE = WM_USER + 117;
inline constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
inline constexpr UINT PSM_SETTITLEW = WM_USER + 120;
inline constexpr UINT PSM_SETFINISHTEXTW = WM_USER + 121;
inline constexpr UINT PSM_UNSKIPPAGE = WM_USER + 200;
inline constexpr UINT PSM_SKIPPAGE = WM_USER + 201;
inline constexpr UINT PSM_DISABLEPAGE = WM_USER + 202;
inline constexpr UINT PSM_ENABLEPAGE = WM_USER + 203;
inline constexpr UINT PSM_PAGEINDEX = WM_USER + 204;

// Sent to a page window after it is made.
inline constexpr UINT PSM_PAGECREATED = WM_USER + 1;

inline constexpr DWORD PSWIZB_BACK = 0x1;
inline constexpr DWORD PSWIZB_NEXT = 0x2;
inline constexpr DWORD PSWIZB_FINISH = 0x4;

inline constexpr int PSBTN_BACK = 0;
inline constexpr int PSBTN_NEXT = 1;
inline constexpr int PSBTN_FINISH = 2;
inline constexpr int PSBTN_OK = 3;
inline constexpr int PSBTN_APPLYNOW = 4;
inline constexpr int PSBTN_CANCEL = 5;
inline constexpr int PSBTN_HELP = 6;

inline constexpr UINT PSN_SETACTIVE = static_cast<UINT>(-200);
inline constexpr UINT PSN_KILLACTIVE = static_cast<UINT>(-201);
inline constexpr UINT PSN_APPLY = static_cast<UINT>(-202);
inline constexpr UINT PSN_RESET = static_cast<UINT>(-203);
inline constexpr UINT PSN_HELP = static_cast<UINT>(-205);
inline constexpr UINT PSN_WIZBACK = static_cast<UINT>(-206);
inline constexpr UINT PSN_WIZNEXT = static_cast<UINT>(-207);
inline constexpr UINT PSN_WIZFINISH = static_cast<UINT>(-208);
inline constexpr UINT PSN_QUERYCANCEL = static_cast<UINT>(-209);

// The notification a page receives: its lParam is 1 for OK, 0 for Apply Now.
struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam;
};

// Modal results beyond OK (1) and Cancel (0).
inline constexpr INT_PTR ID_PSRESTARTWINDOWS = 2;
inline constexpr INT_PTR ID_PSREBOOTSYSTEM = 3;

// Controls of the sheet's templates.
inline constexpr int IDC_SHEET_TAB = 1003;
inline constexpr int IDC_SHEET_APPLYNOW = 12321;
inline constexpr int IDC_SHEET_BACK = 1004;
inline constexpr int IDC_SHEET_NEXT = 1005;
inline constexpr int IDC_SHEET_FINISH = 1006;
inline constexpr int IDC_SHEET_DIVIDER = 1007;

// Runs the sheet: -1 when the description's size is wrong or the window
// cannot be made; a modeless sheet answers its window; a modal one 1 after
// OK or Finish, 0 after Cancel, 2 or 3 after a restart request.
VX_EXPORT INT_PTR osPropertySheet(const PROPSHEETHEADERW* header);
// A new page (null when the size is wrong or memory is short).
VX_EXPORT HPROPSHEETPAGE osCreatePropertySheetPage(const PROPSHEETPAGEW* page);
// Destroys the page (its callback gets PSPCB_RELEASE first).
VX_EXPORT BOOL osDestroyPropertySheetPage(HPROPSHEETPAGE page);

// A page's WM_COMMAND from one of its visible controls that changes a value
// becomes PSM_CHANGED to the sheet; answers whether it did.
BOOL osPageNotifyChange(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
// Whether the sheet's Apply Now button is enabled (true when it has none).
BOOL osSheetApplyEnabled(HWND page);
// The dialog windows ("#32770") among the window's siblings.
int osCountDialogSiblings(HWND hwnd);

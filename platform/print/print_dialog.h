#pragma once
// The system's Print dialog, answered by the responder: it sees the printer,
// the page range, the copies and the options, and chooses a printer, a
// range, copies, collation and print to file, or cancels.  The printers are
// those of the platform (printers.h); hooks and custom templates are not
// run.

#include "platform/base/handles.h"
#include "platform/base/types.h"

using LPPRINTHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct PRINTDLGW {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;   // movable global memory holding a DEVMODEW
    HGLOBAL hDevNames;  // movable global memory holding a DEVNAMES
    HDC hDC;
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    LPPRINTHOOKPROC lpfnPrintHook;
    LPPRINTHOOKPROC lpfnSetupHook;
    LPCWSTR lpPrintTemplateName;
    LPCWSTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};
using LPPRINTDLGW = PRINTDLGW*;

// The printer's driver, device and port as offsets in characters from the
// start of the block, each a terminated text after the header.
struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};

inline constexpr DWORD PD_ALLPAGES = 0x00000000;
inline constexpr DWORD PD_SELECTION = 0x00000001;
inline constexpr DWORD PD_PAGENUMS = 0x00000002;
inline constexpr DWORD PD_NOSELECTION = 0x00000004;
inline constexpr DWORD PD_NOPAGENUMS = 0x00000008;
inline constexpr DWORD PD_COLLATE = 0x00000010;
inline constexpr DWORD PD_PRINTTOFILE = 0x00000020;
inline constexpr DWORD PD_PRINTSETUP = 0x00000040;
inline constexpr DWORD PD_NOWARNING = 0x00000080;
inline constexpr DWORD PD_RETURNDC = 0x00000100;
inline constexpr DWORD PD_RETURNIC = 0x00000200;
inline constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
inline constexpr DWORD PD_SHOWHELP = 0x00000800;
inline constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
inline constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
inline constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
inline constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

inline constexpr DWORD PDERR_RETDEFFAILURE = 0x1003;
inline constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
inline constexpr DWORD PDERR_PRINTERNOTFOUND = 0x100B;

// PD_RETURNDEFAULT fills hDevMode and hDevNames (which must be null) with
// the default printer ([windows] "device") and shows nothing.  Otherwise the
// responder answers the dialog; on OK the flags tell the range
// (PD_PAGENUMS, PD_SELECTION), collation and print to file, the page
// numbers and copies are set (with PD_USEDEVMODECOPIESANDCOLLATE the copies
// and collation go into the device settings and nCopies is 1), hDevMode and
// hDevNames are replaced by the chosen printer's, and with PD_RETURNDC hDC
// is a DC of it.  FALSE when cancelled (CommDlgExtendedError 0) or on an
// error: CDERR_STRUCTSIZE, PDERR_NODEFAULTPRN, PDERR_RETDEFFAILURE (a
// handle given with PD_RETURNDEFAULT), PDERR_PRINTERNOTFOUND.
BOOL PrintDlgW(LPPRINTDLGW pd);

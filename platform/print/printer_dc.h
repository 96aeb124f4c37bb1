#pragma once
// Printer device contexts and the document they write.  A printer DC
// measures and draws in the printer's pixels (its resolution, paper,
// orientation and scale come from the device settings it is made with);
// between StartDocW and EndDoc every page drawn between StartPage and
// EndPage becomes a page of a PDF file (cairo's PDF surface) or, for a
// printer on the port "PS:", of a PostScript file.  The document goes to
// the output named in StartDocW, else to the DC's port when that names a
// file, else into the platform's output folder (output_folder.h) under the
// document's name.  It is written to a temporary file beside its place and
// put there by EndDoc, so an aborted or failed document leaves nothing and
// an earlier file of that name stays whole.

#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "platform/gdi/device_mode.h"

struct DOCINFOW {
    int cbSize;
    LPCWSTR lpszDocName;
    LPCWSTR lpszOutput;  // a file, or null
    LPCWSTR lpszDatatype;
    DWORD fwType;
};

using ABORTPROC = BOOL (*)(HDC dc, int error);

inline constexpr int SP_ERROR = -1;
inline constexpr int SP_APPABORT = -2;
inline constexpr int SP_USERABORT = -3;
inline constexpr int SP_OUTOFDISK = -4;

inline constexpr int QUERYESCSUPPORT = 8;
inline constexpr int DRAWPATTERNRECT = 25;

// A DC of a listed printer (ERROR_INVALID_PRINTER_NAME otherwise) with its
// own settings merged with `devMode` (null: its own).  A null port takes
// the first port the printer is listed with.  Deleted with DeleteDC, which
// abandons a document still open.
HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const DEVMODEW* devMode);
// Gives the DC new settings (its own merged with `devMode`); not inside a
// page.  The DC, or null.
HDC ResetDCW(HDC dc, const DEVMODEW* devMode);

// A positive job number, or SP_ERROR with the last error set (no printer
// DC, a document already open, no place for the output).
int StartDocW(HDC dc, const DOCINFOW* info);
// Ends a page still open and puts the document in its place: > 0, or
// SP_ERROR when it could not be written (the last error says why).
int EndDoc(HDC dc);
// Drops the document: nothing is written.
int AbortDoc(HDC dc);
// > 0, or SP_ERROR outside a document or inside a page.
int StartPage(HDC dc);
// Asks the abort procedure first (FALSE drops the document: SP_APPABORT),
// then writes the page (as many times as the settings' uncollated copies):
// > 0, or SP_ERROR.
int EndPage(HDC dc);
int SetAbortProc(HDC dc, ABORTPROC proc);

// QUERYESCSUPPORT (the escape number asked for in `input`): 1 for the
// escapes a printer takes (only QUERYESCSUPPORT itself), else 0.  Other
// escapes answer 0.
int Escape(HDC dc, int escape, int inputSize, LPCSTR input, LPVOID output);

#pragma once
// The report window: the module's three window classes ("vxrfg110" the
// report window, "vxrflbg110" its drop-down list box, "vxrfstg110" its
// static field) with the window-property atom "rfprop", the making and
// freeing of report windows, and rfWinProc, the report window's procedure.
// rfWinProc keeps the report record in window word 0 and answers every
// message inside the report's trap: a handler whose report is destroyed by
// the host during an event unwinds to it, and the message answers -1
// without touching the freed record.

#include <cstdint>

#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "platform/window/window.h"

struct RFReportRecord;
class RFReportflowCtrl;

inline constexpr const WCHAR* RF_REPORT_CLASS = u"vxrfg110";
inline constexpr const WCHAR* RF_LISTBOX_CLASS = u"vxrflbg110";
inline constexpr const WCHAR* RF_STATIC_CLASS = u"vxrfstg110";

// Report style bits (the low word of the window style).
inline constexpr uint32_t RF_WS_SPLIT = 0x1;          // split horizontal scrolling
inline constexpr uint32_t RF_WS_LIVE_SCROLL = 0x2;    // the thumb scrolls while tracked
inline constexpr uint32_t RF_WS_HIGHLIGHT = 0x4;      // rows are picked whole
inline constexpr uint32_t RF_WS_DROPCHILD = 0x10;     // a drop-down child report
inline constexpr uint32_t RF_WS_NOACTIVATE = 0x40;    // never activated by a click
inline constexpr uint32_t RF_WS_FROM_LIBRARY = 0x80;  // the window name names the report
inline constexpr uint32_t RF_WS_DATA_ONLY = 0x400;
inline constexpr uint32_t RF_WS_RTL = 0x800;
inline constexpr uint32_t RF_WS_INDIRECT = 0x1000;  // the parameter points to the record

// Module start and unload: the classes and the atom; 1.
int32_t rfRegisterWindowClasses(HINSTANCE instance);
void rfUnregisterWindowClasses();
// Registers a class of the module's kind (background colourIndex + 1); the atom.
ATOM rfRegisterClass(const WCHAR* name, UINT style, HINSTANCE instance, HICON icon, HCURSOR cursor,
    WNDPROC procedure, int colourIndex, int classExtra, int windowExtra);
// The atom of "rfprop".
ATOM rfPropAtom();
// The module instance the classes were registered with.
HINSTANCE rfWindowModule();
// The module's shared brush of the scroll-bar colour, made on first use.
HBRUSH rfScrollBarBrush();
void rfFreeScrollBarBrush();

// A report window for the record (the class and instance given are not
// used); null for a null record, and for a data-only report (style 0x400)
// while reports need not have windows: that report is made ready without
// one.
HWND rfCreateWindow(const WCHAR* className, const WCHAR* windowName, DWORD style, int x, int y,
    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, RFReportRecord* record);
HWND rfCreateWindowEx(DWORD exStyle, const WCHAR* className, const WCHAR* windowName, DWORD style,
    int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
    RFReportRecord* record);
// Frees the record and everything hanging from it; 1, 0 for null.
int32_t rfFreeReport(RFReportRecord* record);
// Whether data-only reports get a window too; answers the previous value.
bool rfSetAlwaysWindowed(bool flag);
bool rfAlwaysWindowed();

VX_EXPORT LRESULT rfWinProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The engine's own messages to its report windows: straight to rfWinProc,
// or through SendMessageW for a rich-text report.
LRESULT rfSendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Stores a record in window word 0 (SetWindowLongPtrW's answer, 0 when the
// handle is no window).
LONG_PTR rfSetWindowReport(HWND hwnd, RFReportRecord* record);
// The record of a report window, or null.
RFReportRecord* rfReportOfWindow(HWND hwnd);
// The control object of a record or of a report window: 1, or 0 with null
// written.
int32_t rfGetCtrlOfReport(RFReportRecord* record, RFReportflowCtrl** out);
int32_t rfGetCtrlOfWindow(HWND hwnd, RFReportflowCtrl** out);
// Paints a report window into a caller's DC; 0 when the handle is no
// report window.
int32_t rfPaintWindowTo(HWND hwnd, HDC dc, const RECT* rect);

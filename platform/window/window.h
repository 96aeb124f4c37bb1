/*
 * Declares the window calls and the constants and structures they pass around, with the numeric
 * values and names of the Win32 API. A program registers a class, creates windows of it by name or
 * atom, and from then on refers to them by HWND alone. Creation hands its arguments to the window
 * procedure in a CREATESTRUCTW, and later moves go through a WINDOWPOS that the procedure may
 * edit. The style bits are live state as well as creation options: showing, disabling, minimizing
 * and reparenting a window all rewrite them.
 */
#pragma once
// Window classes and windows of the in-process window manager.  There is no
// display: windows are records with a class, a parent, styles, rectangles in
// screen pixels, window bytes and properties; their pictures are drawn by the
// drawing layer into the surface of their top-level window.

#include "platform/base/error_codes.h"
#include "platform/resources/resource_name.h"
#include "platform/window/messages.h"
#include "platform/window/rect.h"

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000u;
inline constexpr DWORD WS_POPUP = 0x80000000u;
// Decides whether a window hangs in a parent's list or among the top-level windows, so it must
// change together with the lists, as SetParent does.
inline constexpr DWORD WS_CHILD = 0x40000000u;
inline constexpr DWORD WS_MINIMIZE = 0x20000000u;
// Says only that the window itself is shown; IsWindowVisible also asks its ancestors.
inline constexpr DWORD WS_VISIBLE = 0x10000000u;
inline constexpr DWORD WS_DISABLED = 0x08000000u;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000u;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000u;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000u;
// Two bits, WS_BORDER and WS_DLGFRAME together, so a test for a caption must compare against the
// whole mask: a window with WS_BORDER alone also gives a nonzero result.
inline constexpr DWORD WS_CAPTION = 0x00C00000u;
inline constexpr DWORD WS_BORDER = 0x00800000u;
inline constexpr DWORD WS_DLGFRAME = 0x00400000u;
inline constexpr DWORD WS_VSCROLL = 0x00200000u;
inline constexpr DWORD WS_HSCROLL = 0x00100000u;
inline constexpr DWORD WS_SYSMENU = 0x00080000u;
inline constexpr DWORD WS_THICKFRAME = 0x00040000u;
// Shares its bit with WS_MINIMIZEBOX, as WS_TABSTOP does with WS_MAXIMIZEBOX. The group and tab
// stop meanings belong to controls, the box meanings to windows with a caption.
inline constexpr DWORD WS_GROUP = 0x00020000u;
inline constexpr DWORD WS_TABSTOP = 0x00010000u;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000u;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000u;
// WS_CAPTION, WS_SYSMENU, WS_THICKFRAME and the two box bits: 0xC00000 + 0x80000 + 0x40000 +
// 0x20000 + 0x10000.
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000u;
// WS_POPUP, WS_BORDER and WS_SYSMENU.
inline constexpr DWORD WS_POPUPWINDOW = 0x80880000u;
inline constexpr DWORD WS_CHILDWINDOW = WS_CHILD;

inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001u;
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004u;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008u;
inline constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010u;
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020u;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080u;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100u;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200u;
inline constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400u;
inline constexpr DWORD WS_EX_LEFT = 0x00000000u;
inline constexpr DWORD WS_EX_RIGHT = 0x00001000u;
inline constexpr DWORD WS_EX_RTLREADING = 0x00002000u;
inline constexpr DWORD WS_EX_LEFTSCROLLBAR = 0x00004000u;
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000u;
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000u;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000u;

// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_OWNDC = 0x0020;
inline constexpr UINT CS_CLASSDC = 0x0040;
inline constexpr UINT CS_PARENTDC = 0x0080;
inline constexpr UINT CS_NOCLOSE = 0x0200;
inline constexpr UINT CS_SAVEBITS = 0x0800;
inline constexpr UINT CS_BYTEALIGNCLIENT = 0x1000;
inline constexpr UINT CS_GLOBALCLASS = 0x4000;

// The smallest int, -2147483648. CreateWindowExW looks for it in x and in width only, and then
// ignores y or height as well.
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// Indexes of Get/SetWindowLongW and Get/SetWindowLongPtrW.  On this 64-bit
// platform the pointer-valued ones exist only in their pointer-sized form.
inline constexpr int GWLP_WNDPROC = -4;
// The named indexes are negative because zero and above are byte offsets into the window bytes.
inline constexpr int GWLP_HINSTANCE = -6;
inline constexpr int GWLP_HWNDPARENT = -8;
// The same value as GWLP_ID, so both names work in either form of the calls.
inline constexpr int GWL_ID = -12;
inline constexpr int GWLP_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWLP_USERDATA = -21;
// The window bytes of the dialog class "#32770", for the dialog manager's values.
inline constexpr int DLGWINDOWEXTRA = 48;

// Indexes of GetClassLongPtrW.
inline constexpr int GCLP_MENUNAME = -8;
inline constexpr int GCLP_HBRBACKGROUND = -10;
inline constexpr int GCLP_HCURSOR = -12;
inline constexpr int GCLP_HICON = -14;
inline constexpr int GCLP_HMODULE = -16;
inline constexpr int GCL_CBWNDEXTRA = -18;
inline constexpr int GCL_CBCLSEXTRA = -20;
inline constexpr int GCLP_WNDPROC = -24;
inline constexpr int GCL_STYLE = -26;
inline constexpr int GCW_ATOM = -32;

// GetWindow relations.
inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
// Owner and child are read from the window's own record; the four relations above walk its sibling
// list.
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;

// GetAncestor relations.
inline constexpr UINT GA_PARENT = 1;
// Climbs parents only, while GA_ROOTOWNER goes on through owners.
inline constexpr UINT GA_ROOT = 2;
inline constexpr UINT GA_ROOTOWNER = 3;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
// Equal to SW_SHOWNORMAL, as SW_MAXIMIZE is to SW_SHOWMAXIMIZED, so one switch cannot have cases
// for both names.
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
// Shows the window without activating it; SetWindowPos uses it for SWP_SHOWWINDOW.
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos flags and insert-after handles.
inline constexpr UINT SWP_NOSIZE = 0x0001;
// The SWP_NO flags switch steps off, so flags of 0 move, resize and reorder the window at once.
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;
inline constexpr UINT SWP_NOSENDCHANGING = 0x0400;
// Null, so a call that passes no insertAfter and leaves out SWP_NOZORDER raises the window to the
// top.
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
// Meant as the parent argument of CreateWindowExW, not as a place in the z-order.
inline const HWND HWND_MESSAGE = reinterpret_cast<HWND>(-3);

// Error codes of the window calls.
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_INVALID_MENU_HANDLE = 1401;
inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
inline constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
// Also set when GetWindowLongW or SetWindowLongW is given a pointer-valued index.
inline constexpr DWORD ERROR_INVALID_INDEX = 1413;
// Set when WS_CHILD comes with a null parent; a parent that is not null but unknown gives
// ERROR_INVALID_WINDOW_HANDLE.
inline constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;
inline constexpr DWORD ERROR_WINDOW_OF_OTHER_THREAD = 1408;
inline constexpr DWORD ERROR_CONTROL_ID_NOT_FOUND = 1421;
inline constexpr DWORD ERROR_INVALID_THREAD_ID = 1444;

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    // Bytes kept for each window of the class, reached by offset through GetWindowLongPtrW and its
    // relatives; cbClsExtra is for the class as a whole.
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

struct WNDCLASSEXW {
    // The caller sets this to sizeof(WNDCLASSEXW) before registering.
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
};

// Runs almost backwards from the arguments of CreateWindowExW, with cy before cx and y before x.
// CreateWindowExW fills it by position, so the order of the fields must not change.
struct CREATESTRUCTW {
    // The last argument of CreateWindowExW, passed through untouched; it is how a caller hands its
    // own object to the WM_NCCREATE and WM_CREATE handlers.
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    // Signed, so a style with WS_POPUP reads as a negative number; bit tests still work.
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

// Passed by pointer with WM_WINDOWPOSCHANGING, where changes to x, y, cx, cy and hwndInsertAfter
// take effect, and again with WM_WINDOWPOSCHANGED. The pointer is good only during the message.
struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

// Goes with WM_GETMINMAXINFO, by which a window can limit its maximized and tracking sizes.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// A class given by its atom instead of by name.
inline LPWSTR MAKEINTATOM(ATOM atom)
{
    // The atom sits in the low 16 bits with the rest zero, which no real string address has. The
    // result must not be read as text.
    return reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(atom));
}

ATOM RegisterClassW(const WNDCLASSW* wc);
ATOM RegisterClassExW(const WNDCLASSEXW* wc);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* wc);
int GetClassNameW(HWND hwnd, LPWSTR name, int maxCount);
ULONG_PTR GetClassLongPtrW(HWND hwnd, int index);
ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value);
DWORD GetClassLongW(HWND hwnd, int index);

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
    int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
inline HWND CreateWindowW(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    return CreateWindowExW(
        0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
// Sends WM_DESTROY to the window and then to its children, then
// WM_NCDESTROY to the children and last to the window.
BOOL DestroyWindow(HWND hwnd);
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

LONG GetWindowLongW(HWND hwnd, int index);
LONG SetWindowLongW(HWND hwnd, int index, LONG value);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
// Returns the old value, so 0 can mean a previous value of 0 as well as a failure.
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
WORD GetWindowWord(HWND hwnd, int index);
WORD SetWindowWord(HWND hwnd, int index, WORD value);

BOOL IsWindow(HWND hwnd);
// Covers descendants at any depth, but not the window itself.
BOOL IsChild(HWND parent, HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
HWND GetParent(HWND hwnd);
// A null newParent makes the window top-level; otherwise WS_CHILD is set and WS_POPUP cleared.
HWND SetParent(HWND hwnd, HWND newParent);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetAncestor(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND hwnd);
// Returns null, since there is no record for a desktop; GetTopWindow accepts that null.
HWND GetDesktopWindow();
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);

BOOL ShowWindow(HWND hwnd, int command);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
// The result is the earlier disabled state, not success.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL BringWindowToTop(HWND hwnd);
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);

BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL ScreenToClient(HWND hwnd, POINT* point);
BOOL ClientToScreen(HWND hwnd, POINT* point);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
int GetWindowTextW(HWND hwnd, LPWSTR text, int maxCount);
int GetWindowTextLengthW(HWND hwnd);

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data);
HANDLE GetPropW(HWND hwnd, LPCWSTR name);
HANDLE RemovePropW(HWND hwnd, LPCWSTR name);

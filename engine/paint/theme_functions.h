/*
 * Declares the types and the list from which typed pointers to the theme functions can be
 * generated. Nothing is declared as callable here: VX_THEME_FUNCTIONS applies a macro supplied by
 * its user to every entry, so tables built from it keep the same members in the same order. The
 * argument lists stand in parentheses so that their commas pass as a single macro argument. The
 * calls cross into a system library, so signatures and type layouts must match that library
 * exactly; the compiler cannot check them against it. HTHEME is only another name for HANDLE, so
 * mixing up the two gives no error either.
 */
#pragma once
// The entry points of the theme library that the theme helper looks up by
// name, with the types their arguments use.  One list (VX_THEME_FUNCTIONS)
// gives each function's name, result and arguments, in the order the helper
// looks them up.

#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi.h"

using HTHEME = HANDLE;
using HIMAGELIST = void*;

// Receives the result of GetThemeMargins through its last argument. The order is left, right, top,
// bottom, unlike RECT with its left, top, right, bottom, so the two cannot stand in for each other
// although both hold four integers.
struct MARGINS {
    int cxLeftWidth;
    int cxRightWidth;
    int cyTopHeight;
    int cyBottomHeight;
};
// Receives the result of GetThemeIntList. That call has no argument for the room available, so the
// library relies on the full size of this structure, and a shorter array could be written past its
// end. With 4-byte integers it takes 403 * 4 = 1612 bytes, which matters when it is placed on the
// stack.
struct INTLIST {
    // How many entries at the start of iValues are filled; the ones after them carry no result.
    int iValueCount;
    int iValues[402];
};
// Written by GetThemePropertyOrigin to tell where a property was found. The numbers follow from
// the order, PO_STATE being 0 and PO_NOTFOUND 4, and the library uses the same ones, so names must
// not be moved or inserted. The places go from the most specific to the most general.
enum PROPERTYORIGIN { PO_STATE, PO_PART, PO_CLASS, PO_GLOBAL, PO_NOTFOUND };
// Passed to GetThemePartSize to choose which size of a part is wanted. Here too the position gives
// the number the library expects: TS_MIN is 0, TS_TRUE is 1 and TS_DRAW is 2.
enum THEMESIZE { TS_MIN, TS_TRUE, TS_DRAW };

// X(name, result, (arguments)) for each function, in lookup order.
#define VX_THEME_FUNCTIONS(X)                                                                      \
    X(CloseThemeData, HRESULT, (HTHEME))                                                           \
    X(DrawThemeBackground, HRESULT, (HTHEME, HDC, int, int, const RECT*, const RECT*))             \
    X(DrawThemeEdge, HRESULT, (HTHEME, HDC, int, int, const RECT*, UINT, UINT, RECT*))             \
    X(DrawThemeIcon, HRESULT, (HTHEME, HDC, int, int, const RECT*, HIMAGELIST, int))               \
    X(DrawThemeParentBackground, HRESULT, (HWND, HDC, const RECT*))                                \
    X(DrawThemeText, HRESULT, (HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*))    \
    X(EnableThemeDialogTexture, HRESULT, (HWND, DWORD))                                            \
    X(EnableTheming, HRESULT, (BOOL))                                                              \
    X(GetCurrentThemeName, HRESULT, (LPWSTR, int, LPWSTR, int, LPWSTR, int))                       \
    X(GetThemeAppProperties, DWORD, ())                                                            \
    X(GetThemeBackgroundContentRect, HRESULT, (HTHEME, HDC, int, int, const RECT*, RECT*))         \
    X(GetThemeBackgroundExtent, HRESULT, (HTHEME, HDC, int, int, const RECT*, RECT*))              \
    X(GetThemeBackgroundRegion, HRESULT, (HTHEME, HDC, int, int, const RECT*, HRGN*))              \
    X(GetThemeBool, HRESULT, (HTHEME, int, int, int, BOOL*))                                       \
    X(GetThemeColor, HRESULT, (HTHEME, int, int, int, COLORREF*))                                  \
    X(GetThemeDocumentationProperty, HRESULT, (LPCWSTR, LPCWSTR, LPWSTR, int))                     \
    X(GetThemeEnumValue, HRESULT, (HTHEME, int, int, int, int*))                                   \
    X(GetThemeFilename, HRESULT, (HTHEME, int, int, int, LPWSTR, int))                             \
    X(GetThemeFont, HRESULT, (HTHEME, HDC, int, int, int, LOGFONTW*))                              \
    X(GetThemeInt, HRESULT, (HTHEME, int, int, int, int*))                                         \
    X(GetThemeIntList, HRESULT, (HTHEME, int, int, int, INTLIST*))                                 \
    X(GetThemeMargins, HRESULT, (HTHEME, HDC, int, int, int, const RECT*, MARGINS*))               \
    X(GetThemeMetric, HRESULT, (HTHEME, HDC, int, int, int, int*))                                 \
    X(GetThemePartSize, HRESULT, (HTHEME, HDC, int, int, const RECT*, THEMESIZE, SIZE*))           \
    X(GetThemePosition, HRESULT, (HTHEME, int, int, int, POINT*))                                  \
    X(GetThemePropertyOrigin, HRESULT, (HTHEME, int, int, int, PROPERTYORIGIN*))                   \
    X(GetThemeRect, HRESULT, (HTHEME, int, int, int, RECT*))                                       \
    X(GetThemeString, HRESULT, (HTHEME, int, int, int, LPWSTR, int))                               \
    X(GetThemeSysBool, BOOL, (HTHEME, int))                                                        \
    X(GetThemeSysColor, COLORREF, (HTHEME, int))                                                   \
    X(GetThemeSysColorBrush, HBRUSH, (HTHEME, int))                                                \
    X(GetThemeSysFont, HRESULT, (HTHEME, int, LOGFONTW*))                                          \
    X(GetThemeSysInt, HRESULT, (HTHEME, int, int*))                                                \
    X(GetThemeSysSize, int, (HTHEME, int))                                                         \
    X(GetThemeSysString, HRESULT, (HTHEME, int, LPWSTR, int))                                      \
    X(GetThemeTextExtent, HRESULT,                                                                 \
        (HTHEME, HDC, int, int, LPCWSTR, int, DWORD, const RECT*, RECT*))                          \
    X(GetThemeTextMetrics, HRESULT, (HTHEME, HDC, int, int, TEXTMETRICW*))                         \
    X(GetWindowTheme, HTHEME, (HWND))                                                              \
    X(HitTestThemeBackground, HRESULT,                                                             \
        (HTHEME, HDC, int, int, DWORD, const RECT*, HRGN, POINT, WORD*))                           \
    X(IsAppThemed, BOOL, ())                                                                       \
    X(IsThemeActive, BOOL, ())                                                                     \
    X(IsThemeBackgroundPartiallyTransparent, BOOL, (HTHEME, int, int))                             \
    X(IsThemeDialogTextureEnabled, BOOL, (HWND))                                                   \
    X(IsThemePartDefined, BOOL, (HTHEME, int, int))                                                \
    X(OpenThemeData, HTHEME, (HWND, LPCWSTR))                                                      \
    X(SetThemeAppProperties, void, (DWORD))                                                        \
    X(SetWindowTheme, HRESULT, (HWND, LPCWSTR, LPCWSTR))

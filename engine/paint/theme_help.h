#pragma once
// Visual-styles drawing without linking against the theme library: the first
// instance loads it and looks up its functions by name (all or none); every
// instance shares them and holds the theme data of one theme class opened
// for one window.  Copies share their theme data, which is closed once,
// when the last of them lets go.  Drawing can be zoomed through an
// off-screen bitmap.  Exported whole, its static members included.

#include <memory>

#include "engine/paint/theme_functions.h"
#include "platform/base/error_codes.h"
#include "platform/kernel/module.h"

class [[gnu::visibility("default")]] VXXPThemeHelp
{
public:
    VXXPThemeHelp();
    explicit VXXPThemeHelp(HTHEME theme);
    VXXPThemeHelp(const VXXPThemeHelp& other);
    VXXPThemeHelp& operator=(const VXXPThemeHelp& other);
    virtual ~VXXPThemeHelp();

    operator HTHEME() const;
    // Hands the theme data to the caller, who closes it; no copy closes it.
    HTHEME Detach();
    // Closes the theme data held, then holds the given one.
    void Attach(HTHEME theme);

    HRESULT OpenThemeData(HWND window, LPCWSTR classList);
    HRESULT CloseThemeData();

    // Zoomed drawing: a zoom percent other than 100 draws the part at its
    // true size into an off-screen bitmap (filled with the colour unless it
    // is 0xFFFFFFFF) and stretches it onto the rectangle.
    HRESULT DrawThemeBackground(HDC dc, int part, int state, const RECT* rect, const RECT* clip,
        COLORREF fill = 0xFFFFFFFF, int zoom = 100);
    HRESULT DrawThemeText(HDC dc, int part, int state, LPCWSTR text, int count, DWORD flags,
        DWORD flags2, const RECT* rect, COLORREF fill = 0xFFFFFFFF, int zoom = 100);

    HRESULT DrawThemeEdge(
        HDC dc, int part, int state, const RECT* dest, UINT edge, UINT flags, RECT* content);
    HRESULT DrawThemeIcon(
        HDC dc, int part, int state, const RECT* rect, HIMAGELIST images, int index);
    // The parent background of the window the theme data was opened for.
    HRESULT DrawThemeParentBackground(HDC dc, const RECT* rect);
    HRESULT EnableThemeDialogTexture(HWND window, DWORD flags);
    HRESULT EnableTheming(BOOL enable);
    HRESULT GetCurrentThemeName(
        LPWSTR name, int maxName, LPWSTR color, int maxColor, LPWSTR size, int maxSize);
    DWORD GetThemeAppProperties();
    HRESULT GetThemeBackgroundContentRect(
        HDC dc, int part, int state, const RECT* bounding, RECT* content);
    HRESULT GetThemeBackgroundExtent(
        HDC dc, int part, int state, const RECT* content, RECT* extent);
    HRESULT GetThemeBackgroundRegion(HDC dc, int part, int state, const RECT* rect, HRGN* region);
    HRESULT GetThemeBool(int part, int state, int property, BOOL* value);
    HRESULT GetThemeColor(int part, int state, int property, COLORREF* value);
    HRESULT GetThemeDocumentationProperty(
        LPCWSTR themeName, LPCWSTR propertyName, LPWSTR value, int max);
    HRESULT GetThemeEnumValue(int part, int state, int property, int* value);
    HRESULT GetThemeFilename(int part, int state, int property, LPWSTR name, int max);
    HRESULT GetThemeFont(HDC dc, int part, int state, int property, LOGFONTW* font);
    HRESULT GetThemeInt(int part, int state, int property, int* value);
    HRESULT GetThemeIntList(int part, int state, int property, INTLIST* list);
    HRESULT GetThemeMargins(
        HDC dc, int part, int state, int property, const RECT* rect, MARGINS* margins);
    HRESULT GetThemeMetric(HDC dc, int part, int state, int property, int* value);
    HRESULT GetThemePartSize(
        HDC dc, int part, int state, const RECT* rect, THEMESIZE kind, SIZE* size);
    HRESULT GetThemePosition(int part, int state, int property, POINT* point);
    HRESULT GetThemePropertyOrigin(int part, int state, int property, PROPERTYORIGIN* origin);
    HRESULT GetThemeRect(int part, int state, int property, RECT* rect);
    HRESULT GetThemeString(int part, int state, int property, LPWSTR text, int max);
    BOOL GetThemeSysBool(int id);
    COLORREF GetThemeSysColor(int id);
    HBRUSH GetThemeSysColorBrush(int id);
    HRESULT GetThemeSysFont(int id, LOGFONTW* font);
    HRESULT GetThemeSysInt(int id, int* value);
    int GetThemeSysSize(int id);
    HRESULT GetThemeSysString(int id, LPWSTR text, int max);
    HRESULT GetThemeTextExtent(HDC dc, int part, int state, LPCWSTR text, int count, DWORD flags,
        const RECT* bounding, RECT* extent);
    HRESULT GetThemeTextMetrics(HDC dc, int part, int state, TEXTMETRICW* metrics);
    HTHEME GetWindowTheme(HWND window);
    HRESULT HitTestThemeBackground(HDC dc, int part, int state, DWORD options, const RECT* rect,
        HRGN region, POINT point, WORD* code);
    BOOL IsAppThemed();
    BOOL IsThemeActive();
    BOOL IsThemeBackgroundPartiallyTransparent(int part, int state);
    BOOL IsThemeDialogTextureEnabled(HWND window);
    BOOL IsThemePartDefined(int part, int state);
    void SetThemeAppProperties(DWORD flags);
    HRESULT SetWindowTheme(HWND window, LPCWSTR appName, LPCWSTR idList);

    // Whether themed drawing is done: themes active for the application, and
    // a manifest beside the host program, the .NET report control loaded, or
    // a caller's SetDoXPDrawing.
    static BOOL IsXpThemeSupported();
    static BOOL ManifestExists();
    static BOOL IsRFDotNETControl();
    static BOOL IsComCtl32V6Loaded();
    static void SetDoXPDrawing(BOOL draw);

    static int32_t m_nRefCount;
    static HMODULE m_hThemeLibrary;
    static BOOL m_bDoXPDraw;
    static BOOL m_bManifestCheckDone;
    static BOOL m_bManifestExists;
    static BOOL m_bDLLLoadCheckDone;
    static BOOL m_bComCtlV6Loaded;
    static BOOL m_bRFDotNetCheckDone;
    static BOOL m_bUsingRFDotNet;
#define VX_THEME_POINTER(name, result, arguments) static result(*m_p##name) arguments;
    VX_THEME_FUNCTIONS(VX_THEME_POINTER)
#undef VX_THEME_POINTER

protected:
    virtual void CommonInit();
    virtual void CommonUnInit();

private:
    struct Held;
    void construct();
    std::shared_ptr<Held> held_;
};

// The system counts as themed (the NT 5.1 and 5.2 family); tested until it
// answers true once.  Only then is the theme library loaded.
bool xpThemedSystem();

/*
 * Loads UxTheme.dll with the first live instance, resolves its functions into static pointers and
 * forwards the wrappers through them; when loading is refused or incomplete, the pointers stay
 * null and the wrappers answer failure or an empty value. Constructors count instances through
 * construct(), and the destructor that brings the count to zero unloads the library and clears the
 * cached answers. Theme handles sit in a shared record, so closing through one copy is seen by the
 * others. IsXpThemeSupported needs the library loaded, hence a live instance.
 */
#include "engine/paint/theme_help.h"

#include <type_traits>
#include <utility>

#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/kernel/file_system.h"
#include "platform/window/window.h"
#include "runtime/startup/product_profile.h"

// Live instances, copies included. It rises even when the library could not be loaded, so
// construct() tries again only after the count has been back at 0.
int32_t VXXPThemeHelp::m_nRefCount = 0;
HMODULE VXXPThemeHelp::m_hThemeLibrary = nullptr;
// The verdict IsXpThemeSupported returns once its checks of the active theme pass; its tests can
// only raise it, while SetDoXPDrawing sets it either way.
BOOL VXXPThemeHelp::m_bDoXPDraw = FALSE;
// A Done flag keeps the matching test from running again. CommonInit and CommonUnInit clear these
// flags together with the answers, so a reload starts afresh.
BOOL VXXPThemeHelp::m_bManifestCheckDone = FALSE;
BOOL VXXPThemeHelp::m_bManifestExists = FALSE;
BOOL VXXPThemeHelp::m_bDLLLoadCheckDone = FALSE;
BOOL VXXPThemeHelp::m_bComCtlV6Loaded = FALSE;
BOOL VXXPThemeHelp::m_bRFDotNetCheckDone = FALSE;
BOOL VXXPThemeHelp::m_bUsingRFDotNet = FALSE;
// The same function list is expanded to define the pointers here, to look them up in CommonInit
// and to clear them in CommonUnInit, so an entry added to the list takes part in all three.
#define VX_THEME_POINTER(name, result, arguments)                                                  \
    result(*VXXPThemeHelp::m_p##name) arguments = nullptr;
VX_THEME_FUNCTIONS(VX_THEME_POINTER)
#undef VX_THEME_POINTER

namespace {

// -1 until the system version was found to be one with visual styles.
int16_t g_themedSystem = -1;

// What a missing entry point answers: E_FAIL for result codes (the one
// function that returns a plain int answers 0 itself), none, false or no
// colour for the rest.
template <class R>
R failed()
{
    // The choice goes by type alone: a result type identical to HRESULT gets E_FAIL whatever its
    // meaning, which is why GetThemeSysSize tests its pointer itself.
    if constexpr (std::is_same_v<R, HRESULT>)
        return E_FAIL;
    else if constexpr (std::is_pointer_v<R>)
        return nullptr;
    else if constexpr (!std::is_void_v<R>)
        return R{};
}

// Calls an entry point when the library gave it: E_FAIL or 0 otherwise.
template <class R, class... P, class... A>
R call(R (*function)(P...), A&&... arguments)
{
    if (!function)
        return failed<R>();
    // Parameter and argument types are deduced separately, so conversions happen at this call: a
    // *this argument becomes an HTHEME through the conversion operator, and is null when no theme
    // is held.
    return function(std::forward<A>(arguments)...);
}

}  // namespace

bool xpThemedSystem()
{
    // Only a positive answer is stored. After a negative one the value stays -1 and the next call
    // asks the system again.
    if (g_themedSystem == -1) {
        OSVERSIONINFOW version{};
        // GetVersionExW fails unless the structure's size is filled in first.
        version.dwOSVersionInfoSize = sizeof version;
        // Versions 5.1 and 5.2 pass; 5.0 fails on the minor number and 6.0 on the major one.
        if (GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
            version.dwMajorVersion == 5 && version.dwMinorVersion >= 1)
            g_themedSystem = 1;
    }
    return g_themedSystem == 1;
}

// The theme data, shared by an instance and its copies.
struct VXXPThemeHelp::Held {
    // Takes over the handle: the destructor closes it unless CloseThemeData has nulled it or
    // Detach has cleared `owned`.
    explicit Held(HTHEME h) : theme(h) { }
    ~Held()
    {
        if (theme && owned && m_pCloseThemeData)
            m_pCloseThemeData(theme);
    }
    // A copied record would close the same handle twice; helper copies share one record through
    // the shared_ptr instead.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    HTHEME theme;
    // Set by OpenThemeData only, so it stays null for a handle that came in through the
    // constructor or Attach.
    HWND window = nullptr;
    bool owned = true;
};

// Runs inside the constructors, where a virtual call resolves to this class, so an override of
// CommonInit in a derived class is not reached from here.
void VXXPThemeHelp::construct()
{
    if (m_nRefCount == 0)
        CommonInit();
    ++m_nRefCount;
}

VXXPThemeHelp::VXXPThemeHelp() { construct(); }

// Takes over the caller's handle; a null handle makes no record, the same state as default
// construction.
VXXPThemeHelp::VXXPThemeHelp(HTHEME theme) : held_(theme ? std::make_shared<Held>(theme) : nullptr)
{
    construct();
}

VXXPThemeHelp::VXXPThemeHelp(const VXXPThemeHelp& other) : held_(other.held_) { construct(); }

// Both objects are already counted, so the count stays as it is. Replacing held_ closes the
// previous theme if this was its last holder.
VXXPThemeHelp& VXXPThemeHelp::operator=(const VXXPThemeHelp& other)
{
    held_ = other.held_;
    return *this;
}

VXXPThemeHelp::~VXXPThemeHelp()
{
    // The record must go before the count drops: closing the theme needs m_pCloseThemeData, which
    // CommonUnInit nulls as it unloads the library. Left to normal member destruction, it would
    // come too late.
    held_.reset();
    if (--m_nRefCount == 0)
        CommonUnInit();
}

void VXXPThemeHelp::CommonInit()
{
    // A nonzero setting keeps the library out altogether, and the wrappers then give their
    // fallback answers.
    if (shGetProfileInt(u"vx", u"UseVer5Control", 0) != 0) {
        CommonUnInit();
        return;
    }
    // With the library already in place the cached answers are kept, including a choice made
    // through SetDoXPDrawing.
    if (m_hThemeLibrary)
        return;
    // Any SetDoXPDrawing choice made before the first instance existed is dropped here.
    m_bDoXPDraw = m_bManifestCheckDone = m_bManifestExists = FALSE;
    m_bDLLLoadCheckDone = m_bComCtlV6Loaded = m_bRFDotNetCheckDone = m_bUsingRFDotNet = FALSE;
    if (!xpThemedSystem())
        return;
    m_hThemeLibrary = LoadLibraryW(u"UxTheme.dll");
    if (!m_hThemeLibrary)
        return;
    bool all = true;
// The listed name itself is turned into the export name, so it must match the library's spelling
// exactly. One failed lookup makes `all` false for good, and the partly filled set is then thrown
// away.
#define VX_THEME_LOOKUP(name, result, arguments)                                                   \
    m_p##name = reinterpret_cast<result(*) arguments>(                                             \
        reinterpret_cast<void*>(GetProcAddress(m_hThemeLibrary, #name)));                          \
    all = all && m_p##name;
    VX_THEME_FUNCTIONS(VX_THEME_LOOKUP)
#undef VX_THEME_LOOKUP
    if (!all)
        CommonUnInit();
}

void VXXPThemeHelp::CommonUnInit()
{
    if (m_hThemeLibrary)
        FreeLibrary(m_hThemeLibrary);
    m_hThemeLibrary = nullptr;
    m_bDoXPDraw = m_bManifestCheckDone = m_bManifestExists = FALSE;
    m_bDLLLoadCheckDone = m_bComCtlV6Loaded = m_bRFDotNetCheckDone = m_bUsingRFDotNet = FALSE;
#define VX_THEME_CLEAR(name, result, arguments) m_p##name = nullptr;
    // The pointers lead into the unloaded module, so they must be null for the wrappers to fall
    // back instead of jumping there.
    VX_THEME_FUNCTIONS(VX_THEME_CLEAR)
#undef VX_THEME_CLEAR
}

// Also null after another copy has closed the shared theme, since the record's handle is cleared
// then.
VXXPThemeHelp::operator HTHEME() const { return held_ ? held_->theme : nullptr; }

HTHEME VXXPThemeHelp::Detach()
{
    if (!held_)
        return nullptr;
    HTHEME theme = held_->theme;
    // Ownership is given up before the reset, because the reset may destroy the record, whose
    // destructor would otherwise close the handle being returned. Other copies can still use the
    // handle but no longer close it.
    held_->owned = false;
    held_.reset();
    return theme;
}

void VXXPThemeHelp::Attach(HTHEME theme)
{
    // This closes the old theme for the copies that share it too; they then hold an empty record,
    // not the new handle.
    CloseThemeData();
    held_ = theme ? std::make_shared<Held>(theme) : nullptr;
}

HRESULT VXXPThemeHelp::OpenThemeData(HWND window, LPCWSTR classList)
{
    if (!m_pOpenThemeData)
        return E_FAIL;
    // The old theme is closed before the new one is opened, so when opening fails the instance
    // holds nothing rather than its former theme.
    CloseThemeData();
    HTHEME theme = m_pOpenThemeData(window, classList);
    if (!theme)
        return E_FAIL;
    held_ = std::make_shared<Held>(theme);
    // Kept for DrawThemeParentBackground, which needs a window and not a theme handle.
    held_->window = window;
    return S_OK;
}

HRESULT VXXPThemeHelp::CloseThemeData()
{
    // Nothing held, or another copy has already closed the shared theme.
    if (!held_ || !held_->theme)
        return E_FAIL;
    // Closing through one copy closes the data for all of them.
    if (held_->owned && m_pCloseThemeData)
        m_pCloseThemeData(held_->theme);
    // Clearing the shared handle stops the record's destructor, and a later close through another
    // copy, from closing it again.
    held_->theme = nullptr;
    held_.reset();
    return S_OK;
}

namespace {

// Draws a part (or text) at its true size into an off-screen bitmap and
// stretches it onto the target rectangle.
template <class Draw>
HRESULT zoomed(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip,
    COLORREF fill, int zoom, bool text, Draw&& draw)
{
    // Locals are destroyed in reverse order, so the selection goes before the bitmap and the
    // memory DC; GDI does not delete a bitmap that is still selected into a DC.
    vx::gdi::MemoryDc memory(CreateCompatibleDC(dc));
    // The size stays 0 by 0 if the part size cannot be had; the bitmap is then made one pixel wide
    // and high.
    SIZE size{0, 0};
    if (VXXPThemeHelp::m_pGetThemePartSize)
        VXXPThemeHelp::m_pGetThemePartSize(theme, dc, part, state, nullptr, TS_TRUE, &size);
    RECT off{0, 0, size.cx, size.cy};
    // Text takes its unscaled width from the target: a rectangle 150 wide at zoom 150 gives 150 *
    // 100 / 150 = 100 pixels. The height remains the part's. A zoom of 0 gives width 0 instead of
    // dividing by zero.
    if (text)
        off.right = zoom ? (rect->right - rect->left) * 100 / zoom : 0;
    vx::gdi::GdiObject<HBITMAP> bitmap(
        CreateCompatibleBitmap(dc, off.right > 0 ? off.right : 1, off.bottom > 0 ? off.bottom : 1));
    vx::gdi::Selection selected(memory, bitmap);
    if (fill != 0xFFFFFFFF) {
        vx::gdi::GdiObject<HBRUSH> brush(CreateSolidBrush(fill));
        FillRect(memory, &off, brush);
    }
    const HRESULT result = draw(memory.get(), &off);
    // COLORONCOLOR drops surplus rows and columns when shrinking instead of combining their
    // colours. The DC's former mode is put back after the stretch.
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    if (!text && clip) {
        // The clip stays selected afterwards.
        vx::gdi::GdiObject<HRGN> region(CreateRectRgnIndirect(clip));
        SelectClipRgn(dc, region);
    }
    // The stretch takes place whatever the drawing returned; the caller gets the drawing's result,
    // not that of the stretch.
    StretchBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
        memory, 0, 0, off.right, off.bottom, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
    return result;
}

}  // namespace

// For a background, the zoom only selects the path; the scale comes from the rectangle. A part of
// 13 by 13 drawn into 26 by 26 is doubled. On the zoomed path the clip is applied to the target
// DC, not to the off-screen drawing.
HRESULT VXXPThemeHelp::DrawThemeBackground(
    HDC dc, int part, int state, const RECT* rect, const RECT* clip, COLORREF fill, int zoom)
{
    if (!m_pDrawThemeBackground)
        return E_FAIL;
    HTHEME theme = *this;
    if (zoom == 100)
        return m_pDrawThemeBackground(theme, dc, part, state, rect, clip);
    return zoomed(
        theme, dc, part, state, rect, clip, fill, zoom, false, [&](HDC memory, const RECT* off) {
            return m_pDrawThemeBackground(theme, memory, part, state, off, nullptr);
        });
}

// On the zoomed path the text is laid out in the off-screen rectangle, so wrapping and alignment
// flags act on the unscaled width.
HRESULT VXXPThemeHelp::DrawThemeText(HDC dc, int part, int state, LPCWSTR text, int count,
    DWORD flags, DWORD flags2, const RECT* rect, COLORREF fill, int zoom)
{
    if (!m_pDrawThemeText)
        return E_FAIL;
    HTHEME theme = *this;
    if (zoom == 100)
        return m_pDrawThemeText(theme, dc, part, state, text, count, flags, flags2, rect);
    return zoomed(
        theme, dc, part, state, rect, nullptr, fill, zoom, true, [&](HDC memory, const RECT* off) {
            return m_pDrawThemeText(theme, memory, part, state, text, count, flags, flags2, off);
        });
}

// This wrapper and those below hand their arguments on unchanged. Those passing *this work on the
// held theme; the others concern a window, the application or a named theme and need no theme
// opened first.
HRESULT VXXPThemeHelp::DrawThemeEdge(
    HDC dc, int part, int state, const RECT* dest, UINT edge, UINT flags, RECT* content)
{
    return call(m_pDrawThemeEdge, *this, dc, part, state, dest, edge, flags, content);
}
HRESULT VXXPThemeHelp::DrawThemeIcon(
    HDC dc, int part, int state, const RECT* rect, HIMAGELIST images, int index)
{
    return call(m_pDrawThemeIcon, *this, dc, part, state, rect, images, index);
}
HRESULT VXXPThemeHelp::DrawThemeParentBackground(HDC dc, const RECT* rect)
{
    return call(m_pDrawThemeParentBackground, held_ ? held_->window : nullptr, dc, rect);
}
HRESULT VXXPThemeHelp::EnableThemeDialogTexture(HWND window, DWORD flags)
{
    return call(m_pEnableThemeDialogTexture, window, flags);
}
HRESULT VXXPThemeHelp::EnableTheming(BOOL enable) { return call(m_pEnableTheming, enable); }
HRESULT VXXPThemeHelp::GetCurrentThemeName(
    LPWSTR name, int maxName, LPWSTR color, int maxColor, LPWSTR size, int maxSize)
{
    return call(m_pGetCurrentThemeName, name, maxName, color, maxColor, size, maxSize);
}
DWORD VXXPThemeHelp::GetThemeAppProperties() { return call(m_pGetThemeAppProperties); }
HRESULT VXXPThemeHelp::GetThemeBackgroundContentRect(
    HDC dc, int part, int state, const RECT* bounding, RECT* content)
{
    return call(m_pGetThemeBackgroundContentRect, *this, dc, part, state, bounding, content);
}
HRESULT VXXPThemeHelp::GetThemeBackgroundExtent(
    HDC dc, int part, int state, const RECT* content, RECT* extent)
{
    return call(m_pGetThemeBackgroundExtent, *this, dc, part, state, content, extent);
}
HRESULT VXXPThemeHelp::GetThemeBackgroundRegion(
    HDC dc, int part, int state, const RECT* rect, HRGN* region)
{
    return call(m_pGetThemeBackgroundRegion, *this, dc, part, state, rect, region);
}
HRESULT VXXPThemeHelp::GetThemeBool(int part, int state, int property, BOOL* value)
{
    return call(m_pGetThemeBool, *this, part, state, property, value);
}
HRESULT VXXPThemeHelp::GetThemeColor(int part, int state, int property, COLORREF* value)
{
    return call(m_pGetThemeColor, *this, part, state, property, value);
}
HRESULT VXXPThemeHelp::GetThemeDocumentationProperty(
    LPCWSTR themeName, LPCWSTR propertyName, LPWSTR value, int max)
{
    return call(m_pGetThemeDocumentationProperty, themeName, propertyName, value, max);
}
HRESULT VXXPThemeHelp::GetThemeEnumValue(int part, int state, int property, int* value)
{
    return call(m_pGetThemeEnumValue, *this, part, state, property, value);
}
HRESULT VXXPThemeHelp::GetThemeFilename(int part, int state, int property, LPWSTR name, int max)
{
    return call(m_pGetThemeFilename, *this, part, state, property, name, max);
}
HRESULT VXXPThemeHelp::GetThemeFont(HDC dc, int part, int state, int property, LOGFONTW* font)
{
    return call(m_pGetThemeFont, *this, dc, part, state, property, font);
}
HRESULT VXXPThemeHelp::GetThemeInt(int part, int state, int property, int* value)
{
    return call(m_pGetThemeInt, *this, part, state, property, value);
}
HRESULT VXXPThemeHelp::GetThemeIntList(int part, int state, int property, INTLIST* list)
{
    return call(m_pGetThemeIntList, *this, part, state, property, list);
}
HRESULT VXXPThemeHelp::GetThemeMargins(
    HDC dc, int part, int state, int property, const RECT* rect, MARGINS* margins)
{
    return call(m_pGetThemeMargins, *this, dc, part, state, property, rect, margins);
}
HRESULT VXXPThemeHelp::GetThemeMetric(HDC dc, int part, int state, int property, int* value)
{
    return call(m_pGetThemeMetric, *this, dc, part, state, property, value);
}
HRESULT VXXPThemeHelp::GetThemePartSize(
    HDC dc, int part, int state, const RECT* rect, THEMESIZE kind, SIZE* size)
{
    return call(m_pGetThemePartSize, *this, dc, part, state, rect, kind, size);
}
HRESULT VXXPThemeHelp::GetThemePosition(int part, int state, int property, POINT* point)
{
    return call(m_pGetThemePosition, *this, part, state, property, point);
}
HRESULT VXXPThemeHelp::GetThemePropertyOrigin(
    int part, int state, int property, PROPERTYORIGIN* origin)
{
    return call(m_pGetThemePropertyOrigin, *this, part, state, property, origin);
}
HRESULT VXXPThemeHelp::GetThemeRect(int part, int state, int property, RECT* rect)
{
    return call(m_pGetThemeRect, *this, part, state, property, rect);
}
HRESULT VXXPThemeHelp::GetThemeString(int part, int state, int property, LPWSTR text, int max)
{
    return call(m_pGetThemeString, *this, part, state, property, text, max);
}
BOOL VXXPThemeHelp::GetThemeSysBool(int id) { return call(m_pGetThemeSysBool, *this, id); }
COLORREF VXXPThemeHelp::GetThemeSysColor(int id) { return call(m_pGetThemeSysColor, *this, id); }
HBRUSH VXXPThemeHelp::GetThemeSysColorBrush(int id)
{
    return call(m_pGetThemeSysColorBrush, *this, id);
}
HRESULT VXXPThemeHelp::GetThemeSysFont(int id, LOGFONTW* font)
{
    return call(m_pGetThemeSysFont, *this, id, font);
}
HRESULT VXXPThemeHelp::GetThemeSysInt(int id, int* value)
{
    return call(m_pGetThemeSysInt, *this, id, value);
}
int VXXPThemeHelp::GetThemeSysSize(int id)
{
    return m_pGetThemeSysSize ? m_pGetThemeSysSize(*this, id) : 0;  // a size, not a result code
}
HRESULT VXXPThemeHelp::GetThemeSysString(int id, LPWSTR text, int max)
{
    return call(m_pGetThemeSysString, *this, id, text, max);
}
HRESULT VXXPThemeHelp::GetThemeTextExtent(HDC dc, int part, int state, LPCWSTR text, int count,
    DWORD flags, const RECT* bounding, RECT* extent)
{
    return call(
        m_pGetThemeTextExtent, *this, dc, part, state, text, count, flags, bounding, extent);
}
HRESULT VXXPThemeHelp::GetThemeTextMetrics(HDC dc, int part, int state, TEXTMETRICW* metrics)
{
    return call(m_pGetThemeTextMetrics, *this, dc, part, state, metrics);
}
// The handle is passed straight back and not stored in held_, so this instance will not close it.
HTHEME VXXPThemeHelp::GetWindowTheme(HWND window) { return call(m_pGetWindowTheme, window); }
HRESULT VXXPThemeHelp::HitTestThemeBackground(HDC dc, int part, int state, DWORD options,
    const RECT* rect, HRGN region, POINT point, WORD* code)
{
    return call(
        m_pHitTestThemeBackground, *this, dc, part, state, options, rect, region, point, code);
}
BOOL VXXPThemeHelp::IsAppThemed() { return call(m_pIsAppThemed); }
BOOL VXXPThemeHelp::IsThemeActive() { return call(m_pIsThemeActive); }
BOOL VXXPThemeHelp::IsThemeBackgroundPartiallyTransparent(int part, int state)
{
    return call(m_pIsThemeBackgroundPartiallyTransparent, *this, part, state);
}
BOOL VXXPThemeHelp::IsThemeDialogTextureEnabled(HWND window)
{
    return call(m_pIsThemeDialogTextureEnabled, window);
}
BOOL VXXPThemeHelp::IsThemePartDefined(int part, int state)
{
    return call(m_pIsThemePartDefined, *this, part, state);
}
void VXXPThemeHelp::SetThemeAppProperties(DWORD flags) { call(m_pSetThemeAppProperties, flags); }
HRESULT VXXPThemeHelp::SetWindowTheme(HWND window, LPCWSTR appName, LPCWSTR idList)
{
    return call(m_pSetWindowTheme, window, appName, idList);
}

// The active theme is checked on every call, so switching themes off takes effect at once, while
// the manifest and module tests are remembered.
BOOL VXXPThemeHelp::IsXpThemeSupported()
{
    if (!m_hThemeLibrary || !m_pIsThemeActive || !m_pIsThemeActive() || !m_pIsAppThemed ||
        !m_pIsAppThemed())
        return FALSE;
    // ManifestExists sets the Done flag itself, so this branch tests at most once between resets.
    if (!m_bManifestCheckDone && ManifestExists())
        m_bDoXPDraw = TRUE;
    // Either the module test has run before or SetDoXPDrawing has fixed the answer; both leave the
    // verdict final until the flags are cleared.
    if (m_bRFDotNetCheckDone)
        return m_bDoXPDraw;
    if (IsRFDotNETControl())
        m_bDoXPDraw = TRUE;
    return m_bDoXPDraw;
}

BOOL VXXPThemeHelp::ManifestExists()
{
    if (m_bManifestCheckDone)
        return m_bManifestExists;
    m_bManifestCheckDone = TRUE;
    WCHAR path[520] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, 520 - 10);
    if (n == 0)
        return m_bManifestExists = FALSE;
    // The suffix follows the full file name: app.exe is looked up as app.exe.manifest in the same
    // directory.
    std::u16string manifest(path, n);
    manifest += u".manifest";
    m_bManifestExists = GetFileAttributesW(manifest.c_str()) != INVALID_FILE_ATTRIBUTES;
    return m_bManifestExists;
}

BOOL VXXPThemeHelp::IsRFDotNETControl()
{
    if (!m_bRFDotNetCheckDone) {
        m_bRFDotNetCheckDone = TRUE;
        // GetModuleHandleW finds a module only if the process has it loaded, and does not load it.
        // The first answer is kept, so a later load goes unnoticed until the flags are cleared.
        m_bUsingRFDotNet = GetModuleHandleW(u"VXRFN110.DLL") != nullptr;
    }
    return m_bUsingRFDotNet;
}

BOOL VXXPThemeHelp::IsComCtl32V6Loaded()
{
    if (!m_bDLLLoadCheckDone) {
        m_bDLLLoadCheckDone = TRUE;
        m_bComCtlV6Loaded = FALSE;
        if (HMODULE comctl = GetModuleHandleW(u"comctl32.dll")) {
            struct DllVersionInfo {
                // DllGetVersion requires cbSize to be set: five DWORDs of 4 bytes make 20.
                DWORD cbSize, dwMajorVersion, dwMinorVersion, dwBuildNumber, dwPlatformID;
            } version{20, 0, 0, 0, 0};
            using GetVersion = HRESULT (*)(DllVersionInfo*);
            auto get = reinterpret_cast<GetVersion>(
                reinterpret_cast<void*>(GetProcAddress(comctl, "DllGetVersion")));
            // A missing export or a failed call counts as not version 6; the major number must be
            // 6 or higher.
            m_bComCtlV6Loaded = get && get(&version) >= 0 && version.dwMajorVersion > 5;
        }
    }
    return m_bComCtlV6Loaded;
}

// Marking both tests as done keeps IsXpThemeSupported from overriding the choice. Themes must
// still be active for TRUE to have an effect.
void VXXPThemeHelp::SetDoXPDrawing(BOOL draw)
{
    m_bManifestCheckDone = TRUE;
    m_bRFDotNetCheckDone = TRUE;
    m_bDoXPDraw = draw;
}

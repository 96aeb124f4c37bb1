// Window pictures: every top-level window has a backing image of its size,
// kept here and created on the first GetDC.  The DC of a window (or of one of
// its children) draws into that image at the window's place, clipped to its
// client area and to the client areas of its ancestors.

#include <map>
#include <mutex>

#include "platform/base/error_codes.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/png_output.h"
#include "platform/window/window.h"

using namespace vx::gdi;

namespace {

struct Surfaces {
    std::mutex lock;
    std::map<HWND, CairoSurface> byWindow;
};

Surfaces& surfaces()
{
    static Surfaces* s = new Surfaces;
    return *s;
}

CairoSurface blankSurface(int w, int h)
{
    CairoSurface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w < 1 ? 1 : w, h < 1 ? 1 : h));
    CairoContext cr(cairo_create(s));
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    return s;
}

// The backing image of a top-level window at its current size (a new
// reference); the old picture is kept where it fits when the size changed.
CairoSurface rootSurface(HWND root)
{
    RECT wr{};
    GetWindowRect(root, &wr);
    int w = wr.right - wr.left, h = wr.bottom - wr.top;
    if (w < 1)
        w = 1;
    if (h < 1)
        h = 1;
    Surfaces& all = surfaces();
    std::lock_guard guard(all.lock);
    auto it = all.byWindow.find(root);
    if (it != all.byWindow.end()) {
        CairoSurface& s = it->second;
        if (cairo_image_surface_get_width(s) != w || cairo_image_surface_get_height(s) != h) {
            CairoSurface resized = blankSurface(w, h);
            CairoContext cr(cairo_create(resized));
            cairo_set_source_surface(cr, s, 0, 0);
            cairo_paint(cr);
            s = std::move(resized);
        }
        return shareSurface(s);
    }
    // Images of windows that were destroyed go before a new one is made.
    std::erase_if(all.byWindow, [](const auto& entry) { return !IsWindow(entry.first); });
    return shareSurface(all.byWindow.emplace(root, blankSurface(w, h)).first->second);
}

// The client area of a window in screen coordinates.
RECT clientOnScreen(HWND w)
{
    RECT c{};
    GetClientRect(w, &c);
    POINT o{0, 0};
    ClientToScreen(w, &o);
    return {o.x, o.y, o.x + c.right, o.y + c.bottom};
}

HDC windowDc(HWND hwnd, bool whole)
{
    if (!hwnd) {
        auto dc = newDc(DcKind::Screen);
        return dcHandle(addObject(std::move(dc)));
    }
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HWND root = GetAncestor(hwnd, GA_ROOT);
    if (!root)
        root = hwnd;
    RECT rootRect{};
    GetWindowRect(root, &rootRect);
    RECT area{};
    if (whole) {
        GetWindowRect(hwnd, &area);
    } else {
        area = clientOnScreen(hwnd);
    }
    // Visible: the area within every ancestor's client area, and nothing for
    // a hidden window.
    RECT visible = area;
    for (HWND p = GetParent(hwnd); p && p != hwnd; p = GetParent(p)) {
        RECT client = clientOnScreen(p);
        IntersectRect(&visible, &visible, &client);
        if (p == root)
            break;
    }
    if (!IsWindowVisible(hwnd))
        visible = {area.left, area.top, area.left, area.top};
    CairoSurface s = rootSurface(root);
    auto toSurface = [&](RECT r) {
        return RECT{r.left - rootRect.left, r.top - rootRect.top, r.right - rootRect.left,
            r.bottom - rootRect.top};
    };
    RECT bounds{0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
    RECT inSurface = toSurface(visible);
    IntersectRect(&inSurface, &inSurface, &bounds);
    auto dc = newDc(DcKind::Window);
    dc->window = hwnd;
    dc->wholeWindow = whole;
    DeviceContext* raw = dc.get();
    HDC h = dcHandle(addObject(std::move(dc)));
    RECT a = toSurface(area);
    raw->setTarget(s, {a.left, a.top}, inSurface);
    raw->areaSize = {area.right - area.left, area.bottom - area.top};
    return h;
}

}  // namespace

HDC GetDC(HWND window) { return windowDc(window, false); }

HDC GetWindowDC(HWND window) { return windowDc(window, true); }

int ReleaseDC(HWND, HDC dc)
{
    DeviceContext* d = findDc(dc);
    if (!d || d->kind == DcKind::Memory)
        return 0;
    destroyObject(dc);
    return 1;
}

BOOL WriteWindowPng(HWND window, const char* path)
{
    if (!window || !IsWindow(window)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    HWND root = GetAncestor(window, GA_ROOT);
    if (!root)
        root = window;
    RECT rootRect{}, wr{};
    GetWindowRect(root, &rootRect);
    GetWindowRect(window, &wr);
    return writeSurfacePng(rootSurface(root),
        {wr.left - rootRect.left, wr.top - rootRect.top, wr.right - rootRect.left,
            wr.bottom - rootRect.top},
        path);
}

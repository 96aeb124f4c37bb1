// Device contexts: creation, selection of objects, SaveDC/RestoreDC, the
// drawing attributes and the device capabilities.

#include "platform/gdi/device_context.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/base/error_codes.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/font.h"
#include "platform/gdi/metafile_dc.h"
#include "platform/gdi/screen.h"

namespace vx::gdi {

namespace {

// A DcState, current or saved, owns one hold on each of its four objects. Whatever creates a state
// takes the holds, and releaseState gives them back once.
void holdState(const DcState& s)
{
    noteSelected(s.pen);
    noteSelected(s.brush);
    noteSelected(s.font);
    noteSelected(s.palette);
}

void releaseState(DcState& s)
{
    noteDeselected(s.pen);
    noteDeselected(s.brush);
    noteDeselected(s.font);
    noteDeselected(s.palette);
    s.clip.reset();
}

DcState copyState(const DcState& s)
{
    // Plain assignment copies the handles without holding them, so the copy takes holds of its
    // own; the clip is cloned by RegionValue.
    DcState c = s;
    holdState(c);
    return c;
}

}  // namespace

DeviceContext::~DeviceContext()
{
    releaseState(state);
    // Saves that were never restored still hold their objects.
    for (auto& s : saved)
        releaseState(s);
    if (selected) {
        // Without this the bitmap would still name a DC that is gone, and SelectObject would
        // refuse it for another one.
        selected->selectedInto = nullptr;
        noteDeselected(bitmap);
    }
}

// Points the DC at another surface and takes a reference to it. org is where device (0, 0) lies on
// the surface and vis the drawable part in surface pixels. The application's clip is kept.
void DeviceContext::setTarget(cairo_surface_t* s, POINT org, const RECT& vis)
{
    cr.reset();  // made when something is first drawn: a source DC never needs one
    surface = shareSurface(s);
    origin = org;
    visible = vis;
    clipValid = false;
}

CairoRegion DeviceContext::effectiveClip() const
{
    // visible is in surface pixels and the result in device coordinates: with origin.x 200 and
    // visible.left 210, the region starts at 10. The application's clip can only shrink it.
    cairo_rectangle_int_t vis{visible.left - origin.x, visible.top - origin.y,
        visible.right - visible.left, visible.bottom - visible.top};
    CairoRegion r(cairo_region_create_rectangle(&vis));
    if (state.clip)
        cairo_region_intersect(r, state.clip);
    return r;
}

SIZE DeviceContext::deviceSize() const
{
    if (kind == DcKind::Screen)
        return {screenWidth(), screenHeight()};
    if (kind == DcKind::Window)
        return areaSize;
    if (kind == DcKind::Printer)
        return printer ? printer->page.printable : SIZE{0, 0};
    // Tested after the window and printer kinds, which answer with their own sizes. What remains,
    // such as a memory DC, reports its visible area, which for a memory DC is the whole bitmap.
    if (recorder)
        return {kMetafileArea, kMetafileArea};
    return {visible.right - visible.left, visible.bottom - visible.top};
}

// Prepares the cairo context for one drawing call, in device coordinates and clipped. Null means
// there is nothing to draw, either for lack of a surface or because the clip is empty. After
// drawing, the caller must call end.
cairo_t* DeviceContext::begin()
{
    if (!surface)
        return nullptr;
    if (!cr) {
        cr.reset(cairo_create(surface));
        // Shapes cover whole pixels or none, without blended edges.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        // A new context has no clip yet, whatever was set up on the one before.
        clipValid = false;
    }
    // Done before each draw and not only when the clip changes; end does the opposite transfer
    // afterwards.
    if (selected)
        selected->loadFromDib();
    if (!clipValid) {
        // cairo_clip can only narrow the current clip, so the old one is removed first. The matrix
        // is reset as well, because the rectangles below are added in surface pixels.
        cairo_reset_clip(cr);
        cairo_identity_matrix(cr);
        CairoRegion r = effectiveClip();
        // Remembered, so later calls return null without building the region again while the clip
        // is still valid.
        empty = cairo_region_is_empty(r);
        int n = cairo_region_num_rectangles(r);
        for (int i = 0; i < n; ++i) {
            cairo_rectangle_int_t rc;
            cairo_region_get_rectangle(r, i, &rc);
            cairo_rectangle(cr, rc.x + origin.x, rc.y + origin.y, rc.width, rc.height);
        }
        cairo_clip(cr);
        // Comes last, so that the clip above is in surface pixels and the drawing that follows is
        // in device coordinates.
        cairo_translate(cr, origin.x, origin.y);
        clipValid = true;
    }
    if (empty)
        return nullptr;
    return cr;
}

void DeviceContext::end()
{
    if (selected)
        selected->storeToDib();
}

DeviceContext* findDc(HDC dc) { return find<DeviceContext>(dc, OBJ_DC); }

COLORREF resolveColor(const DcState& s, COLORREF c)
{
    // A high byte of 1 marks a palette index in the low 16 bits: 0x01000003 is entry 3. A DC
    // without a usable palette falls back to the default one, and an index past the end gives
    // black. Other values merely lose their high byte, so 0x02112233 becomes 0x112233.
    if ((c & 0xFF000000u) == 0x01000000u) {  // PALETTEINDEX
        Palette* p = findPalette(s.palette);
        if (!p)
            p = findPalette(GetStockObject(DEFAULT_PALETTE));
        size_t i = c & 0xFFFF;
        if (p && i < p->entries.size()) {
            const auto& e = p->entries[i];
            return RGB(e.peRed, e.peGreen, e.peBlue);
        }
        return 0;
    }
    return c & 0xFFFFFF;
}

void setSourceColor(cairo_t* cr, COLORREF c)
{
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Makes a DC with its default objects but no surface; the caller supplies one with setTarget. The
// holds taken here match the release in the destructor.
std::unique_ptr<DeviceContext> newDc(DcKind kind)
{
    auto dc = std::make_unique<DeviceContext>(kind);
    dc->state.pen = stockPen(BLACK_PEN);
    dc->state.brush = stockBrush(WHITE_BRUSH);
    dc->state.font = defaultFont();
    dc->state.palette = handleOf<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    holdState(dc->state);
    return dc;
}

}  // namespace vx::gdi

using namespace vx::gdi;

HDC CreateCompatibleDC(HDC source)
{
    // A null source is allowed. A given one is only checked for validity: the new DC takes nothing
    // from it and starts with the default bitmap.
    if (source && !findDc(source)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto dc = newDc(DcKind::Memory);
    HBITMAP bm = defaultBitmap();
    Bitmap* b = findBitmap(bm);
    dc->bitmap = bm;
    dc->selected = b;
    noteSelected(bm);
    // Ownership moves into the object table on the next line, so the pointer needed for setTarget
    // is taken first.
    DeviceContext* raw = dc.get();
    HDC h = dcHandle(addObject(std::move(dc)));
    raw->setTarget(b->surface, {0, 0}, {0, 0, b->width, b->height});
    return h;
}

BOOL DeleteDC(HDC dc)
{
    DeviceContext* d = findDc(dc);
    if (!d || (d->kind != DcKind::Memory && d->kind != DcKind::Printer)) {
        // Window DCs are given back with ReleaseDC.
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    destroyObject(dc);
    return TRUE;
}

int SaveDC(HDC dc)
{
    DeviceContext* d = findDc(dc);
    if (!d)
        return 0;
    d->saved.push_back(copyState(d->state));
    // The depth after saving is the number RestoreDC takes to come back to this state. It starts
    // at 1, which leaves 0 for failure.
    return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int which)
{
    DeviceContext* d = findDc(dc);
    if (!d)
        return FALSE;
    int n = static_cast<int>(d->saved.size());
    // With three saved states, -1 gives index 2, the latest, and 1 gives index 0, the first.
    int index = which < 0 ? n + which : which - 1;  // the state to bring back
    if (which == 0 || index < 0 || index >= n)
        return FALSE;
    // Moved out before the list is cut. Later states give back their holds, but this one does not,
    // because its handles live on in restored; releasing it too would drop its holds twice.
    DcState restored = std::move(d->saved[static_cast<size_t>(index)]);
    for (int i = n - 1; i > index; --i)
        releaseState(d->saved[static_cast<size_t>(i)]);
    d->saved.resize(static_cast<size_t>(index));
    // The current state must give back its holds before it is overwritten.
    releaseState(d->state);
    d->state = std::move(restored);  // keeps the holds taken when it was saved
    d->clipChanged();
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    DeviceContext* d = findDc(dc);
    Object* o = findObject(object);
    if (!d || !o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto swap = [&](auto& slot) -> HGDIOBJ {
        HGDIOBJ old = slot;
        using H = std::remove_reference_t<decltype(slot)>;
        slot = handleOf<H>(object);
        // The new object is held before the old one is let go, so selecting the same object again
        // does not leave it without a hold in between.
        noteSelected(object);
        noteDeselected(old);
        return old;
    };
    switch (o->type) {
    case OBJ_PEN:
        return swap(d->state.pen);
    case OBJ_BRUSH:
        return swap(d->state.brush);
    case OBJ_FONT:
        return swap(d->state.font);
    case OBJ_REGION: {
        // A region is copied into the clip, so the DC keeps no hold on it, and the result is the
        // kind of the clip instead of a previous object.
        int kind = SelectClipRgn(dc, handleOf<HRGN>(object));
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind));
    }
    case OBJ_BITMAP: {
        auto* b = static_cast<Bitmap*>(o);
        if (d->kind != DcKind::Memory)
            return nullptr;
        if (b->selectedInto && b->selectedInto != dc)
            return nullptr;  // one DC at a time
        HBITMAP old = d->bitmap;
        // Selecting the same bitmap again changes nothing and must not take a second hold.
        if (old == object)
            return old;
        if (d->selected)
            d->selected->selectedInto = nullptr;
        // Ties the bitmap to this DC, so the test above refuses it elsewhere until it is replaced
        // or the DC is destroyed.
        b->selectedInto = dc;
        d->bitmap = handleOf<HBITMAP>(object);
        d->selected = b;
        noteSelected(object);
        d->setTarget(b->surface, {0, 0}, {0, 0, b->width, b->height});
        // The old bitmap is let go only after the DC has moved to the new surface.
        noteDeselected(old);
        return old;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type)
{
    DeviceContext* d = findDc(dc);
    if (!d)
        return nullptr;
    switch (type) {
    case OBJ_PEN:
        return d->state.pen;
    case OBJ_BRUSH:
        return d->state.brush;
    case OBJ_FONT:
        return d->state.font;
    case OBJ_PAL:
        return d->state.palette;
    case OBJ_BITMAP:
        return d->bitmap;
    default:
        return nullptr;
    }
}

HWND WindowFromDC(HDC dc)
{
    DeviceContext* d = findDc(dc);
    return d ? d->window : nullptr;
}

namespace {

// What a printer answers of its own: its page in device pixels and its
// resolution; nothing for what it shares with the screen.
std::optional<int> printerCaps(const PageGeometry& p, int index)
{
    // An inch is 25.4 mm, kept in integers as 254 / 10: 2400 pixels at 300 dpi give 609600 / 3000,
    // or 203 mm. A resolution of zero or less gives 0 instead of a division by zero.
    auto millimetres = [](int pixels, int dpi) { return dpi > 0 ? pixels * 254 / (dpi * 10) : 0; };
    switch (index) {
    case TECHNOLOGY:
        return DT_RASPRINTER;
    case HORZSIZE:
        return millimetres(p.printable.cx, p.dpiX);
    case VERTSIZE:
        return millimetres(p.printable.cy, p.dpiY);
    case HORZRES:
        return p.printable.cx;
    case VERTRES:
        return p.printable.cy;
    case LOGPIXELSX:
        return p.dpiX;
    case LOGPIXELSY:
        return p.dpiY;
    case ASPECTX:
        // The axes are swapped on purpose: the finer the horizontal resolution, the narrower the
        // pixel. At 600 by 300 dpi this gives 300 to 600, a pixel half as wide as it is high.
        return p.dpiY;
    case ASPECTY:
        return p.dpiX;
    case ASPECTXY:
        return static_cast<int>(std::lround(std::hypot(p.dpiX, p.dpiY)));
    case PHYSICALWIDTH:
        return p.physical.cx;
    case PHYSICALHEIGHT:
        return p.physical.cy;
    case PHYSICALOFFSETX:
        return p.offset.x;
    case PHYSICALOFFSETY:
        return p.offset.y;
    case SCALINGFACTORX:
    case SCALINGFACTORY:
    case VREFRESH:
    case DESKTOPHORZRES:
    case DESKTOPVERTRES:
        // An explicit 0 ends the query here; leaving these cases out would answer them with the
        // screen's values.
        return 0;
    default:
        return std::nullopt;
    }
}

}  // namespace

int GetDeviceCaps(HDC dc, int index)
{
    DeviceContext* d = findDc(dc);
    if (!d)
        return 0;
    // The printer answers first, and an index it has no answer for falls through to the display
    // values below.
    if (d->kind == DcKind::Printer && d->printer) {
        if (std::optional<int> answer = printerCaps(d->printer->page, index))
            return *answer;
    }
    int w = screenWidth(), h = screenHeight();
    switch (index) {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return d->recorder ? DT_METAFILE : DT_RASDISPLAY;
    case HORZSIZE:
        // The screen counts as 96 dpi, in line with LOGPIXELSX: 1920 pixels give 1920 * 254 / 960,
        // or 508 mm.
        return w * 254 / (96 * 10);
    case VERTSIZE:
        return h * 254 / (96 * 10);
    case HORZRES:
    case DESKTOPHORZRES:
        return w;
    case VERTRES:
    case DESKTOPVERTRES:
        return h;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
        return -1;
    case NUMFONTS:
        return 0;
    case CURVECAPS:
        return 0x1FF;
    case LINECAPS:
        return 0xFE;
    case POLYGONALCAPS:
        return 0xFF;
    case TEXTCAPS:
        return 0x7807;
    case CLIPCAPS:
        return 1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY:
        return 36;
    case ASPECTXY:
        // The diagonal of a 36 by 36 pixel, 50.9, rounded.
        return 51;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    case SIZEPALETTE:
    case NUMRESERVED:
        return 0;
    case COLORRES:
        return 24;
    case VREFRESH:
        return 60;
    default:
        return 0;  // physical page values and the rest: none on a display
    }
}

// ---- attributes ----

namespace {

// Shared by the getters and setters below: finds the DC and runs f on its state, or returns fail
// with the last error set. T is deduced from fail, so f's result is converted to that type.
template <class T, class F>
T setAttr(HDC dc, T fail, F&& f)
{
    DeviceContext* d = findDc(dc);
    if (!d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return fail;
    }
    return f(d->state);
}

}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF c)
{
    // Returns the previous colour. The value is stored as given; a palette index is turned into a
    // colour only where it is used, through resolveColor.
    return setAttr(dc, CLR_INVALID, [&](DcState& s) { return std::exchange(s.textColor, c); });
}
COLORREF GetTextColor(HDC dc)
{
    return setAttr(dc, CLR_INVALID, [](DcState& s) { return s.textColor; });
}
COLORREF SetBkColor(HDC dc, COLORREF c)
{
    return setAttr(dc, CLR_INVALID, [&](DcState& s) { return std::exchange(s.bkColor, c); });
}
COLORREF GetBkColor(HDC dc)
{
    return setAttr(dc, CLR_INVALID, [](DcState& s) { return s.bkColor; });
}
int SetBkMode(HDC dc, int mode)
{
    // An unknown mode is refused before the DC is looked up: it returns 0, changes nothing and
    // sets no last error. The other mode setters do the same.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return setAttr(dc, 0, [&](DcState& s) { return std::exchange(s.bkMode, mode); });
}
int GetBkMode(HDC dc)
{
    return setAttr(dc, 0, [](DcState& s) { return s.bkMode; });
}
int SetROP2(HDC dc, int rop)
{
    if (rop < R2_BLACK || rop > R2_WHITE)
        return 0;
    return setAttr(dc, 0, [&](DcState& s) { return std::exchange(s.rop2, rop); });
}
int GetROP2(HDC dc)
{
    return setAttr(dc, 0, [](DcState& s) { return s.rop2; });
}
int SetPolyFillMode(HDC dc, int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return setAttr(dc, 0, [&](DcState& s) { return std::exchange(s.polyFillMode, mode); });
}
int GetPolyFillMode(HDC dc)
{
    return setAttr(dc, 0, [](DcState& s) { return s.polyFillMode; });
}
int SetStretchBltMode(HDC dc, int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return setAttr(dc, 0, [&](DcState& s) { return std::exchange(s.stretchMode, mode); });
}
int GetStretchBltMode(HDC dc)
{
    return setAttr(dc, 0, [](DcState& s) { return s.stretchMode; });
}
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous)
{
    return setAttr(dc, FALSE, [&](DcState& s) {
        // The old origin is handed out before it is overwritten; callers that do not want it pass
        // null.
        if (previous)
            *previous = s.brushOrg;
        s.brushOrg = {x, y};
        return TRUE;
    });
}
COLORREF SetDCBrushColor(HDC dc, COLORREF c)
{
    return setAttr(dc, CLR_INVALID, [&](DcState& s) { return std::exchange(s.dcBrushColor, c); });
}
COLORREF SetDCPenColor(HDC dc, COLORREF c)
{
    return setAttr(dc, CLR_INVALID, [&](DcState& s) { return std::exchange(s.dcPenColor, c); });
}

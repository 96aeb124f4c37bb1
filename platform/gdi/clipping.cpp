// The clipping region of a device context (device coordinates).

#include "platform/base/error_codes.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/region.h"

using namespace vx::gdi;

namespace {

// The whole drawing surface of the DC, device coordinates.
CairoRegion deviceArea(const DeviceContext& d)
{
    SIZE sz = d.deviceSize();
    cairo_rectangle_int_t rc{0, 0, sz.cx, sz.cy};
    return CairoRegion(cairo_region_create_rectangle(&rc));
}

int resultKind(DeviceContext& d)
{
    // The functions that change the clip return through here, so the DC is told of the change
    // before its next draw. The kind is that of the effective clip, so a region wholly outside the
    // visible area reports as empty.
    d.clipChanged();
    return regionKind(d.effectiveClip());
}

CairoRegion logicalRectRegion(const DeviceContext& d, int left, int top, int right, int bottom)
{
    // The mapping can reverse an axis, so the corners are put in order before cairo gets them as
    // an origin and a size.
    RECT r = toDeviceRect(d.state, {left, top, right, bottom});
    cairo_rectangle_int_t rc = normalRect(r.left, r.top, r.right, r.bottom);
    return CairoRegion(cairo_region_create_rectangle(&rc));
}

}  // namespace

int ExtSelectClipRgn(HDC dc, HRGN region, int mode)
{
    DeviceContext* d = findDc(dc);
    if (!d || mode < RGN_AND || mode > RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    Region* r = findRegion(region);
    DcState& s = d->state;
    // A null region with RGN_COPY removes the clip. A null region in another mode, or a handle
    // that names no region, is an error and leaves the clip alone.
    if (!r) {
        if (region || mode != RGN_COPY) {
            SetLastError(ERROR_INVALID_HANDLE);
            return ERROR;
        }
        s.clip.reset();
        return resultKind(*d);
    }
    // Without a clip, the modes combine with the whole device area. area owns that temporary
    // region, while current only borrows from it or from the clip.
    CairoRegion area = s.clip ? CairoRegion() : deviceArea(*d);
    cairo_region_t* current = s.clip ? s.clip.get() : area.get();
    // Works on a copy, so the clip is replaced only once the result is complete, and the caller's
    // region stays independent of the DC.
    CairoRegion next(cairo_region_copy(mode == RGN_COPY ? r->region.get() : current));
    combineInto(next, r->region, mode);
    s.clip.reset(next.release());
    return resultKind(*d);
}

int SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

int GetClipRgn(HDC dc, HRGN region)
{
    DeviceContext* d = findDc(dc);
    Region* r = findRegion(region);
    if (!d || !r)
        return -1;
    // No clip gives 0 and leaves the caller's region unchanged; 1 means it now holds a copy.
    if (!d->state.clip)
        return 0;
    r->region.reset(cairo_region_copy(d->state.clip));
    return 1;
}

int GetClipBox(HDC dc, RECT* box)
{
    DeviceContext* d = findDc(dc);
    if (!d || !box)
        return ERROR;
    CairoRegion r = d->effectiveClip();
    cairo_rectangle_int_t e;
    cairo_region_get_extents(r, &e);
    int kind = regionKind(r);
    // The box is reported in logical units, ordered again because the mapping may reverse an axis;
    // kind describes the region itself, not its box.
    POINT a = toLogical(d->state, {e.x, e.y});
    POINT b = toLogical(d->state, {e.x + e.width, e.y + e.height});
    cairo_rectangle_int_t n = normalRect(a.x, a.y, b.x, b.y);
    *box = {n.x, n.y, n.x + n.width, n.y + n.height};
    return kind;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    DeviceContext* d = findDc(dc);
    if (!d)
        return ERROR;
    CairoRegion rect = logicalRectRegion(*d, left, top, right, bottom);
    // With no clip yet, the rectangle alone is enough, since effectiveClip cuts it to the visible
    // area.
    if (d->state.clip)
        cairo_region_intersect(d->state.clip, rect);
    else
        d->state.clip.reset(rect.release());
    return resultKind(*d);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom)
{
    DeviceContext* d = findDc(dc);
    if (!d)
        return ERROR;
    CairoRegion rect = logicalRectRegion(*d, left, top, right, bottom);
    // Subtracting needs something to subtract from, so a missing clip first becomes the whole
    // device area.
    if (!d->state.clip)
        d->state.clip.reset(deviceArea(*d).release());
    cairo_region_subtract(d->state.clip, rect);
    return resultKind(*d);
}

int OffsetClipRgn(HDC dc, int dx, int dy)
{
    DeviceContext* d = findDc(dc);
    if (!d)
        return ERROR;
    if (d->state.clip) {
        // The offset is a distance, so the mapping's own origin has to cancel out. If 0 maps to 50
        // and dx 5 maps to 60, the clip moves by 10.
        POINT o = toDevice(d->state, {0, 0});
        POINT p = toDevice(d->state, {dx, dy});
        cairo_region_translate(d->state.clip, p.x - o.x, p.y - o.y);
    }
    return resultKind(*d);
}

BOOL PtVisible(HDC dc, int x, int y)
{
    DeviceContext* d = findDc(dc);
    if (!d)
        return FALSE;
    POINT p = toDevice(d->state, {x, y});
    return cairo_region_contains_point(d->effectiveClip(), p.x, p.y) ? TRUE : FALSE;
}

BOOL RectVisible(HDC dc, const RECT* rect)
{
    DeviceContext* d = findDc(dc);
    if (!d || !rect)
        return FALSE;
    RECT dr = toDeviceRect(d->state, *rect);
    cairo_rectangle_int_t rc = normalRect(dr.left, dr.top, dr.right, dr.bottom);
    // A partly visible rectangle counts as visible.
    return cairo_region_contains_rectangle(d->effectiveClip(), &rc) != CAIRO_REGION_OVERLAP_OUT
        ? TRUE
        : FALSE;
}

// Mapping modes: logical to device coordinates through the window and
// viewport origins and extents.

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/base/error_codes.h"
#include "platform/gdi/device_context.h"

namespace vx::gdi {

namespace {

// Text mode has extents of 1 to 1, so the conversions can skip the scaling and just move the
// origin.
bool identity(const DcState& s) { return s.mapMode == MM_TEXT; }

// Coordinates from a metafile can lie anywhere in the 32-bit range: the
// arithmetic runs in double and the result saturates to that range.
LONG saturate(double v)
{
    // NaN has to be caught first: it fails both range comparisons and would reach llround, whose
    // result for it is unspecified.
    if (std::isnan(v))
        return 0;
    if (v <= INT32_MIN)
        return INT32_MIN;
    // The limits are tested before the cast, so it cannot overflow. Halves round away from zero:
    // 2.5 gives 3 and -2.5 gives -3.
    return v >= INT32_MAX ? INT32_MAX : static_cast<LONG>(std::llround(v));
}

// Moves to the source origin, scales by vext / wext and adds the target origin. With extents 254
// and -96 and both origins 0, 254 maps to -96. A zero source extent puts the point on the target
// origin instead of dividing by zero.
LONG mapOne(LONG v, LONG worg, LONG wext, LONG vext, LONG vorg)
{
    if (wext == 0)
        return vorg;
    return saturate((static_cast<double>(v) - worg) * vext / wext + vorg);
}

// The subtraction runs in double, since the difference of two 32-bit values may not fit 32 bits.
LONG shift(LONG v, LONG from, LONG to) { return saturate(static_cast<double>(v) - from + to); }

// The isotropic mode keeps one unit the same size on both axes by shrinking
// the larger viewport extent.
void adjustIsotropic(DcState& s)
{
    if (s.mapMode != MM_ISOTROPIC || s.windowExt.cx == 0 || s.windowExt.cy == 0)
        return;
    // For a window of 100 by 100 and a viewport of 200 by 50 the scales are 2 and 0.5, so the
    // viewport width shrinks to 50. Signs are left out of the comparison and put back afterwards,
    // so a reversed axis stays reversed.
    double sx = std::fabs(static_cast<double>(s.viewportExt.cx) / s.windowExt.cx);
    double sy = std::fabs(static_cast<double>(s.viewportExt.cy) / s.windowExt.cy);
    if (sx > sy) {
        LONG cx = static_cast<LONG>(std::lround(sy * std::abs(s.windowExt.cx)));
        s.viewportExt.cx = s.viewportExt.cx < 0 ? -cx : cx;
    } else if (sy > sx) {
        LONG cy = static_cast<LONG>(std::lround(sx * std::abs(s.windowExt.cy)));
        s.viewportExt.cy = s.viewportExt.cy < 0 ? -cy : cy;
    }
}

}  // namespace

POINT toDevice(const DcState& s, POINT p)
{
    if (identity(s))
        return {
            shift(p.x, s.windowOrg.x, s.viewportOrg.x), shift(p.y, s.windowOrg.y, s.viewportOrg.y)};
    return {mapOne(p.x, s.windowOrg.x, s.windowExt.cx, s.viewportExt.cx, s.viewportOrg.x),
        mapOne(p.y, s.windowOrg.y, s.windowExt.cy, s.viewportExt.cy, s.viewportOrg.y)};
}

// The same formula with window and viewport exchanged. Rounding means a round trip need not be
// exact: in MM_LOMETRIC logical 1 maps to device 0, which maps back to 0.
POINT toLogical(const DcState& s, POINT p)
{
    if (identity(s))
        return {
            shift(p.x, s.viewportOrg.x, s.windowOrg.x), shift(p.y, s.viewportOrg.y, s.windowOrg.y)};
    return {mapOne(p.x, s.viewportOrg.x, s.viewportExt.cx, s.windowExt.cx, s.windowOrg.x),
        mapOne(p.y, s.viewportOrg.y, s.viewportExt.cy, s.windowExt.cy, s.windowOrg.y)};
}

// The sign is kept, so a reversed axis gives a negative scale; callers that want a size must take
// the absolute value.
double scaleX(const DcState& s)
{
    if (identity(s) || s.windowExt.cx == 0)
        return 1.0;
    return static_cast<double>(s.viewportExt.cx) / s.windowExt.cx;
}

double scaleY(const DcState& s)
{
    if (identity(s) || s.windowExt.cy == 0)
        return 1.0;
    return static_cast<double>(s.viewportExt.cy) / s.windowExt.cy;
}

// The corners are mapped but not put in order: where y points up, bottom can come out smaller than
// top.
RECT toDeviceRect(const DcState& s, const RECT& r)
{
    POINT a = toDevice(s, {r.left, r.top});
    POINT b = toDevice(s, {r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
}

}  // namespace vx::gdi

using namespace vx::gdi;

namespace {

// Runs f on the state of a valid DC. TRUE says that the DC was found, not that f changed
// something.
template <class F>
BOOL withState(HDC dc, F&& f)
{
    DeviceContext* d = findDc(dc);
    if (!d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    f(d->state);
    return TRUE;
}

}  // namespace

// Returns the previous mode, or 0 for a bad handle or mode, which cannot be confused with a mode
// because MM_TEXT is 1.
int SetMapMode(HDC dc, int mode)
{
    DeviceContext* d = findDc(dc);
    if (!d || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    DcState& s = d->state;
    int old = s.mapMode;
    s.mapMode = mode;
    // The fixed modes take an inch as 96 pixels and give the number of logical units in it: 1440
    // twips are 96 pixels, so 720 are 48. The negative viewport height makes y grow upwards.
    auto fixed = [&](LONG units) {
        s.windowExt = {units, units};
        s.viewportExt = {96, -96};
    };
    switch (mode) {
    case MM_TEXT:
        s.windowExt = {1, 1};
        s.viewportExt = {1, 1};
        break;
    case MM_LOMETRIC:
        fixed(254);
        break;
    case MM_HIMETRIC:
        fixed(2540);
        break;
    case MM_LOENGLISH:
        fixed(100);
        break;
    case MM_HIENGLISH:
        fixed(1000);
        break;
    case MM_TWIPS:
        fixed(1440);
        break;
    default:  // isotropic and anisotropic keep the extents they find
        adjustIsotropic(s);
        break;
    }
    return old;
}

int GetMapMode(HDC dc)
{
    DeviceContext* d = findDc(dc);
    return d ? d->state.mapMode : 0;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous)
{
    return withState(dc, [&](DcState& s) {
        // The old origin is handed out before it is overwritten; the other setters keep the same
        // order.
        if (previous)
            *previous = s.windowOrg;
        s.windowOrg = {x, y};
    });
}

BOOL GetWindowOrgEx(HDC dc, POINT* origin)
{
    return withState(dc, [&](DcState& s) {
        if (origin)
            *origin = s.windowOrg;
    });
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous)
{
    return withState(dc, [&](DcState& s) {
        if (previous)
            *previous = s.viewportOrg;
        s.viewportOrg = {x, y};
    });
}

BOOL GetViewportOrgEx(HDC dc, POINT* origin)
{
    return withState(dc, [&](DcState& s) {
        if (origin)
            *origin = s.viewportOrg;
    });
}

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous)
{
    return withState(dc, [&](DcState& s) {
        if (previous)
            *previous = s.viewportOrg;
        s.viewportOrg.x += dx;
        s.viewportOrg.y += dy;
    });
}

BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous)
{
    return withState(dc, [&](DcState& s) {
        if (previous)
            *previous = s.windowOrg;
        s.windowOrg.x += dx;
        s.windowOrg.y += dy;
    });
}

BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* previous)
{
    return withState(dc, [&](DcState& s) {
        if (previous)
            *previous = s.windowExt;
        // Only the scalable modes take new extents; a zero extent is refused.
        if ((s.mapMode == MM_ISOTROPIC || s.mapMode == MM_ANISOTROPIC) && x != 0 && y != 0) {
            s.windowExt = {x, y};
            // Works on the viewport as already shrunk, as the size first asked for is not kept. In
            // isotropic mode the window extent should therefore be set before the viewport extent.
            adjustIsotropic(s);
        }
    });
}

BOOL GetWindowExtEx(HDC dc, SIZE* extent)
{
    return withState(dc, [&](DcState& s) {
        if (extent)
            *extent = s.windowExt;
    });
}

BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* previous)
{
    return withState(dc, [&](DcState& s) {
        if (previous)
            *previous = s.viewportExt;
        // As for the window extent, a refused change still returns TRUE and still fills in
        // previous.
        if ((s.mapMode == MM_ISOTROPIC || s.mapMode == MM_ANISOTROPIC) && x != 0 && y != 0) {
            s.viewportExt = {x, y};
            adjustIsotropic(s);
        }
    });
}

BOOL GetViewportExtEx(HDC dc, SIZE* extent)
{
    return withState(dc, [&](DcState& s) {
        if (extent)
            *extent = s.viewportExt;
    });
}

BOOL DPtoLP(HDC dc, POINT* points, int count)
{
    // The points are converted in place. A count of 0 is accepted and succeeds if the DC is valid.
    if (!points || count < 0)
        return FALSE;
    return withState(dc, [&](DcState& s) {
        for (int i = 0; i < count; ++i)
            points[i] = toLogical(s, points[i]);
    });
}

BOOL LPtoDP(HDC dc, POINT* points, int count)
{
    if (!points || count < 0)
        return FALSE;
    return withState(dc, [&](DcState& s) {
        for (int i = 0; i < count; ++i)
            points[i] = toDevice(s, points[i]);
    });
}

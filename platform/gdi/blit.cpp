// BitBlt, StretchBlt, PatBlt, StretchDIBits and SetDIBitsToDevice.

#include "platform/gdi/blit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/error_codes.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/metafile_dc.h"
#include "platform/gdi/pen_brush.h"
#include "platform/gdi/raster_op.h"
#include "platform/gdi/region.h"

namespace vx::gdi {

namespace {

// A ternary code is a truth table over the pattern, source and destination bits: 0xCC yields the
// source bit, 0xF0 the pattern bit, and the other two a constant. None of the four depends on the
// destination, so blit can leave them to cairo instead of combining pixel by pixel.
constexpr BYTE kSrcCopy = 0xCC;
constexpr BYTE kPatCopy = 0xF0;
constexpr BYTE kBlackness = 0x00;
constexpr BYTE kWhiteness = 0xFF;

// The part `part` of the source scaled onto the destination rectangle
// `dest`, in RGB24 of the part's size, with the colour conversions of
// monochrome transfers applied.
CairoSurface scaledSource(const DeviceContext& d, const BlitSource& s,
    const cairo_rectangle_int_t& dest, const cairo_rectangle_int_t& part, bool flipX, bool flipY,
    COLORREF fore, COLORREF back)
{
    const int w = part.width, h = part.height;
    CairoSurface out(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    CairoContext cr(cairo_create(out));
    double sw = std::fabs(s.width), sh = std::fabs(s.height);
    // A mirrored source has a negative size and its x at the far edge; this finds the near edge.
    // With x 100 and width -20, sx is 80 and sw is 20. The mirroring itself comes in through flipX
    // and flipY.
    double sx = s.width < 0 ? s.x + s.width : s.x;
    double sy = s.height < 0 ? s.y + s.height : s.y;
    // The picture's origin is the corner of part, not of dest. With dest.x 10 and part.x 30 the
    // scaled source starts at -20, so column 0 shows destination column 30. A flipped axis starts
    // at the far edge, because the negative scale then runs back over the rectangle.
    cairo_translate(cr, dest.x - part.x + (flipX ? dest.width : 0),
        dest.y - part.y + (flipY ? dest.height : 0));
    cairo_scale(
        cr, (flipX ? -1.0 : 1.0) * dest.width / sw, (flipY ? -1.0 : 1.0) * dest.height / sh);
    cairo_set_source_surface(cr, s.surface, -sx, -sy);
    cairo_pattern_set_filter(cairo_get_source(cr),
        d.state.stretchMode == HALFTONE ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    // The context is finished with before the pixels are read and written directly below.
    cr.reset();
    bool destMono = drawsMono(d);
    // Only a change between monochrome and colour converts pixels; with equal kinds the scaled
    // copy is returned as it is.
    if (s.mono != destMono) {
        cairo_surface_flush(out);
        BYTE* data = cairo_image_surface_get_data(out);
        int stride = cairo_image_surface_get_stride(out);
        // The high byte of an RGB24 pixel carries no colour, so both the key and the pixels read
        // below are masked to 24 bits before they are compared.
        uint32_t f = pixelOf(fore), b = pixelOf(back), key = pixelOf(s.background) & 0xFFFFFF;
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
            for (int x = 0; x < w; ++x) {
                uint32_t p = row[x] & 0xFFFFFF;
                // Only exact black takes the text colour. A grey that the bilinear filter blended
                // is nonzero and counts as white. In the other direction only an exact match with
                // the source's background colour becomes white, and everything else black.
                if (s.mono)
                    row[x] = p ? b : f;  // white bits take the background colour
                else
                    row[x] = p == key ? 0xFFFFFFFFu : 0xFF000000u;
            }
        }
        // Tells cairo that the pixels changed behind its back, so that it uses nothing it cached
        // before the conversion.
        cairo_surface_mark_dirty(out);
    }
    return out;
}

// The extents of the part of the device rectangle r that the DC shows; false
// when it shows none of it.
bool shownPart(const DeviceContext& d, const cairo_rectangle_int_t& r, cairo_rectangle_int_t& part)
{
    // Works in device coordinates. The extents are a bounding box, so with a clip of several
    // rectangles part can include pixels that are clipped away; it is filled in even when the
    // result is false.
    CairoRegion shown = d.effectiveClip();
    cairo_region_intersect_rectangle(shown, &r);
    cairo_region_get_extents(shown, &part);
    return !cairo_region_is_empty(shown);
}

}  // namespace

bool drawsMono(const DeviceContext& d)
{
    if (d.kind != DcKind::Memory)
        return false;
    return d.selected && d.selected->bitsPixel == 1;
}

// Checks the operation, hands it to a recorder if the DC has one, and otherwise takes one of four
// routes: a direct cairo copy, a converted copy, a plain paint, or a combination pixel by pixel.
// Sizes arrive signed, and each sign is resolved here.
BOOL blit(DeviceContext& d, int x, int y, int width, int height, const BlitSource& s, DWORD rop,
    const COLORREF* fore, const COLORREF* back)
{
    BYTE code = rop3Code(rop);
    bool usesSource = rop3UsesSource(code);
    // Comes before the test for an empty rectangle, so a missing source is an error even when
    // nothing would be drawn.
    if (usesSource && !s.surface) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (width == 0 || height == 0 || (usesSource && (s.width == 0 || s.height == 0)))
        return TRUE;
    // The recorder gets the arguments as they came, before mirroring is resolved or coordinates
    // are clamped.
    if (d.recorder) {
        d.recorder->blit(d, x, y, width, height, s, rop, fore, back);
        return TRUE;
    }
    cairo_t* cr = d.begin();
    // With no surface or an empty clip there is nothing to draw, which counts as success. end is
    // called only after a begin that returned a context.
    if (!cr)
        return TRUE;
    // Two negative sizes cancel out: a width of -50 from a source width of -50 is not mirrored,
    // while -50 from 50 is.
    bool flipX = (width < 0) != (usesSource && s.width < 0);
    bool flipY = (height < 0) != (usesSource && s.height < 0);
    // Corners and sizes from files are kept as regions keep them, so that no
    // sum below overflows.
    int l = clampCoordinate(width < 0 ? int64_t{x} + width : x),
        t = clampCoordinate(height < 0 ? int64_t{y} + height : y);
    // A negative size reaches back from x: with x 100 and width -30 the rectangle starts at 70 and
    // is 30 wide. The sums and the absolute values are taken in 64 bits, where they cannot
    // overflow.
    int w = clampCoordinate(std::abs(int64_t{width})),
        h = clampCoordinate(std::abs(int64_t{height}));
    COLORREF f = fore ? *fore : resolveColor(d.state, d.state.textColor);
    COLORREF b = back ? *back : resolveColor(d.state, d.state.bkColor);
    // Pictures made on the way (a converted or combined source, the pattern)
    // cover only the part the DC shows, however large the rectangle is.
    const cairo_rectangle_int_t dest{l, t, w, h};
    // Stays zero for the direct and paint-only routes, which do not read it.
    cairo_rectangle_int_t shown{};
    // Equal kinds on both sides need no colour conversion, so fore and back play no part on this
    // route.
    const bool direct = code == kSrcCopy && s.mono == drawsMono(d);
    const bool paintsOnly = code == kPatCopy || code == kBlackness || code == kWhiteness;
    if (!direct && !paintsOnly && !shownPart(d, dest, shown)) {
        d.end();
        return TRUE;
    }

    // The context is kept between draws, and begin resets its matrix only when the clip is stale,
    // so the transform, source and operator set below must be undone.
    cairo_save(cr);
    // Added before the transforms below: cairo fixes path points when they are added, so the
    // rectangle stays in device coordinates while only the source is scaled.
    cairo_rectangle(cr, l, t, w, h);
    if (direct) {
        // No colour conversion: the source is painted straight through a
        // transform, without a scaled copy.
        const double sw = std::fabs(s.width), sh = std::fabs(s.height);
        const double sx = s.width < 0 ? s.x + s.width : s.x;
        const double sy = s.height < 0 ? s.y + s.height : s.y;
        if (!flipX && !flipY && sw == w && sh == h) {
            // Source pixel sx lands on column l: with l 100 and sx 20 the surface is placed at 80.
            cairo_set_source_surface(cr, s.surface, l - sx, t - sy);  // a plain copy
        } else {
            cairo_translate(cr, l + (flipX ? w : 0), t + (flipY ? h : 0));
            cairo_scale(cr, (flipX ? -1.0 : 1.0) * w / sw, (flipY ? -1.0 : 1.0) * h / sh);
            cairo_set_source_surface(cr, s.surface, -sx, -sy);
        }
        // Setting a source surface makes a new pattern with default settings, so the filter and
        // extend mode have to be set after it.
        cairo_pattern_t* pattern = cairo_get_source(cr);
        cairo_pattern_set_filter(pattern,
            d.state.stretchMode == HALFTONE ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
        // Pixels keep their edges by padding; a document keeps the picture
        // itself instead, which a padded copy would make anew for every
        // draw, and the rectangle ends where the picture does.
        const bool document =
            cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE;
        cairo_pattern_set_extend(pattern, document ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_PAD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_fill(cr);
    } else if (code == kSrcCopy) {
        // The copy covers only shown but the path is the whole rectangle. The clip set by begin
        // keeps the fill within shown, so the area beyond the copy is not touched.
        CairoSurface src = scaledSource(d, s, dest, shown, flipX, flipY, f, b);
        cairo_set_source_surface(cr, src, shown.x, shown.y);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_fill(cr);
    } else if (paintsOnly) {
        if (code == kPatCopy) {
            // When the brush gives no source, dropping the path makes the fill below paint
            // nothing, instead of painting with whatever source the context had.
            if (!setBrushSource(cr, d, d.state.brush))
                cairo_new_path(cr);
        } else {
            // The comparison gives 0 or 1 for each channel, hence black or white.
            cairo_set_source_rgb(cr, code == kWhiteness, code == kWhiteness, code == kWhiteness);
        }
        cairo_fill(cr);  // over: a transparent hatch leaves its gaps
    } else {
        // This route writes pixels itself. cairo_restore does not bring back an earlier path, so a
        // rectangle left here would join the next shape drawn.
        cairo_new_path(cr);
        CairoSurface src =
            usesSource ? scaledSource(d, s, dest, shown, flipX, flipY, f, b) : CairoSurface();
        CairoSurface pat;
        if (rop3UsesPattern(code)) {
            pat.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, shown.width, shown.height));
            CairoContext pcr(cairo_create(pat));
            // Lets the brush be set up in device coordinates, so its pattern falls in the same
            // place whichever part of the rectangle is shown.
            cairo_translate(pcr, -shown.x, -shown.y);
            if (setBrushSource(pcr, d, d.state.brush))
                cairo_paint(pcr);
            pcr.reset();
            cairo_surface_flush(pat);
        }
        if (src)
            cairo_surface_flush(src);
        // A surface too large for cairo has no pixels: nothing is drawn.
        if ((pat && !cairo_image_surface_get_data(pat)) ||
            (src && !cairo_image_surface_get_data(src))) {
            // The early exit has to undo the save and match the begin, as the normal end does.
            cairo_restore(cr);
            d.end();
            return FALSE;
        }
        // Takes device coordinates: with shown.x 30, px 32 reads column 2. The row offset is in
        // bytes, so the cast to pixels comes before the column index.
        auto at = [&](cairo_surface_t* img, int px, int py) {
            return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(img) +
                (py - shown.y) * cairo_image_surface_get_stride(img))[px - shown.x];
        };
        const RECT part{shown.x, shown.y, shown.x + shown.width, shown.y + shown.height};
        forEachVisiblePixel(d, part, [&](int px, int py, uint32_t& dst) {
            // An operand without a picture reads as 0; its picture is missing only when the code
            // does not use that operand.
            uint32_t pv = pat ? at(pat, px, py) : 0;
            uint32_t sv = src ? at(src, px, py) : 0;
            dst = applyRop3(code, pv, sv, dst);
        });
    }
    cairo_restore(cr);
    d.end();
    return TRUE;
}

}  // namespace vx::gdi

using namespace vx::gdi;

namespace {

// The source of a transfer from a DC: its surface and the logical rectangle
// in surface pixels.
bool sourceOf(HDC dc, int x, int y, int width, int height, BlitSource& s)
{
    DeviceContext* d = findDc(dc);
    // Only image surfaces have pixels to read back, so a DC that draws into another kind, such as
    // a document, cannot be a source.
    if (!d || !d->surface || cairo_surface_get_type(d->surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    if (d->selected)
        d->selected->loadFromDib();
    POINT a = toDevice(d->state, {x, y});
    // Mapping both corners instead of the size carries the scale and the axis directions of the DC
    // over; a reversed axis gives a negative size, which mirrors.
    POINT c = toDevice(d->state, {x + width, y + height});
    s.surface = d->surface;
    // toDevice gives coordinates relative to the DC's origin, while BlitSource counts from the
    // surface's corner. With origin.x 200, device column 10 is surface column 210.
    s.x = a.x + d->origin.x;
    s.y = a.y + d->origin.y;
    s.width = c.x - a.x;
    s.height = c.y - a.y;
    s.mono = drawsMono(*d);
    s.background = resolveColor(d->state, d->state.bkColor);
    return true;
}

// The common path of the public calls: maps the logical rectangle with the destination DC's state
// and passes signed device sizes to blit. The DC's own text and background colours apply, since
// none are given.
BOOL transfer(HDC dest, int x, int y, int width, int height, const BlitSource& s, DWORD rop)
{
    DeviceContext* d = findDc(dest);
    if (!d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    POINT a = toDevice(d->state, {x, y});
    POINT c = toDevice(d->state, {x + width, y + height});
    // Copying a DC onto itself reads from a snapshot of the source.
    BlitSource src = s;
    CairoSurface snapshot;
    // Without the snapshot, overlapping rectangles, as in scrolling, could read pixels the same
    // transfer had already written. It has the surface's full size, so the source coordinates stay
    // valid, and it must outlive the call to blit because BlitSource only borrows the pointer.
    if (s.surface && s.surface == d->surface) {
        cairo_surface_flush(s.surface);
        snapshot.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24,
            cairo_image_surface_get_width(s.surface), cairo_image_surface_get_height(s.surface)));
        CairoContext cr(cairo_create(snapshot));
        cairo_set_source_surface(cr, s.surface, 0, 0);
        cairo_paint(cr);
        src.surface = snapshot;
    }
    return blit(*d, a.x, a.y, c.x - a.x, c.y - a.y, src, rop);
}

// A surface with the pixels of a DIB; null when the DIB is not one that can
// be read.
CairoSurface dibSurface(
    HDC dc, const BITMAPINFO* info, const void* bits, UINT usage, UINT start, UINT lines)
{
    size_t count = 0;
    // The header is checked before its size and colour count are put to use below.
    if (!info || !bits || !validDibHeader(info->bmiHeader, &count))
        return CairoSurface();
    const BITMAPINFOHEADER& h = info->bmiHeader;
    std::vector<RGBQUAD> colors = dibColorTable(dc, info, count, usage);
    // The surface has the DIB's full height even when only some scan lines are given, so callers
    // can place the source rectangle against the whole picture.
    CairoSurface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, h.biWidth, std::abs(h.biHeight)));
    dibToSurface(h, colors.data(), static_cast<const BYTE*>(bits), SIZE_MAX, s,
        static_cast<int>(start), static_cast<int>(lines));
    return s;
}

}  // namespace

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    if (rop3UsesSource(rop3Code(rop))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The empty source has a null surface, which blit accepts only for operations that use no
    // source; the test above ensures that.
    return transfer(dc, x, y, width, height, {}, rop);
}

BOOL BitBlt(
    HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop)
{
    return StretchBlt(dest, x, y, width, height, source, xSource, ySource, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
    int widthSource, int heightSource, DWORD rop)
{
    BlitSource s;
    // The source DC is looked up only when the operation reads it, so a null source is fine for a
    // pattern fill.
    if (rop3UsesSource(rop3Code(rop)) &&
        !sourceOf(source, xSource, ySource, widthSource, heightSource, s)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return transfer(dest, x, y, width, height, s, rop);
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int xSource, int ySource,
    int widthSource, int heightSource, const void* bits, const BITMAPINFO* info, UINT usage,
    DWORD rop)
{
    if (!findDc(dc))
        return 0;
    BlitSource s;
    CairoSurface surface;
    if (rop3UsesSource(rop3Code(rop))) {
        if (!info)
            return 0;
        int h = std::abs(info->bmiHeader.biHeight);
        surface = dibSurface(dc, info, bits, usage, 0, static_cast<UINT>(h));
        if (!surface) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // Source rows of a bottom-up DIB count from its bottom edge.
        s.surface = surface;
        s.x = xSource;
        // The surface's rows run from the top. With a height of 100, ySource 10 and heightSource
        // 20, the rectangle starts at row 70 and ends before row 90.
        s.y = info->bmiHeader.biHeight > 0 ? h - ySource - heightSource : ySource;
        s.width = widthSource;
        s.height = heightSource;  // a DIB's colours come from its table: never monochrome
    }
    // The background keeps its default of white, so on a monochrome destination only pure white
    // pixels become white bits.
    BOOL ok = transfer(dc, x, y, width, height, s, rop);
    return ok ? std::abs(heightSource) : 0;
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int xSource, int ySource,
    UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    if (!findDc(dc) || !info)
        return 0;
    int h = std::abs(info->bmiHeader.biHeight);
    CairoSurface surface = dibSurface(dc, info, bits, usage, startScan, lines);
    if (!surface) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    BlitSource s;
    s.surface = surface;
    s.x = xSource;
    // The same turn from bottom-up rows to rows from the top as in StretchDIBits, against the full
    // height of the DIB and not the number of lines given.
    s.y = info->bmiHeader.biHeight > 0 ? h - ySource - static_cast<int>(height) : ySource;
    s.width = width;
    s.height = height;
    BOOL ok = transfer(dc, x, y, static_cast<int>(width), static_cast<int>(height), s, SRCCOPY);
    // Counts the scan lines handed in, not the height of the rectangle drawn.
    return ok ? static_cast<int>(lines) : 0;
}

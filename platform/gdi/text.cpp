// Text calls: TextOutW, ExtTextOutW, extents, metrics and the text
// attributes of a DC.  Measuring and drawing use the same pango layout, so a
// measured width is exactly the drawn one.

#include "platform/gdi/text.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/base/error_codes.h"
#include "platform/base/utf.h"
#include "platform/base/wide_string.h"
#include "platform/gdi/metafile_dc.h"

namespace vx::gdi {

// Falls back to the default font when the DC's handle names no font. The reference points into the
// Font object, so it holds only while that font exists.
const LOGFONTW& dcLogFont(const DeviceContext& d)
{
    if (const Font* f = findFont(d.state.font))
        return f->logfont;
    return findFont(defaultFont())->logfont;
}

// The face is cached on the Font, not on the DC: two DCs of different scale sharing one font make
// it realize again at each switch. The callers here hold textLock() while they use the result.
FontFace* dcFace(const DeviceContext& d)
{
    Font* f = findFont(d.state.font);
    if (!f)
        f = findFont(defaultFont());
    double scale = scaleY(d.state);
    // An exact comparison of doubles works because faceScale is a copy of an earlier scaleY
    // result, so an unchanged mapping gives the same value.
    if (!f->face || f->faceScale != scale) {
        f->face = realize(f->logfont, scale);
        f->faceScale = scale;
    }
    return f->face;
}

// One entry per UTF-16 unit, or an empty vector when there is nothing to add. drawLine takes the
// empty one as leave to draw the line in one piece.
std::vector<int> textExtras(const DeviceContext& d, const WCHAR* text, size_t count)
{
    const DcState& s = d.state;
    std::vector<int> extra;
    if (s.charExtra == 0 && (s.breakExtra == 0 || s.breakCount <= 0))
        return extra;
    extra.assign(count, 0);
    // The stored extras are logical, so they are scaled to pixels first. The absolute value keeps
    // a mirrored axis from turning added space into removed space.
    int charExtra = static_cast<int>(std::lround(s.charExtra * std::fabs(scaleX(s))));
    int breakExtra = static_cast<int>(std::lround(s.breakExtra * std::fabs(scaleX(s))));
    int breaks = 0;
    for (size_t i = 0; i < count; ++i) {
        extra[i] = charExtra;
        // With breakExtra 7 and breakCount 3 the spaces get 3, 2 and 2 pixels. Spaces beyond
        // breakCount get only charExtra, and the count of breaks starts anew with each call.
        if (text[i] == u' ' && s.breakCount > 0 && breaks < s.breakCount) {
            // The justification space is spread over the break characters,
            // the remainder one pixel each to the first ones.
            extra[i] += breakExtra / s.breakCount + (breaks < breakExtra % s.breakCount ? 1 : 0);
            ++breaks;
        }
    }
    return extra;
}

// The extra after the last unit counts too, so the next piece of text can start right at the end
// of this one. Empty text is 0 wide and needs no layout.
int lineWidth(const DeviceContext& d, FontFace* face, const WCHAR* text, size_t count)
{
    int width = 0;
    if (count)
        layoutText(face, text, count, &width);
    for (int e : textExtras(d, text, count))
        width += e;
    return width;
}

void drawLine(cairo_t* cr, const DeviceContext& d, FontFace* face, double x, double top,
    const WCHAR* text, size_t count, const std::vector<int>* advances)
{
    if (count == 0)
        return;
    setSourceColor(cr, resolveColor(d.state, d.state.textColor));
    // Pango places a layout by its top, so the layout is shifted to bring its baseline to the
    // cell's ascent: with top 0, tmAscent 12 and pangoBaseline 14 it starts at -2 and the baseline
    // falls on 12.
    double y = top + face->metrics.tmAscent - face->pangoBaseline;
    // Advances from the caller replace both the natural widths and the extras of the DC, so the
    // extras are not worked out for them.
    std::vector<int> extras = advances ? std::vector<int>{} : textExtras(d, text, count);
    if (!advances && extras.empty()) {
        PangoLayout* layout = layoutText(face, text, count);
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, layout);
        return;
    }
    // Unit by unit: each at the sum of the advances before it.
    std::vector<int> byteOf, natural;
    // The natural steps are differences of prefix widths in the whole line's layout, so spacing
    // that depends on neighbouring units is kept although each unit is drawn from a layout of its
    // own.
    PangoLayout* whole = layoutText(face, text, count, nullptr, &byteOf);
    prefixExtents(whole, byteOf, count, natural);
    double pos = x;
    for (size_t i = 0; i < count; ++i) {
        // A surrogate pair is drawn as one character. The bound on i + 1 keeps a high surrogate at
        // the very end from reading past the text.
        size_t n = (i + 1 < count && isHighSurrogate(text[i])) ? 2 : 1;
        PangoLayout* layout = layoutText(face, text + i, n);
        cairo_move_to(cr, pos, y);
        pango_cairo_show_layout(cr, layout);
        // Both halves of a pair add their advance, since the advance arrays are indexed by unit
        // and not by character.
        for (size_t k = i; k < i + n; ++k) {
            if (advances)
                pos += (*advances)[k];
            else
                pos += natural[k + 1] - natural[k] + extras[k];
        }
        i += n - 1;
    }
}

}  // namespace vx::gdi

using namespace vx::gdi;

namespace {

// For lengths only: the scale is divided out and no origin applied. 15 pixels at scale 2 give 8,
// as lround takes 7.5 away from zero.
LONG toLogicalX(const DcState& s, int device)
{
    return static_cast<LONG>(std::lround(device / std::fabs(scaleX(s))));
}
LONG toLogicalY(const DcState& s, int device)
{
    return static_cast<LONG>(std::lround(device / std::fabs(scaleY(s))));
}

}  // namespace

UINT SetTextAlign(HDC dc, UINT align)
{
    DeviceContext* d = findDc(dc);
    if (!d)
        return GDI_ERROR;
    return std::exchange(d->state.textAlign, align);
}

UINT GetTextAlign(HDC dc)
{
    DeviceContext* d = findDc(dc);
    return d ? d->state.textAlign : GDI_ERROR;
}

// A count of zero or less switches justification off by clearing both values. Otherwise they stay
// in the DC for later measuring and drawing calls.
BOOL SetTextJustification(HDC dc, int breakExtra, int breakCount)
{
    DeviceContext* d = findDc(dc);
    if (!d)
        return FALSE;
    d->state.breakExtra = breakCount > 0 ? breakExtra : 0;
    d->state.breakCount = breakCount > 0 ? breakCount : 0;
    return TRUE;
}

// Failure is 0x80000000 because 0 is an ordinary previous value.
int SetTextCharacterExtra(HDC dc, int extra)
{
    DeviceContext* d = findDc(dc);
    if (!d)
        return static_cast<int>(0x80000000u);
    return std::exchange(d->state.charExtra, extra);
}

int GetTextCharacterExtra(HDC dc)
{
    DeviceContext* d = findDc(dc);
    return d ? d->state.charExtra : static_cast<int>(0x80000000u);
}

// The face's metrics are in device pixels. Under a scale other than 1 the heights and the two
// character widths go back to logical units, and the other fields stay as the face has them.
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* tm)
{
    std::lock_guard textGuard(textLock());
    DeviceContext* d = findDc(dc);
    if (!d || !tm)
        return FALSE;
    *tm = dcFace(*d)->metrics;
    if (scaleX(d->state) != 1.0 || scaleY(d->state) != 1.0) {
        const DcState& s = d->state;
        for (LONG* v : {&tm->tmHeight, &tm->tmAscent, &tm->tmDescent, &tm->tmInternalLeading,
                 &tm->tmExternalLeading})
            *v = toLogicalY(s, *v);
        tm->tmAveCharWidth = toLogicalX(s, tm->tmAveCharWidth);
        tm->tmMaxCharWidth = toLogicalX(s, tm->tmMaxCharWidth);
    }
    return TRUE;
}

int GetTextFaceW(HDC dc, int count, LPWSTR faceName)
{
    std::lock_guard textGuard(textLock());
    DeviceContext* d = findDc(dc);
    if (!d || count < 0)
        return 0;
    // A Windows face that maps to an installed one keeps its name; otherwise
    // the name of the face actually used.
    const LOGFONTW& lf = dcLogFont(*d);
    // The search is bounded by LF_FACESIZE, so a name that fills the array without a terminator is
    // still read correctly.
    std::u16string requested(
        lf.lfFaceName, std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0'));
    std::string mapped = mapFaceName(requested, lf.lfPitchAndFamily);
    std::string asIs;
    toUtf8(requested.data(), requested.size(), asIs);
    // The requested name is reported only when mapFaceName changed it. An empty or unchanged name
    // gives the name of the realized face.
    std::u16string name = (!requested.empty() && mapped != asIs) ? requested : dcFace(*d)->faceName;
    // A null buffer asks for the room needed, terminator included: 6 for a name of 5 units.
    if (!faceName)
        return static_cast<int>(name.size()) + 1;
    if (count == 0)
        return 0;
    // lstrcpynW cuts the name to fit and terminates it: a 6-unit name with count 4 leaves 3 units
    // and returns 4.
    return lstrlenW(lstrcpynW(faceName, name.c_str(), count)) + 1;
}

// The height is the font's cell height whatever the text, so a count of 0 gives width 0 and the
// full height.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size)
{
    std::lock_guard textGuard(textLock());
    DeviceContext* d = findDc(dc);
    if (!d || !size || count < 0 || (!text && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    FontFace* face = dcFace(*d);
    int w = lineWidth(*d, face, text, static_cast<size_t>(count));
    size->cx = toLogicalX(d->state, w);
    size->cy = toLogicalY(d->state, face->metrics.tmHeight);
    return TRUE;
}

BOOL GetTextExtentPointW(HDC dc, LPCWSTR text, int count, SIZE* size)
{
    return GetTextExtentPoint32W(dc, text, count, size);
}

// dx receives the extent up to and including each unit, for the whole text even beyond maxExtent,
// so it needs room for count entries. size also covers the whole text.
BOOL GetTextExtentExPointW(
    HDC dc, LPCWSTR text, int count, int maxExtent, INT* fit, INT* dx, SIZE* size)
{
    std::lock_guard textGuard(textLock());
    DeviceContext* d = findDc(dc);
    if (!d || !size || count < 0 || (!text && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    size_t n = static_cast<size_t>(count);
    FontFace* face = dcFace(*d);
    std::vector<int> byteOf, extent;
    PangoLayout* layout = layoutText(face, text, n, nullptr, &byteOf);
    prefixExtents(layout, byteOf, n, extent);
    std::vector<int> extras = textExtras(*d, text, n);
    int added = 0;
    int fitting = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!extras.empty())
            added += extras[i];
        // The running total is rounded, not each unit, so errors do not pile up: at scale 2, three
        // units of 3 pixels give 2, 3 and 5, where rounding each would end at 6.
        LONG upTo = toLogicalX(d->state, extent[i + 1] + added);
        if (dx)
            dx[i] = upTo;
        // Totals of 5, 11 and 16 against a maxExtent of 12 give a fit of 2.
        if (upTo <= maxExtent)
            fitting = static_cast<int>(i) + 1;
    }
    if (fit)
        *fit = fitting;
    size->cx = toLogicalX(d->state, extent[n] + added);
    size->cy = toLogicalY(d->state, face->metrics.tmHeight);
    return TRUE;
}

// The caller's array needs last - first + 1 entries. A lone surrogate is no character and gets
// width 0; the DC's extra spacing is not included.
BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, INT* widths)
{
    std::lock_guard textGuard(textLock());
    DeviceContext* d = findDc(dc);
    if (!d || !widths || last < first || last > 0xFFFF)
        return FALSE;
    FontFace* face = dcFace(*d);
    for (UINT c = first; c <= last; ++c) {
        WCHAR ch = static_cast<WCHAR>(c);
        int w = 0;
        if (!isSurrogate(ch))
            layoutText(face, &ch, 1, &w);
        widths[c - first] = toLogicalX(d->state, w);
    }
    return TRUE;
}

BOOL ExtTextOutW(
    HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx)
{
    std::lock_guard textGuard(textLock());
    DeviceContext* d = findDc(dc);
    if (!d || (!text && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DcState& s = d->state;
    POINT ref = (s.textAlign & TA_UPDATECP) ? s.position : POINT{x, y};
    // Taken before the current position is moved below: s refers to the live state, so a later
    // read would give the new position.
    POINT p = toDevice(s, ref);
    FontFace* face = dcFace(*d);
    const TEXTMETRICW& tm = face->metrics;
    std::vector<int> advances;
    int width;
    // Each advance is rounded to pixels and the width is the sum of the rounded values, so
    // alignment and background match the steps drawLine takes.
    if (dx) {
        double sx = std::fabs(scaleX(s));
        width = 0;
        for (UINT i = 0; i < count; ++i) {
            advances.push_back(static_cast<int>(std::lround(dx[i] * sx)));
            width += advances.back();
        }
    } else {
        width = lineWidth(*d, face, text, count);
    }
    // Reference point to the cell's top-left corner, in the text's direction.
    double ox = 0, oy = 0;
    // The bit of TA_RIGHT is also set in TA_CENTER, so the whole field is masked and compared; a
    // test of the single bit would take centred text for right-aligned.
    switch (s.textAlign & TA_CENTER) {
    case TA_CENTER:
        ox = -(width / 2);
        break;
    case TA_RIGHT:
        ox = -width;
        break;
    default:
        break;
    }
    switch (s.textAlign & TA_BASELINE) {
    case TA_BASELINE:
        oy = -tm.tmAscent;
        break;
    case TA_BOTTOM:
        oy = -tm.tmHeight;
        break;
    default:
        break;
    }
    // Done before the recorder and the cairo path part, so the position moves on both, even when
    // begin() gives no context. Centred text leaves it where it is.
    if (s.textAlign & TA_UPDATECP) {
        // The current position moves along the text (right-aligned text moves it left).
        LONG adv = toLogicalX(s, width);
        if ((s.textAlign & TA_CENTER) == TA_RIGHT)
            d->state.position.x -= adv;
        else if ((s.textAlign & TA_CENTER) != TA_CENTER)
            d->state.position.x += adv;
    }
    if (d->recorder) {
        // The recorder gets device coordinates with the reference point already resolved, so
        // TA_UPDATECP is removed; left in, it would ask for a current position again.
        RECT box = rect ? toDeviceRect(s, *rect) : RECT{};
        d->recorder->text(*d, p, s.textAlign & ~TA_UPDATECP, options, rect ? &box : nullptr, text,
            count, dx ? advances.data() : nullptr);
        return TRUE;
    }
    cairo_t* cr = d->begin();
    if (!cr)
        return TRUE;
    cairo_save(cr);
    RECT dr{};
    // The rectangle is filled and clipped before the translation and rotation below, so it stays
    // upright in device space when the text is turned.
    if (rect) {
        dr = toDeviceRect(s, *rect);
        if (options & ETO_OPAQUE) {
            setSourceColor(cr, resolveColor(s, s.bkColor));
            cairo_rectangle(cr, dr.left, dr.top, dr.right - dr.left, dr.bottom - dr.top);
            cairo_fill(cr);
        }
        if (options & ETO_CLIPPED) {
            cairo_rectangle(cr, dr.left, dr.top, dr.right - dr.left, dr.bottom - dr.top);
            cairo_clip(cr);
        }
    }
    cairo_translate(cr, p.x, p.y);
    const LOGFONTW& lf = dcLogFont(*d);
    // lfEscapement counts tenths of a degree counter-clockwise, while a positive cairo angle turns
    // clockwise with y pointing down, hence the minus: 900 makes the text run upwards. Coming
    // after the translation, the turn is about the reference point.
    if (lf.lfEscapement % 3600 != 0)
        cairo_rotate(cr, -lf.lfEscapement * M_PI / 1800.0);
    // The cell is painted in the turned space, so the background follows the text, and before the
    // glyphs, which it would otherwise cover.
    if (s.bkMode == OPAQUE && count > 0) {
        setSourceColor(cr, resolveColor(s, s.bkColor));
        cairo_rectangle(cr, ox, oy, width, tm.tmHeight);
        cairo_fill(cr);
    }
    drawLine(cr, *d, face, ox, oy, text, count, dx ? &advances : nullptr);
    cairo_restore(cr);
    d->end();
    return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count)
{
    // Checked before the cast, which would turn -1 into 4294967295 units.
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

/*
 * Draws control borders as solid rectangle fills. BorderInsets turns a border code into pixel
 * thicknesses scaled for zoom and print; OuterRect and DrawBorder both build on these, so the
 * space reserved and the space painted come from the same numbers. DrawBorder derives an outer and
 * an inner rectangle that include their edge pixels and picks the drawing routine by code. Rings
 * and gradient edges pass through RectangleAround, which can leave out an excluded area.
 */
#include "engine/paint/accent_helper.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/paint/paint_context.h"
#include "engine/paint/paint_objects.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/rect.h"

namespace {

// Holds coordinates in the signed 16-bit range: 40000 becomes 32767.
int32_t clamp16(int32_t v) { return std::clamp(v, -32768, 32767); }

void fill(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, HBRUSH brush)
{
    // Callers may pass pieces of no size, such as the part beside a cut that touches the edge;
    // they are dropped here.
    if (right <= left || bottom <= top)
        return;
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, brush);
}

// A colour channel's steps over the rings of a gradient: the first ring
// takes the outer value; each further ring moves by `step`, the first
// `extra` rings one unit more.
struct Channel {
    int32_t value;
    int32_t step;
    int32_t extra;
    // Direction of the extra unit, -1 when the remainder is negative.
    int32_t sign;
};

// Splits the way from outer to inner into whole steps and spreads the remainder over the first
// rings. With outer 0, inner 100, thickness 4 and ringStep 1 there are 3 moves of 33 with
// remainder 1, giving 0, 34, 67, 100.
Channel channel(int32_t outer, int32_t inner, int32_t thickness, int32_t ringStep)
{
    const int32_t diff = inner - outer;
    // A single pixel has no room for a gradient and takes the colour halfway between.
    if (thickness == 1)
        return {outer + diff / 2, 0, 0, 0};
    const int32_t rings = thickness / ringStep;
    if (rings <= 2)
        return {outer, diff, 0, 0};
    // Counts the moves between rings: one fewer than the full rings when they fill the thickness
    // exactly, otherwise the narrower last ring adds a move.
    const int32_t n = rings - (thickness % ringStep == 0 ? 1 : 0);
    // At least 2 moves remain here, so the quotient stays within -127 to 127 and fits the cast.
    const auto inc = static_cast<int8_t>(diff / n);
    const int32_t rest = diff - inc * n;
    return {outer, inc, std::abs(rest), rest < 0 ? -1 : 1};
}

struct Gradient {
    Channel r, g, b;
    Gradient(COLORREF outer, COLORREF inner, int32_t thickness, int32_t ringStep)
        : r(channel(GetRValue(outer), GetRValue(inner), thickness, ringStep)),
          g(channel(GetGValue(outer), GetGValue(inner), thickness, ringStep)),
          b(channel(GetBValue(outer), GetBValue(inner), thickness, ringStep))
    {
    }
    COLORREF color() const
    {
        // A channel can step beyond 0 to 255; without the clamp the cast to BYTE would wrap it to
        // an unrelated shade.
        auto c = [](int32_t v) { return static_cast<BYTE>(std::clamp(v, 0, 255)); };
        return RGB(c(r.value), c(g.value), c(b.value));
    }
    // Call after painting ring number `ring`, counted from 0, to get the colour of the next one.
    void advance(int32_t ring)
    {
        for (Channel* ch : {&r, &g, &b})
            ch->value += ch->step + (ring < ch->extra ? ch->sign : 0);
    }
};

}  // namespace

int32_t RFPaintAccentHelper::ScaledMetric(int32_t n, double f)
{
    // Truncates but never goes below 1, so a thin border survives a small zoom: 4 at 1.5 gives 6,
    // 4 at 0.2 gives 1.
    const double product = n * f;
    return product > 1 ? static_cast<int32_t>(product) : 1;
}

double RFPaintAccentHelper::ZoomFactor() const { return rfZoomFactor(report_); }
double RFPaintAccentHelper::ScaleX() const { return rfPrintScaleX(report_) * ZoomFactor(); }
double RFPaintAccentHelper::ScaleY() const { return rfPrintScaleY(report_) * ZoomFactor(); }

void RFPaintAccentHelper::BorderInsets(int32_t code, RECT* insets, int32_t* pair) const
{
    const double sx = ScaleX(), sy = ScaleY();
    int32_t m = 0;
    switch (code) {
    // The frame is one pixel on every side; what the right and bottom insets hold beyond that is
    // the shadow, 3 pixels at scale 1.
    case RF_BORDER_SHADOW_BOX:
        *insets = RECT{1, 1, ScaledMetric(4, sx), ScaledMetric(4, sy)};
        break;
    case RF_BORDER_BOX:
        *insets = RECT{1, 1, 1, 1};
        break;
    case RF_BORDER_RESIZE:
        // The smaller axis serves all four sides, since the drawing code measures the thickness on
        // the left side alone.
        m = std::min(ScaledMetric(GetSystemMetrics(SM_CXFRAME), sx),
            ScaledMetric(GetSystemMetrics(SM_CYFRAME), sy));
        *insets = RECT{m, m, m, m};
        break;
    case RF_BORDER_UNDERLINE:
        *insets = RECT{0, 0, 0, 1};
        break;
    case RF_BORDER_LOWERED:
    case RF_BORDER_RAISED:
    case RF_BORDER_BUTTON_RAISED:
    case RF_BORDER_BUTTON_PUSHED:
        m = std::min(ScaledMetric(2, sy), ScaledMetric(2, sx));
        *insets = RECT{m, m, m, m};
        break;
    default:
        *insets = RECT{0, 0, 0, 0};
        break;
    }
    // The optional pair is scaled in place, x then y; an entry of 0 comes back as 1.
    if (pair) {
        pair[0] = ScaledMetric(pair[0], sx);
        pair[1] = ScaledMetric(pair[1], sy);
    }
}

void RFPaintAccentHelper::OuterRect(int32_t code, const RECT& rect, RECT* out) const
{
    RECT in;
    BorderInsets(code, &in);
    // The left inset grows the rectangle upward as well.
    *out = RECT{clamp16(rect.left - in.left), clamp16(rect.top - in.left),
        clamp16(rect.right + in.right), clamp16(rect.bottom + in.bottom)};
}

int32_t RFPaintAccentHelper::Step() const
{
    if (!(report_->stateA & RF_A_PRINTING))
        return 1;
    const double scale = rfPrintScaleMin(report_);
    // Widens the gradient rings on fine printers: a scale of 6.25 gives 3 pixels a ring, 3 gives
    // 2, and anything below 3 gives 1.
    return scale >= 3 ? (static_cast<int32_t>(scale) + 1) / 2 : 1;
}

void RFPaintAccentHelper::RectangleAround(
    HDC dc, const RECT& piece, const RECT* exclude, HBRUSH brush)
{
    RECT cut;
    if (exclude && IntersectRect(&cut, &piece, exclude)) {
        // A cut starting at the piece's left edge leaves the parts above and below it, as when a
        // vertical strip is crossed. Any other cut leaves the parts to its left and right, as with
        // a gap inside a top edge.
        if (cut.left == piece.left) {
            fill(dc, piece.left, piece.top, piece.right, cut.top, brush);
            fill(dc, piece.left, cut.bottom, piece.right, piece.bottom, brush);
        } else {
            fill(dc, piece.left, piece.top, cut.left, piece.bottom, brush);
            fill(dc, cut.right, piece.top, piece.right, piece.bottom, brush);
        }
        return;
    }
    fill(dc, piece.left, piece.top, piece.right, piece.bottom, brush);
}

// The rectangles hold their edge pixels: the ring runs from the outer
// rectangle's edges in to the inner rectangle's edges, both included.
void RFPaintAccentHelper::FillRing(
    HDC dc, const RECT& outer, const RECT& inner, const RECT* exclude, COLORREF color)
{
    // The boxes of a screenful of items are black: the stock brush serves
    // them without making one per box.
    const bool black = color == RGB(0, 0, 0);
    const vx::gdi::GdiObject<HBRUSH> made(black ? nullptr : CreateSolidBrush(color));
    HBRUSH brush = black ? static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)) : made.get();
    // FillRect leaves out the right and bottom edges, hence the added 1: outer.left 8 and
    // inner.left 9 fill columns 8 and 9. The four strips overlap at the corners, which does no
    // harm in one colour.
    RectangleAround(
        dc, RECT{outer.left, outer.top, inner.left + 1, outer.bottom + 1}, exclude, brush);
    RectangleAround(
        dc, RECT{outer.left, outer.top, outer.right + 1, inner.top + 1}, exclude, brush);
    RectangleAround(
        dc, RECT{inner.right, outer.top, outer.right + 1, outer.bottom + 1}, exclude, brush);
    RectangleAround(
        dc, RECT{outer.left, inner.bottom, outer.right + 1, outer.bottom + 1}, exclude, brush);
}

void RFPaintAccentHelper::DrawGradientEdge(HDC dc, int32_t step, const RECT& outer,
    const RECT& inner, const RECT* exclude, Colors colors) const
{
    // Both edges count, so 8 to 9 is a thickness of 2.
    const int32_t thickness = inner.left - outer.left + 1;
    if (thickness <= 0)
        return;
    Gradient topLeft(colors.topLeftOuter, colors.topLeftInner, thickness, step);
    Gradient bottomRight(colors.bottomRightOuter, colors.bottomRightInner, thickness, step);
    RECT ring = outer;
    for (int32_t done = 0, index = 0; done < thickness; done += step, ++index) {
        // The last ring takes what is left: thickness 5 in steps of 2 gives rings of 2, 2 and 1.
        const int32_t t = std::min(step, thickness - done);
        {
            const vx::gdi::GdiObject<HBRUSH> br(CreateSolidBrush(bottomRight.color()));
            RectangleAround(dc,
                RECT{ring.left, ring.bottom - t + 1, ring.right + 1, ring.bottom + 1}, exclude, br);
            RectangleAround(dc, RECT{ring.right - t + 1, ring.top, ring.right + 1, ring.bottom + 1},
                exclude, br);
        }
        {
            // Painted after the bottom and right strips, so the top-left colour wins the two
            // corners the sides share.
            const vx::gdi::GdiObject<HBRUSH> tl(CreateSolidBrush(topLeft.color()));
            RectangleAround(
                dc, RECT{ring.left, ring.top, ring.left + t, ring.bottom + 1}, exclude, tl);
            RectangleAround(
                dc, RECT{ring.left, ring.top, ring.right + 1, ring.top + t}, exclude, tl);
        }
        topLeft.advance(index);
        bottomRight.advance(index);
        InflateRect(&ring, -t, -t);
    }
}

// Divides the thickness into an outer gradient of `o` pixels, a flat middle and an inner line of
// `m`, in proportion to the system frame. `outer` is a copy that moves inward as each part is
// done. With a thickness of 4 and system frames of 4, the parts are 2, 1 and 1.
void RFPaintAccentHelper::DrawResizeBorder(HDC dc, int32_t step, RECT outer, RECT inner) const
{
    const double span = inner.left - outer.left + 1;
    const float r = static_cast<float>(
        std::min(span / GetSystemMetrics(SM_CXFRAME), span / GetSystemMetrics(SM_CYFRAME)));
    int32_t o = 0, m = 0;
    if (r < 1) {
        o = 2;
        // A thickness of exactly 2 is used up by the gradient, so the inner line is dropped.
        m = inner.left != outer.left + 1 ? 1 : 0;
    } else {
        o = static_cast<int32_t>(2 * r);
        m = static_cast<int32_t>(r);
    }
    RECT edge = outer;
    // Shrinking by one less than `o` makes the gradient `o` pixels thick, as both edges are
    // included; the parts below do the same.
    InflateRect(&edge, -(o - 1), -(o - 1));
    DrawGradientEdge(dc, step, outer, edge, nullptr,
        {GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW),
            GetSysColor(COLOR_3DDKSHADOW)});
    // Kept before `outer` moves, because the middle is measured from the original edge.
    const int32_t x0 = outer.left;
    InflateRect(&outer, -o, -o);
    const int32_t middle = (inner.left - x0) - m - o + 1;
    if (middle > 0) {
        RECT in = outer;
        InflateRect(&in, -(middle - 1), -(middle - 1));
        FillRing(dc, outer, in, nullptr, GetSysColor(COLOR_INACTIVEBORDER));
        InflateRect(&outer, -middle, -middle);
    }
    if (m > 0) {
        RECT in = outer;
        InflateRect(&in, -(m - 1), -(m - 1));
        FillRing(dc, outer, in, nullptr, GetSysColor(COLOR_3DLIGHT));
    }
}

void RFPaintAccentHelper::DrawBorder(RFPaintContext* context, const RFObjectRecord* control,
    const RECT& rect, int32_t code, const RECT* exclude) const
{
    // Codes outside 1 to 8 and empty rectangles draw nothing.
    if (code < 1 || code > 8 || rect.top >= rect.bottom || rect.left >= rect.right)
        return;
    HDC dc = context->dc;
    RECT in;
    BorderInsets(code, &in);
    // `inner` is the ring of pixels just outside `rect`, so the border never covers the content.
    // With rect.left 10 and an inset of 2, outer.left is 8 and inner.left is 9.
    const RECT inner{rect.left - 1, rect.top - 1, rect.right, rect.bottom};
    RECT outer{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
    // Grows all sides by the left and top insets; the larger right and bottom insets of the shadow
    // box are handled in its own case.
    InflateRect(&outer, in.left, in.top);
    const int32_t step = Step();
    const COLORREF h = GetSysColor(COLOR_BTNHIGHLIGHT), l = GetSysColor(COLOR_3DLIGHT);
    const COLORREF s = GetSysColor(COLOR_BTNSHADOW), d = GetSysColor(COLOR_3DDKSHADOW);
    const bool groupBox = control && control->type == RF_GOB_GROUPBOX;
    switch (code) {
    case RF_BORDER_SHADOW_BOX: {
        FillRing(dc, outer, inner, nullptr, RGB(0, 0, 0));
        const int32_t dx = in.right - in.left, dy = in.bottom - in.top;
        // At small scales all insets shrink to 1 and no shadow is left to draw.
        if (dx <= 0 && dy <= 0)
            break;
        // The frame's rectangle moved right and down marks the shadow, and the strips that stick
        // out are filled. The right strip stops where the bottom one begins.
        OffsetRect(&outer, dx, dy);
        const vx::gdi::GdiObject<HBRUSH> shadow(CreateSolidBrush(s));
        fill(dc, outer.left, outer.bottom - dy + 1, outer.right + 1, outer.bottom + 1, shadow);
        fill(dc, outer.right - dx + 1, outer.top, outer.right + 1, outer.bottom - dy + 1, shadow);
        break;
    }
    case RF_BORDER_BOX:
        FillRing(dc, outer, inner, exclude, RGB(0, 0, 0));
        break;
    case RF_BORDER_RESIZE:
        DrawResizeBorder(dc, step, outer, inner);
        break;
    case RF_BORDER_UNDERLINE: {
        HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        // rect.bottom is the first row below the content, so the line takes the one pixel reserved
        // by the bottom inset.
        fill(dc, rect.left, rect.bottom, rect.right, rect.bottom + 1, black);
        break;
    }
    // A group box alternates the shadow and highlight colours alone, while other controls use all
    // four system shades; the raised case reverses the order.
    case RF_BORDER_LOWERED:
        DrawGradientEdge(
            dc, step, outer, inner, exclude, groupBox ? Colors{s, h, s, h} : Colors{s, d, l, h});
        break;
    case RF_BORDER_RAISED:
        DrawGradientEdge(
            dc, step, outer, inner, exclude, groupBox ? Colors{h, s, h, s} : Colors{l, h, s, d});
        break;
    case RF_BORDER_BUTTON_RAISED:
        DrawGradientEdge(dc, step, outer, inner, exclude, Colors{h, l, s, d});
        break;
    case RF_BORDER_BUTTON_PUSHED:
        DrawGradientEdge(dc, step, outer, inner, exclude, Colors{s, l, l, s});
        break;
    default:
        break;
    }
}

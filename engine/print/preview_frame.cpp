/*
 * Draws the preview page's frame from sizes already measured into the print state, layer over
 * layer: sheet, margin outline, ruler ticks, margin markers. Positions are in preview pixels with
 * the scroll offsets subtracted. The number of ticks comes from the unzoomed paper, and the zoom
 * only spreads them apart. The ruler font is created on first use and stays in the print state,
 * while text alignment and background mode are restored on both ways out after they are changed.
 */
#include "engine/print/preview_frame.h"

#include <algorithm>
#include <string>

#include "engine/base/print_state.h"
#include "engine/base/report_record.h"
#include "engine/expr/report_scale.h"
#include "engine/print/print_preview.h"
#include "engine/print/print_state_of.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/settings/profile.h"

namespace {

using vx::gdi::GdiObject;
using vx::gdi::Selection;

constexpr int32_t kUnitsInch = 2;
constexpr int32_t kUnitsCentimetre = 3;

// One ruler: where its inner edge lies and which way its ticks point.
enum class Side { Top, Bottom, Left, Right };

struct Ruler {
    Side side;
    int32_t inner;      // the edge at the sheet
    int32_t thickness;  // how far it reaches outwards
};

void line(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// A tick at `at` along the ruler, with the number of a whole unit.
void drawTick(HDC dc, const Ruler& r, int32_t at, int32_t length, int32_t number)
{
    // Outwards means towards smaller coordinates for the top and left rulers, and larger ones for
    // the other two.
    const int32_t out = r.side == Side::Top || r.side == Side::Left ? -length : length;
    if (r.side == Side::Top || r.side == Side::Bottom)
        line(dc, at, r.inner, at, r.inner + out);
    else
        line(dc, r.inner, at, r.inner + out, at);
    // Callers pass 0 for ticks between whole units, and tick 0 at the paper's edge also yields 0,
    // so neither gets a number.
    if (number <= 0)
        return;
    const std::u16string text = [&] {
        std::string n = std::to_string(number);
        return std::u16string(n.begin(), n.end());
    }();
    const int count = static_cast<int>(text.size());
    switch (r.side) {
    case Side::Top:
        // On the horizontal rulers the number ends one pixel before its tick and sits against the
        // ruler's outer edge; on the vertical ones it stands one pixel above its tick.
        SetTextAlign(dc, TA_RIGHT | TA_TOP);
        TextOutW(dc, at - 1, r.inner - r.thickness, text.c_str(), count);
        break;
    case Side::Bottom:
        SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
        TextOutW(dc, at - 1, r.inner + r.thickness, text.c_str(), count);
        break;
    case Side::Left:
        SetTextAlign(dc, TA_LEFT | TA_BOTTOM);
        TextOutW(dc, r.inner - r.thickness + 1, at - 1, text.c_str(), count);
        break;
    case Side::Right:
        SetTextAlign(dc, TA_LEFT | TA_BOTTOM);
        TextOutW(dc, r.inner + 2, at - 1, text.c_str(), count);
        break;
    }
}

// The margin marker on a ruler at `at`: a pointer of 15 points towards the
// sheet, `half` pixels to each side.
void drawMarker(HDC dc, const Ruler& r, int32_t at, int32_t half)
{
    const int32_t depth = r.thickness * 3 / 4;
    const int32_t dir = r.side == Side::Top || r.side == Side::Left ? -1 : 1;
    // Along, out: a pointer with its tip on the inner edge.
    const int32_t q = half / 4, h2 = half / 2, h3 = half * 3 / 4;
    // Each pair is the offset along the ruler and the offset outwards. With half 8 and depth 18
    // the sides slope from the tip (0,0) to (8,8), run straight to (8,18), and the base leads back
    // to the mirrored side. Polygon closes the figure with the pen and brush the caller selected.
    const int32_t shape[15][2] = {{0, 0}, {q, q}, {h2, h2}, {h3, h3}, {half, half},
        {half, depth / 2}, {half, depth}, {h2, depth}, {0, depth}, {-h2, depth}, {-half, depth},
        {-half, depth / 2}, {-half, half}, {-h3, h3}, {-h2, h2}};
    POINT points[15];
    for (int i = 0; i < 15; ++i) {
        const int32_t along = at + shape[i][0], out = r.inner + dir * shape[i][1];
        points[i] =
            r.side == Side::Top || r.side == Side::Bottom ? POINT{along, out} : POINT{out, along};
    }
    Polygon(dc, points, 15);
}

}  // namespace

bool rfRulersInInches(const RFReportRecord* report)
{
    if (report->units == kUnitsInch)
        return true;
    if (report->units == kUnitsCentimetre)
        return false;
    return GetProfileIntW(u"intl", u"iMeasure", 1) == 1;
}

int32_t rfRulerTickCount(int32_t pixels, int32_t resolution, bool inches)
{
    if (resolution <= 0 || pixels <= 0)
        return 0;
    // The 64-bit product avoids overflow. 816 pixels at 96 per inch give 816 * 16 / 96 = 136
    // sixteenths, which is 8.5 inches.
    if (inches)
        return static_cast<int32_t>(int64_t{pixels} * 16 / resolution);
    // 794 pixels at 96 per inch give 82.7 tenths of an inch, times 2.54 about 210.08, cut to 210
    // millimetres.
    return static_cast<int32_t>(static_cast<double>(pixels) * 10 / resolution * 2.54);
}

int32_t rfRulerTickLength(int32_t i, int32_t t, bool inches)
{
    // Integer division cuts each step. For t = 24 this is 18, and the inch ticks are 21 for a
    // whole, 16 for a half, 13 for a quarter, 10 for an eighth and 6 for a sixteenth. The tests
    // run from the coarsest division down because a multiple of 16 also passes the finer ones.
    const int32_t threeQuarters = t * 3 / 4;
    if (inches) {
        if (i % 16 == 0)
            return t * 7 / 8;
        if (i % 8 == 0)
            return threeQuarters * 15 / 16;
        if (i % 4 == 0)
            return threeQuarters * 12 / 16;
        if (i % 2 == 0)
            return threeQuarters * 9 / 16;
        return threeQuarters * 6 / 16;
    }
    if (i % 10 == 0)
        return t * 7 / 8;
    if (i % 5 == 0)
        return threeQuarters * 12 / 16;
    return threeQuarters * 6 / 16;
}

void rfDrawPreviewFrame(RFReportRecord* report, HDC dc)
{
    RFPrintState* state = rfPrintStateOf(report);
    if (!state)
        return;
    const RFUnitScale scale = rfReportUnitScale(report);
    const bool decorated = !(report->windowStyle & RF_STYLE_NO_PAGE_DECORATION);
    const int32_t rulerX = rfPreviewRulerThickness(report, true);
    const int32_t rulerY = rfPreviewRulerThickness(report, false);
    const int32_t h = report->hScrollPosition[0], v = rfPreviewScrollY(report);
    const int32_t width = state->previewWidth, height = state->previewHeight;
    const bool inches = rfRulersInInches(report);

    // The height is 7 points in screen pixels, negative so that GDI takes it as character height:
    // at 96 per inch 96 * 7 / 72 = 9. It does not depend on the zoom, so one font serves all zoom
    // levels.
    if (!state->rulerFont)
        state->rulerFont = CreateFontW(-(scale.screenY * 7 / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
            ANSI_CHARSET, 0, 0, DRAFT_QUALITY, VARIABLE_PITCH | FF_SWISS, u"Tahoma");
    const int savedMode = SetBkMode(dc, TRANSPARENT);
    const UINT savedAlign = GetTextAlign(dc);
    Selection font(dc, state->rulerFont);

    // The sheet, both far edges inside.
    {
        Selection pen(dc, GetStockObject(BLACK_PEN));
        Selection brush(dc, GetStockObject(WHITE_BRUSH));
        // previewWidth and previewHeight include the rulers on both sides. Rectangle leaves out
        // its right and bottom edges, hence the + 1.
        Rectangle(dc, rulerX - h, rulerY - v, width - rulerX - h + 1, height - v - rulerY + 1);
    }
    if (decorated) {
        // Without the flag the outline is white and vanishes on the white sheet. The pen is
        // declared before its Selection, so it is destroyed after it; GDI objects must not be
        // deleted while selected.
        GdiObject<HPEN> outline(CreatePen(PS_SOLID, 1,
            (report->stateC & RF_C_PREVIEW_OUTLINE) ? RGB(0, 0, 255) : RGB(255, 255, 255)));
        Selection pen(dc, outline);
        Selection brush(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, state->marginLeft - h, state->marginTop - v, width - state->marginRight - h,
            height - state->marginBottom - v);
    }
    // Without rulers there is nothing to carry ticks or markers, so drawing ends here.
    if (rulerX == 0 && rulerY == 0) {
        SetTextAlign(dc, savedAlign);
        SetBkMode(dc, savedMode);
        return;
    }

    const int32_t across = rfRulerTickCount(state->paperWidth, scale.screenX, inches);
    const int32_t down = rfRulerTickCount(state->paperHeight, scale.screenY, inches);
    const int64_t zoomedWidth = rfPreviewZoomed(report, state->paperWidth);
    const int64_t zoomedHeight = rfPreviewZoomed(report, state->paperHeight);
    // Below 50 percent only even ticks are drawn. Whole units survive because 16 and 10 are even,
    // but the 5 millimetre ticks drop out.
    const int32_t step = report->previewZoom >= 1 && report->previewZoom <= 49 ? 2 : 1;
    const int32_t unit = inches ? 16 : 10;
    const Ruler top{Side::Top, rulerY - v, rulerY};
    const Ruler bottom{Side::Bottom, height - rulerY - v, rulerY};
    const Ruler left{Side::Left, rulerX - h, rulerX};
    const Ruler right{Side::Right, width - rulerX - h, rulerX};
    {
        Selection pen(dc, GetStockObject(BLACK_PEN));
        for (int32_t i = 0; across > 0 && i <= across; i += step) {
            // Multiplying before dividing keeps rounding from adding up along the ruler: with 136
            // ticks over 408 pixels, tick 16 lies at 16 * 408 / 136 = 48 before the offset. The
            // loop's `across > 0` guards this division.
            const int32_t x = static_cast<int32_t>(i * zoomedWidth / across) + rulerX - h;
            const int32_t length = rfRulerTickLength(i, rulerY, inches);
            const int32_t number = i % unit == 0 ? i / unit : 0;
            drawTick(dc, top, x, length, number);
            drawTick(dc, bottom, x, length, number);
        }
        for (int32_t i = 0; down > 0 && i <= down; i += step) {
            const int32_t y = static_cast<int32_t>(i * zoomedHeight / down) + rulerY - v;
            const int32_t length = rfRulerTickLength(i, rulerX, inches);
            const int32_t number = i % unit == 0 ? i / unit : 0;
            drawTick(dc, left, y, length, number);
            drawTick(dc, right, y, length, number);
        }
    }
    if (decorated) {
        SIZE w{};
        // The marker's half width follows the letter "w" in the ruler font, still selected here.
        // It is rounded up to an even number and is at least 4, so a width of 10 gives 5, then 6.
        GetTextExtentPoint32W(dc, u"w", 1, &w);
        int32_t half = w.cx / 2;
        if (half % 2)
            ++half;
        half = std::max(half, 4);
        GdiObject<HBRUSH> grey(CreateSolidBrush(RGB(128, 128, 128)));
        Selection brush(dc, grey);
        Selection pen(dc, GetStockObject(WHITE_PEN));
        // The horizontal rulers mark the left and right margins, the vertical ones the top and
        // bottom margins.
        for (const Ruler& r : {top, bottom}) {
            drawMarker(dc, r, state->marginLeft - h, half);
            drawMarker(dc, r, width - state->marginRight - h, half);
        }
        for (const Ruler& r : {left, right}) {
            drawMarker(dc, r, state->marginTop - v, half);
            drawMarker(dc, r, height - state->marginBottom - v, half);
        }
    }
    SetTextAlign(dc, savedAlign);
    SetBkMode(dc, savedMode);
}

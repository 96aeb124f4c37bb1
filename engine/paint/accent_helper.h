#pragma once
// RFPaintAccentHelper: the borders of controls.  Border codes 1 shadow box,
// 2 box, 3 resize, 4 underline, 5 3D lowered (etched on group boxes), 6 3D
// raised (bump on group boxes), 7 raised button face, 8 pushed button face;
// any other code draws nothing and takes no space.  The space a border takes
// and its drawing scale with the printer resolution and the zoom, and thick
// 3D borders are drawn as gradients from the outer to the inner colour.

#include <cstdint>

#include "engine/base/border_styles.h"
#include "platform/gdi/gdi.h"

struct RFReportRecord;
struct RFPaintContext;
struct RFObjectRecord;

class RFPaintAccentHelper {
public:
    explicit RFPaintAccentHelper(RFReportRecord* report) : report_(report) { }

    // n x f truncated when that is greater than 1, else 1.
    static int32_t ScaledMetric(int32_t n, double f);
    // The report's zoom times, in print preview, the preview zoom.
    double ZoomFactor() const;
    // The left, top, right and bottom space of a border code; with `pair`
    // (width, height) given, scales it in place.
    void BorderInsets(int32_t code, RECT* insets, int32_t* pair = nullptr) const;
    // The control rectangle grown by its border, each edge within 16 bits.
    void OuterRect(int32_t code, const RECT& rect, RECT* out) const;
    // Draws the border around the control rectangle on the context's DC,
    // leaving `exclude` blank (the group box caption gap) when given.
    void DrawBorder(RFPaintContext* context, const RFObjectRecord* control, const RECT& rect,
        int32_t code, const RECT* exclude) const;

private:
    struct Colors {
        COLORREF topLeftOuter, topLeftInner, bottomRightInner, bottomRightOuter;
    };
    double ScaleX() const;
    double ScaleY() const;
    // The thickness of one gradient ring.
    int32_t Step() const;
    void DrawGradientEdge(HDC dc, int32_t step, const RECT& outer, const RECT& inner,
        const RECT* exclude, Colors colors) const;
    void DrawResizeBorder(HDC dc, int32_t step, RECT outer, RECT inner) const;
    static void RectangleAround(HDC dc, const RECT& piece, const RECT* exclude, HBRUSH brush);
    static void FillRing(
        HDC dc, const RECT& outer, const RECT& inner, const RECT* exclude, COLORREF color);

    RFReportRecord* report_;
};

/*
 * Prepares a target DC for one shape and puts it back afterwards. Each select function takes a
 * colour from a BGRDisp by kind, selects a brush or pen made from it and saves the old settings in
 * the caller's BGRDCState, which the matching restore function reads. The state has a single slot
 * per saved item, so restore before selecting again with the same state. A refused kind returns
 * before the DC or the state is touched.
 */
#include "graph/fill_selection.h"

#include "graph/graph_color.h"

namespace {

constexpr int kMonochromeBits = 2;
constexpr UINT kMonochromeColours = 2;

BGRColorSpec* specOf(BGRDisp* d, int32_t kind)
{
    switch (kind) {
    case kBgrFillFirst:
        return &d->first;
    case kBgrFillSecond:
        return &d->second;
    case kBgrFillThird:
        return &d->third;
    default:
        return nullptr;
    }
}

void keepBackground(HDC reference, HDC target, BGRDCState* state)
{
    state->previousBackColour = GetBkColor(reference);
    state->previousBackMode = SetBkMode(target, OPAQUE);
}

void selectBrush(HDC target, BGRDCState* state, HBRUSH brush)
{
    // Without a brush, previousBrush keeps its value; the restore skips a null slot, so a state
    // has to start with null handles.
    if (brush)
        state->previousBrush = SelectObject(target, brush);
}

}  // namespace

bool bgrIsMonochrome(HDC reference)
{
    const int bits = GetDeviceCaps(reference, PLANES) * GetDeviceCaps(reference, BITSPIXEL);
    // NUMCOLORS is -1 on devices deeper than 8 bits per pixel. As a UINT that is 4294967295 and
    // fails the test below, which a signed -1 would pass.
    const auto colours = static_cast<UINT>(GetDeviceCaps(reference, NUMCOLORS));
    return bits <= kMonochromeBits && colours <= kMonochromeColours;
}

int32_t bgrSelectFill(BGRDispObject* object, HDC reference, HDC target, BGRDCState* state,
    int32_t kind, BGRDisp* disp)
{
    BGRDisp* d = disp ? disp : object->disp;
    if (!d || !specOf(d, kind))
        return -1;
    keepBackground(reference, target, state);
    const bool patterned = d->pattern != kBgrSolid;
    // With a pattern the brush comes from the second colour whatever the kind, and the kind's own
    // colour becomes the background behind the hatch lines. So a patterned kBgrFillFirst takes its
    // brush from second and its background from first; a solid one takes its brush from first and
    // leaves the background colour alone.
    BGRColorSpec* brush = &d->second;
    if (kind == kBgrFillFirst && !patterned)
        brush = &d->first;
    else if (kind == kBgrFillThird && !patterned)
        brush = &d->third;
    if (patterned) {
        BGRColorSpec* back = kind == kBgrFillSecond ? &d->second : specOf(d, kind);
        SetBkColor(target, bgrColorResolved(back) & kBgrRgbMask);
    }
    selectBrush(target, state, bgrColorBrush(brush));
    return 0;
}

int32_t bgrSelectFillAndPen(BGRDispObject* object, HDC reference, HDC target, BGRDCState* state,
    int32_t kind, BGRDisp* disp)
{
    BGRDisp* d = disp ? disp : object->disp;
    if (!d || !specOf(d, kind))
        return -1;
    if (bgrIsMonochrome(reference)) {
        keepBackground(reference, target, state);
        const bool patterned = d->pattern != kBgrSolid;
        BGRColorSpec* spec = &d->second;
        if (kind == kBgrFillFirst && !patterned)
            spec = &d->first;
        else if (kind == kBgrFillThird && !patterned)
            spec = &d->third;
        // White lies behind the hatches here, where bgrSelectFill would use the kind's colour.
        SetBkColor(target, kBgrWhite);
        selectBrush(target, state, bgrColorBrushFor(spec, true));
    } else if (bgrSelectFill(object, reference, target, state, kind, disp) < 0) {
        return -1;
    }
    if (HPEN pen = bgrColorPen(&d->second, PS_SOLID, bgrIsMonochrome(reference)))
        state->previousPen = SelectObject(target, pen);
    return 0;
}

int32_t bgrSelectPen(BGRDispObject* object, HDC reference, HDC target, BGRDCState* state,
    int32_t kind, uint32_t style, BGRDisp* disp)
{
    BGRDisp* d = disp ? disp : object->disp;
    BGRColorSpec* spec = d ? specOf(d, kind) : nullptr;
    if (!spec)
        return -1;
    state->previousBackColour = GetBkColor(target);
    // Transparent mode lets what is already drawn show through the gaps of a broken line style.
    state->previousBackMode = SetBkMode(target, TRANSPARENT);
    if (HPEN pen = bgrColorPen(spec, style, bgrIsMonochrome(reference)))
        state->previousPen = SelectObject(target, pen);
    return 0;
}

int32_t bgrRestoreFill(HDC target, BGRDCState* state)
{
    if (state->previousBrush)
        SelectObject(target, state->previousBrush);
    state->previousBrush = nullptr;
    SetBkColor(target, state->previousBackColour);
    SetBkMode(target, state->previousBackMode);
    return 0;
}

int32_t bgrRestoreFillAndPen(HDC target, BGRDCState* state)
{
    // Both restores write the same saved background colour and mode, so the repetition changes
    // nothing.
    bgrRestorePen(target, state);
    return bgrRestoreFill(target, state);
}

int32_t bgrRestorePen(HDC target, BGRDCState* state)
{
    if (state->previousPen)
        SelectObject(target, state->previousPen);
    state->previousPen = nullptr;
    SetBkColor(target, state->previousBackColour);
    SetBkMode(target, state->previousBackMode);
    return 0;
}

void bgrFillFrame(
    BGRDisp* disp, HDC target, int32_t x, int32_t y, int32_t width, int32_t height, bool frame)
{
    // Right and bottom are exclusive: x = 5 with width 10 covers 5 to 14. FrameRect draws inside
    // the same rectangle, so the frame has to follow the fill.
    const RECT r = {x, y, x + width, y + height};
    if (HBRUSH back = bgrColorBrush(&disp->second))
        FillRect(target, &r, back);
    if (frame) {
        if (HBRUSH fore = bgrColorBrush(&disp->first))
            FrameRect(target, &r, fore);
    }
}

void bgrFillFrameAt0(BGRDisp* disp, HDC target, int32_t width, int32_t height, bool frame)
{
    bgrFillFrame(disp, target, 0, 0, width, height, frame);
}

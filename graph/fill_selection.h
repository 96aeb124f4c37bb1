#pragma once
// The brush and pen an element is drawn with, chosen from a display
// object's colours for the device (black hatches on monochrome devices),
// selected before each shape and put back after it.

#include <cstdint>

#include "graph/dc_state.h"
#include "graph/disp_object.h"

// Fill kinds: the first colour (fill), the second (outline and hatch lines)
// or the third (shade).
inline constexpr int32_t kBgrFillFirst = 0;
inline constexpr int32_t kBgrFillSecond = 1;
inline constexpr int32_t kBgrFillThird = 2;

// Whether the device draws in two colours only.
bool bgrIsMonochrome(HDC reference);
// Selects the fill brush of the kind from `disp` (null: the object's own)
// on the target, opaque, keeping the old brush, background colour and mode
// in the state; -1 for another kind, else 0.
int32_t bgrSelectFill(BGRDispObject* object, HDC reference, HDC target, BGRDCState* state,
    int32_t kind, BGRDisp* disp);
// The same with monochrome brushes on a two-colour reference device, and the
// solid pen of the second colour.
int32_t bgrSelectFillAndPen(BGRDispObject* object, HDC reference, HDC target, BGRDCState* state,
    int32_t kind, BGRDisp* disp);
// A transparent background and the pen of a colour kind and style word
// (black on a monochrome device); -1 for another kind, else 0.
int32_t bgrSelectPen(BGRDispObject* object, HDC reference, HDC target, BGRDCState* state,
    int32_t kind, uint32_t style, BGRDisp* disp);
int32_t bgrRestoreFill(HDC target, BGRDCState* state);
int32_t bgrRestoreFillAndPen(HDC target, BGRDCState* state);
int32_t bgrRestorePen(HDC target, BGRDCState* state);
// Fills the rectangle with the second colour, framed in the first with the
// flag.
void bgrFillFrame(
    BGRDisp* disp, HDC target, int32_t x, int32_t y, int32_t width, int32_t height, bool frame);
void bgrFillFrameAt0(BGRDisp* disp, HDC target, int32_t width, int32_t height, bool frame);

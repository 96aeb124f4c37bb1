#pragma once
// Text output shared by TextOutW, ExtTextOutW and DrawTextW: measuring and
// drawing one line with the DC's font in device pixels.

#include <vector>

#include <cairo.h>

#include "platform/gdi/device_context.h"
#include "platform/gdi/font.h"

namespace vx::gdi {

// The face of the DC's font at the DC's scale, and its logical font.
FontFace* dcFace(const DeviceContext& d);
const LOGFONTW& dcLogFont(const DeviceContext& d);

// Extra pixels after each unit of the text from SetTextCharacterExtra and
// SetTextJustification; empty when there are none.
std::vector<int> textExtras(const DeviceContext& d, const WCHAR* text, size_t count);

// The device width of a line of text, extras included.
int lineWidth(const DeviceContext& d, FontFace* face, const WCHAR* text, size_t count);

// Draws a line whose cell's top-left corner is (x, top) in the current user
// space of cr, in the DC's text colour; per-unit advances (device pixels)
// place every unit on its own when given.
void drawLine(cairo_t* cr, const DeviceContext& d, FontFace* face, double x, double top,
    const WCHAR* text, size_t count, const std::vector<int>* advances = nullptr);

}  // namespace vx::gdi

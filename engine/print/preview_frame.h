#pragma once
// The print preview's sheet: the white page, the margin outline, the rulers
// on its four sides with their ticks and numbers (centimetres and
// millimetres, or inches in sixteenths), and the margin markers on them.

#include <cstdint>

#include "platform/gdi/gdi.h"

struct RFReportRecord;

// Whether the rulers count in inches: for a report in thousandths of an
// inch, never for one in thousandths of a centimetre, else when WIN.INI
// [intl] "iMeasure" (default 1) is 1.
bool rfRulersInInches(const RFReportRecord* report);

// The ticks of a ruler over `pixels` of unzoomed paper at `resolution`:
// millimetres, or sixteenths of an inch.
int32_t rfRulerTickCount(int32_t pixels, int32_t resolution, bool inches);

// The length of tick `i` on a ruler of thickness `ruler`.
int32_t rfRulerTickLength(int32_t i, int32_t ruler, bool inches);

// Draws the sheet, the outline, the rulers and the markers of the measured
// preview page on the DC; the DC's objects and background mode are kept.
void rfDrawPreviewFrame(RFReportRecord* report, HDC dc);

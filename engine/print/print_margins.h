#pragma once
// The print margins of a report in the pixels of a device: the margins of
// its print settings less the device's unprintable border.  A negative right
// (bottom) margin gives the width (height) of the printable area from the
// left (top) margin instead.  Margins that together reach across the page
// become 0 on both sides.

#include <cstdint>

#include "platform/gdi/gdi.h"

struct RFReportRecord;

struct RFPixelMargins {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
};

// The margins for a page of `pageWidth` by `pageHeight` device pixels
// (HORZRES and VERTRES of `dc`), converted at the report's zoom of 100 and
// the device's resolution; all 0 for a report without page decoration.
RFPixelMargins rfComputePrintMargins(
    RFReportRecord* report, HDC dc, int32_t pageHeight, int32_t pageWidth);

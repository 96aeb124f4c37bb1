#pragma once
// Report coordinates and device pixels.  Unit code 0 is the report's own
// unit (3072 make 7 inches across, 384 one inch down), 1 pixels, 2
// thousandths of an inch, 3 thousandths of a centimetre; any other code
// behaves as the report's unit.

#include <cstdint>

// What a conversion needs of the report: its units, the screen and printer
// resolutions (dots per inch; 0 counts as 96), the zoom percents and the
// printing and print-preview states.
// The unit codes.
inline constexpr int16_t RF_UNITS_REPORT = 0;
inline constexpr int16_t RF_UNITS_PIXELS = 1;
inline constexpr int16_t RF_UNITS_THOUSANDTHS_INCH = 2;
inline constexpr int16_t RF_UNITS_THOUSANDTHS_CM = 3;

struct RFUnitScale {
    int16_t units = 0;
    int16_t screenX = 96, screenY = 96;
    int16_t printerX = 0, printerY = 0;
    int16_t zoom = 100;
    int16_t previewZoom = 100;
    bool printing = false;
    bool preview = false;
};

int32_t rfUnitsToPixelsX(const RFUnitScale& scale, int32_t value);
int32_t rfUnitsToPixelsY(const RFUnitScale& scale, int32_t value);
int32_t rfPixelsToUnitsX(const RFUnitScale& scale, int32_t value);
int32_t rfPixelsToUnitsY(const RFUnitScale& scale, int32_t value);

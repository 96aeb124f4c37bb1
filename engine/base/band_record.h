#pragma once
// RFBandRecord: one band of a report (a header band, the detail, summary
// and footer bands, the background and foreground bands, and the header and
// trailer band of each group).  It lives in the report's memory context.

#include <cstdint>

#include "platform/base/handles.h"
#include "platform/base/types.h"

struct RFObjectRecord;
struct RFValueCell;

struct RFBandRecord {
    RFBandRecord* next;  // the header bands form a chain ordered by index
    RFBandRecord* previous;
    int32_t height;  // report units
    RFValueCell* color;
    RFObjectRecord* firstObject;  // control records, chained by their first word
    RFObjectRecord* lastObject;
    RFValueCell* pointer;
    void* runtime[4];
    int16_t index;          // within its chain; header band n of the source has n - 1
    int16_t repeated;       // 1 in the default detail and summary records
    int16_t reportBand;     // 1 for the report's own bands, 0 for group bands
    int16_t autosize;       // "height.autosize"
    int32_t currentHeight;  // kept by the layout pass for autosized bands
    uint32_t slideMarks;    // run-time: bit 31 sliding is being prepared, bit 30 controls slide
    // Run-time: the band's area in the report window (pixels) and its clip
    // regions, the pane's and, in a split window, the right pane's.
    RECT area;
    HRGN region;
    HRGN rightRegion;
};

// Band kind codes.
enum RFBandKind : int16_t {
    RF_BAND_NONE = -1,
    RF_BAND_BACKGROUND = 0,
    RF_BAND_DETAIL = 1,
    RF_BAND_FOOTER = 2,
    RF_BAND_FOREGROUND = 3,
    RF_BAND_GROUP_HEADER = 4,
    RF_BAND_GROUP_TRAILER = 5,
    RF_BAND_HEADER = 6,
    RF_BAND_SUMMARY = 7,
};

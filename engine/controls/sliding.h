#pragma once
// Slide-left and slide-up: a control that slides keeps its designed gap to
// the controls left of it or above it when they end earlier in a row
// (autosized smaller, or hidden).  The neighbour lists are built once per
// control and kept; positions are cached while the band is prepared.

#include <cstdint>

#include "engine/base/control_record.h"
#include "platform/gdi/gdi.h"

struct RFReportRecord;
struct RFValueCell;

inline constexpr uint32_t RF_BAND_PREPARING = 0x80000000u;
inline constexpr uint32_t RF_BAND_HAS_SLIDING = 0x40000000u;

// The control's run-time state block, made zero-filled on first need.
RFControlState* rfGobStateBlock(RFReportRecord* report, RFObjectRecord* record);

class RFSlidingObject {
public:
    explicit RFSlidingObject(RFReportRecord* report) : report_(report) { }
    virtual ~RFSlidingObject() = default;

    // Opens (flag set) or closes the band's preparation: 1 when this call
    // opened it, else 0.
    int PrepareBand(RFBandRecord* band, int flag);
    // Closes a preparation this computation opened.
    void Close(RFBandRecord* band);
    // Build the control's neighbour lists: the answer of the last
    // preparation call (1 when the caller opened it).
    int CollectLeft(RFObjectRecord* record, int32_t x);
    int CollectUpper(RFObjectRecord* record, int32_t y);
    // The slide-up position; `mark` picks the cache (slid y or composite top).
    int32_t SlideUp(RFObjectRecord* record, HDC dc, RFValueCell* yCell, int32_t row, uint16_t mark);

private:
    RFReportRecord* report_;
};

int32_t rfSlideLeftX(
    RFReportRecord* report, RFObjectRecord* record, HDC dc, RFValueCell* xCell, int32_t row);
int32_t rfSlideUpY(
    RFReportRecord* report, RFObjectRecord* record, HDC dc, RFValueCell* yCell, int32_t row);
// The top of a nested report control in a composite report: 0 when nothing
// above it autosizes, the bottom of a nested report above it, else the
// slide-up position of its y cell (the designed gap to the control above is
// kept).
int32_t rfCompositeTop(
    RFReportRecord* report, RFObjectRecord* record, HDC dc, RFValueCell* yCell, int32_t row);

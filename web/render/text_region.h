#pragma once
// RFTextRegion: the output area of one band in a markup or text pass.  A
// renderer hands out one region per band (RFTextRenderer::newRegion); the
// region keeps the report, the renderer and its band and writes the band's
// content for the rows it is given.

#include <cstdint>

// The end row of a region that writes no rows side by side: no bound.
inline constexpr int32_t RF_TEXT_NO_END_ROW = 2147483647;

class RFTextRegion {
public:
    virtual ~RFTextRegion() = default;
    RFTextRegion() = default;
    RFTextRegion(const RFTextRegion&) = delete;
    RFTextRegion& operator=(const RFTextRegion&) = delete;

    // Writes the band for the 0-based row.  `once` is 1 for a band written
    // once for the whole document, 0 for per-row output; a detail region
    // that shows several rows side by side writes none at or past `endRow`.
    // The driver ignores the result.
    virtual int32_t writeRows(int32_t row, int32_t once, int32_t endRow) = 0;
};

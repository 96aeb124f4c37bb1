#pragma once
// RFUnitResolutionScope: a renderer's change of the report's four unit
// resolutions (the screen's across and down, and their second pair) for
// the length of a block.  The cached attribute values are marked stale
// after every change and after the resolutions are given back, which the
// scope does on every path out of the block, the engine's error trap
// included.

#include <cstdint>

struct RFReportRecord;

class RFUnitResolutionScope {
public:
    // Keeps the resolutions to give back at the end.
    explicit RFUnitResolutionScope(RFReportRecord* report);
    ~RFUnitResolutionScope();
    RFUnitResolutionScope(const RFUnitResolutionScope&) = delete;
    RFUnitResolutionScope& operator=(const RFUnitResolutionScope&) = delete;

    // All four resolutions to `perInch` units per inch.
    void set(int16_t perInch) { set(perInch, perInch); }
    // Both resolutions across to `across`, both down to `down`.
    void set(int16_t across, int16_t down);
    // The resolutions the report had when the scope began.
    void restore();

private:
    RFReportRecord* report_;
    int16_t saved_[4];
};

#pragma once
// The one-entry cache of a graph control: the engine graph last built from
// the report's rows, kept in the control record until the data change.  A
// reset drops it (not while the painter builds or draws it); the next paint
// builds it again.

#include <cstdint>

#include "platform/base/types.h"

class BGRGraph;
struct RFGraphRecord;
struct RFObjectRecord;
struct RFReportRecord;

// Run-time flags of the graph control record.
inline constexpr uint16_t RF_GRAPH_BUSY = 0x4000;         // the painter builds or draws it
inline constexpr uint16_t RF_GRAPH_PRINT_FONTS = 0x8000;  // font heights last set for printing

// The cache entry: the key (always 0), the graph, and what the rows were
// when it was built: the report's data change count and the primary
// buffer's row array and count (a graph built before a later change of the
// rows, or before the report took another report's rows, is not served
// again).
struct RFGraphCacheEntry {
    int32_t key;
    BGRGraph* graph;
    int32_t dataChanges;
    const void* rows;
    int32_t rowCount;
};

// Drops the cached graph of a graph control (nothing for other controls,
// an empty cache or while the painter holds the graph); 0.  The third
// argument is not used.
int32_t rfGraphResetData(RFReportRecord* report, RFObjectRecord* control, void* unused);
// Drops the cached graph of every graph control of the report.
void rfGraphResetAll(RFReportRecord* report);
// Drops the cached graph also while the painter holds it: for a rebuild,
// which replaces it, and for a control or report that goes away.
void rfGraphDropCache(RFReportRecord* report, RFObjectRecord* control);
void rfGraphReleaseAll(RFReportRecord* report);
// The first cache entry, or null.
RFGraphCacheEntry* rfGraphCacheEntry(RFGraphRecord* graph);
// A new cache of one entry for the report's rows as they are (null when
// memory runs out); the caller puts the graph in.
RFGraphCacheEntry* rfGraphCacheMake(RFReportRecord* report, RFGraphRecord* graph);
// Whether the entry was built from the report's rows as they are now.
bool rfGraphCacheCurrent(const RFReportRecord* report, const RFGraphCacheEntry* entry);
// The graph of the first cache entry of the graph control of that name
// (any case; at most 49 characters count); null when there is no such
// graph control or it holds no graph yet.
BGRGraph* rfGraphOfObject(RFReportRecord* report, const WCHAR* name);

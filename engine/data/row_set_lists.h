#pragma once
// The row sets of a report: where its rows came from (entry 0 its own data,
// then each data set loaded into it), each with a count of the item changes
// made to its rows and that count at the last save.  The list travels with
// the rows: it is written before them when rows leave the report and read
// back before rows come in, so that a row keeps its identity (row id and
// row set).  A row's row-set index points into this list.

#include <cstdint>

#include "platform/base/types.h"

struct RFReportRecord;

struct RFRowSetEntry {
    int32_t id;        // entry 0: the report's own id
    int32_t changes;   // item changes made to rows of the set
    int32_t saved;     // `changes` at the last save
    int32_t reserved;  // left at 0
};

struct RFRowSetList {
    int32_t count;
    RFRowSetEntry* entries;
};

// Modes: written to and read from a typed data blob (RF_MI_DATA_BLOB and
// its RF_MI_DATA_BLOB_ITER, big-endian) or a stream (IStream, 4 bytes at a
// time).
inline constexpr int32_t RF_ROWSETS_TO_BLOB = 4;
inline constexpr int32_t RF_ROWSETS_TO_STREAM = 5;
inline constexpr int32_t RF_ROWSETS_FROM_BLOB = 14;
inline constexpr int32_t RF_ROWSETS_FROM_STREAM = 15;
// The most row sets a list read may hold.
inline constexpr int32_t RF_ROWSETS_MOST = 2;

// The report's list, made on first use (count 1, entry 0 its own id);
// null when memory runs out.
RFRowSetList* rfRowSetList(RFReportRecord* report);
// Frees the report's list (a reset of its rows forgets where they came
// from).
void rfRowSetListFree(RFReportRecord* report);

// Writes the count, then id, change count and saved change count of every
// entry (entry 0 first brought up to date); afterwards every entry counts
// as saved.  Non-zero when written; 0 for another mode or a short write.
VX_EXPORT int32_t saveRowSetLists(RFReportRecord* report, void* target, int32_t mode);

// Reads a list and merges it into the report's: 1, and in *map (report's
// memory, count + 1 entries) the report's entry of each set read; -2 when
// the list cannot be merged (more than two sets, unsaved changes in the
// report's list, a set without a place); -1 when the source falls short or
// the mode is another one.  With `keepOwnId` a new list's entry 0 takes the
// first set read instead of the report's own id.
VX_EXPORT int32_t loadRowSetLists(RFReportRecord* report, void* source, int32_t** map, int32_t mode,
    int32_t countRead, int32_t keepOwnId);

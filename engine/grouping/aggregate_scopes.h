#pragma once
// Aggregate scopes: binding moves every aggregate of a compiled tree into
// the list of its scope (all rows, page, object or a group level) and puts a
// result reference in its place; recalculation computes each list over the
// rows of its scope.  Identical aggregates share one slot, except in lists
// that hold a running sum, in the object list and for LARGE and SMALL.
//
// The lists, results and the pending state live in one record that the
// table keeps for the expression engine.

#include <cstdint>

#include "engine/grouping/aggregate_results.h"

struct RFObjectRecord;
struct RFGroupRecord;

// Marks of a list entry.
inline constexpr uint16_t RF_AGGR_COMPUTE_ONCE = 0x4000;
inline constexpr uint16_t RF_AGGR_FROZEN = 0x2000;
// A frozen entry whose rows changed after it was computed.
inline constexpr uint16_t RF_AGGR_STALE = 0x1000;

struct RFAggrEntry {
    RFExprAggregate* node;  // owned by the list
    uint16_t marks;
};

struct RFAggrScopeList {
    int16_t count;
    int16_t cumulative;  // set once the list holds a running sum
    RFAggrEntry entries[1];
};

struct RFAggrState {
    RFAggrScopeList* all;
    RFAggrResults* allResults;
    RFAggrScopeList* page;
    RFAggrResults* pageResults;
    RFAggrScopeList* object;
    RFAggrResults* objectResults;
    int16_t groupLevels;       // entries of the two arrays below
    RFAggrScopeList** groups;  // one list per group level, or null
    int32_t* groupStart;       // unused: the stored image's slot beside each level
    int32_t pending;           // computing was deferred
    int32_t evaluateBind;      // an evaluate request is binding
    int32_t pageFirst;         // rows shown on the current page
    int32_t pageLast;          // negative: none
    // The group results of the rows, one reference per row id of the table
    // and group level, dropped by each build and computed a group at a time
    // when one of its rows is first asked for (so that a page waits only for
    // the groups it shows): a row keeps its results wherever it moves.
    void** groupTable;
    int32_t groupTableRows;
    int16_t groupTableLevels;
    int16_t computingGroup;  // a group's results are being computed
};

// The aggregate that a result reference of the report stands for, or null
// when the reference names no bound aggregate.
RFExprAggregate* rfAggrBoundAggregate(RFReportRecord* report, const RFExprAggregateResult* ref);

// The report's aggregate state, made on first use (null without a table or
// memory).
RFAggrState* rfAggrState(RFReportRecord* report);
// Frees the lists, their aggregates and every results array of the report.
void rfAggrStateFree(RFReportRecord* report);
// Frees one list and its aggregates (a list set aside from the state).
void rfAggrFreeList(RFReportRecord* report, RFAggrScopeList* list);

// The expression with its aggregates bound: the same node, or a result
// reference when the root is an aggregate; null for null.
RFExprNode* rfExprBindAggregates(RFReportRecord* report, RFExprNode* expression);
// Binds with the evaluate request's marks: an aggregate that only the
// request uses is computed once and then left alone.
RFExprNode* rfExprBindForEvaluate(RFReportRecord* report, RFExprNode* expression);
// After binding an evaluate request: brings the all-rows results up to date
// and the groups' along the breaks the rows carry, building the breaks
// first when the rows carry none.
void rfAggrRefreshForEvaluate(RFReportRecord* report);
// Adds the aggregate to the list (made or grown) and writes its slot; an
// equal entry is shared unless `appendOnly` is set or the list holds a
// running sum, and the new node is then freed.
RFAggrScopeList* rfAggrListAdd(RFExprAggregate* node, RFAggrScopeList* list, RFReportRecord* report,
    int16_t* slot, bool appendOnly);

// Computes the list over rows [first, end); answers the results (the old
// array when its count matches, else a new one that takes over the slots
// the list did not compute).
RFAggrResults* rfAggrRecalcList(
    RFEvalContext* context, RFAggrScopeList* list, RFAggrResults* old, int32_t first, int32_t end);

void rfAggrRecalcAll(RFReportRecord* report);
void rfAggrRecalcAllNow(RFReportRecord* report);
void rfAggrRecalcPage(RFReportRecord* report);
void rfAggrRefreshAll(RFReportRecord* report);
void rfAggrRefreshAllAndPage(RFReportRecord* report);
void rfAggrRefreshOnDelete(RFReportRecord* report, int32_t row);
// The object entries of a graph (type 9), crosstab (10) or OLE (12) control
// whose own slots are [firstSlot, endSlot).
void rfAggrRecalcObject(RFReportRecord* report, int16_t controlType, int32_t firstSlot,
    int32_t endSlot, int32_t first, int32_t end);
// The results of the group of `level` that holds the row, computed over the
// group's rows (found by the breaks of the last build) when first asked for
// and then shared by every row of the group; null before any build, for a
// level without aggregates, or while a group is being computed.
RFAggrResults* rfAggrGroupResultsOfRow(RFReportRecord* report, int32_t row, int16_t level);
// Lets go of every group result: each is computed again when it is read.
void rfAggrDropGroupResults(RFReportRecord* report);
// Recomputes every group aggregate along the breaks the rows carry (when
// they are next read).
void rfAggrRecalcGroups(RFReportRecord* report);
// The `levels` group result references of a row of the primary buffer in the
// report's table of them (by the row's id); the table is made again, empty,
// for other levels, and grows, keeping what it holds, for a row id past it.
// Null without memory or for an id it cannot index.
void** rfAggrGroupSlots(RFReportRecord* report, int32_t row, int16_t levels);
// The group result references of a row id and their count (the table's
// levels), without making the table; null when there is none.
void* const* rfAggrGroupSlotsOf(const RFTableRecord* table, int32_t rowId, int16_t* levels);
// Brings an all-rows slot that only an evaluate request uses up to date when
// the rows changed since it was computed.
void rfAggrRefreshStale(RFReportRecord* report, int16_t slot);
// After a Modify request: the all-rows and page results and the group
// breaks with their results; or pending while computing is deferred.
void rfAggrRefreshAndRelayout(RFReportRecord* report);
// After an item changed: all-rows and page results, and the groups when
// they have aggregates; or pending while the report does not redraw.
void rfAggrRefreshAndRedraw(RFReportRecord* report, int32_t row, int32_t column);

// True while computing is deferred: redraw off and not printing.
bool rfAggrDeferred(const RFReportRecord* report);

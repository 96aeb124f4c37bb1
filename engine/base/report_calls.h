#pragma once
// What the folders below the definition model ask of a report's object
// (RFReportflow): the receiver of its item events, what a crosstab says of
// its columns, the host's function calls, the reset of a tree that presents
// the groups, what the expression functions describe() and isExpanded()
// read, and the host's resolution of file names.  The definition model installs the answers
// (rfRegisterReportObject); the callers ask only for a report that has an
// object.  Until the answers are installed each one answers as a report
// without the service.

#include <cstdint>

#include "platform/base/types.h"

class RFHostEvents;
struct RFReportRecord;

struct RFReportCalls {
    // The receiver of the report's item events; null for none.
    RFHostEvents* (*hostEvents)(RFReportRecord* report);
    // Whether column `column` (from 1) holds crosstab value `n`; whether the
    // column's header values, joined from the outermost level down to level
    // `m`, equal `text` exactly.  A report that is no crosstab answers no.
    bool (*crosstabValueColumn)(RFReportRecord* report, int32_t column, int16_t n);
    bool (*crosstabHeaderMatches)(
        RFReportRecord* report, int32_t column, int16_t m, const WCHAR* text);
    // Whether the host gave the report a function-call callback, and the
    // answer of a call through it (0 without one).
    bool (*hasHostFunctions)(RFReportRecord* report);
    int32_t (*callHostFunction)(RFReportRecord* report, const WCHAR* name, int16_t count,
        const int16_t* types, void* const* values, intptr_t first, intptr_t second);
    // The group breaks were built again: a tree that presents the groups
    // frees its nodes, to make them again from the new breaks.
    void (*groupsRebuilt)(RFReportRecord* report);
    // The answer of a Describe request on the report, in the report's memory
    // context; null without one.
    WCHAR* (*describe)(RFReportRecord* report, const WCHAR* request);
    // Whether the tree node of row `row` at level `level` (both from 1) is
    // expanded; false without a tree or without such a node.
    bool (*treeExpanded)(RFReportRecord* report, int32_t row, int32_t level);
    // The name the host's file-name callback gives `name`, written to
    // `resolved` (room for `room` characters); false when the host gave
    // none (no callback, or the callback did not answer).
    bool (*resolveFileName)(
        RFReportRecord* report, const WCHAR* name, WCHAR* resolved, int32_t room);
};

void rfSetReportCalls(const RFReportCalls& calls);
const RFReportCalls& rfReportCalls();

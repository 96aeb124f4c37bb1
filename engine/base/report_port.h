#pragma once
// RFReportPort: what the folders below the control interface ask of the
// view, the window and the report object that serve a report.  The control
// interface (engine/api/report_port_fill) fills the engine's port and puts
// it on each report it makes and on each report it attaches (a window made
// for it, or made ready without one); a test hands in a port of its own.
// A report that holds no port is served by the detached port: no view, no
// host, no window, no selection.  Every slot of a port put on a report is
// filled (checked in debug builds).

#include <cstdint>

#include "platform/base/types.h"

class RFHostEvents;
struct RFReportRecord;

struct RFReportPort {
    // The row focus and the edit field.  Event 2050 (rows from 0): true
    // when the focus may move.
    bool (*focusChanging)(RFReportRecord* report, int32_t oldRow, int32_t newRow);
    // Announces the current row (event 2048) and reports the focus to
    // accessibility clients.
    void (*focusChanged)(RFReportRecord* report);
    // Takes the edit field's pending text into its item: 1 when taken, 0
    // when it was rejected and the focus must stay.
    int32_t (*acceptText)(RFReportRecord* report);
    // Places the edit field on a row (from 0) and focus-list entry; -1 and
    // -1 remove it.  The current cell follows.
    void (*placeEdit)(RFReportRecord* report, int32_t row, int32_t entry, int32_t oldRow);
    // Passes the report's connection to its drop-down children.
    void (*shareConnection)(RFReportRecord* report);

    // The layout and the drawing.  Lays the report out again.
    void (*layout)(RFReportRecord* report);
    // Recomputes the visible rows and places the scroll bars.
    void (*visibleRows)(RFReportRecord* report);
    // Scrolls to the top (the scroll state reset to 0).
    void (*scrollToTop)(RFReportRecord* report);
    // Leaves query mode for work on the data rows (true when it was on and
    // was left) and enters it again.
    bool (*leaveQueryMode)(RFReportRecord* report);
    void (*enterQueryMode)(RFReportRecord* report);
    // Invalidates the window from a row (from 0, -1 for all) down and
    // updates it.
    void (*redraw)(RFReportRecord* report, int32_t fromRow);
    // After the item of a row (from 0) and column (from 1) changed: draws
    // again what shows it (its control in the row, the column's dependents,
    // the controls that show aggregates, the row indicator's rows).
    void (*redrawItem)(RFReportRecord* report, int32_t row, int32_t column);

    // The host's events.  Whether the host enabled the event.
    bool (*eventOn)(RFReportRecord* report, int32_t code);
    // Sends an enabled event with its argument words (texts as pointers):
    // the host's answer, 0 when nobody receives it.  A host that destroys
    // the report raises RFReportGone to the trap.
    int32_t (*notify)(RFReportRecord* report, int32_t code, const intptr_t* args, int32_t count);
    // Moves the current cell (row from 0; column 0 keeps the column): event
    // 2050 asks first when the row changes and 2048 follows; false when the
    // host refused.
    bool (*moveTo)(RFReportRecord* report, int32_t row, int32_t column);

    // The window's cell selection ("selected", "selected.data").  The
    // selection as text and the selected cells' values as text (new texts
    // in the report's memory context that the caller frees; empty without
    // a selection).
    WCHAR* (*selectionText)(RFReportRecord* report);
    WCHAR* (*selectionData)(RFReportRecord* report);
    // Reads a text of the selection's form as the new selection; false
    // when the text is refused.
    bool (*setSelection)(RFReportRecord* report, const WCHAR* text);
    void (*clearSelection)(RFReportRecord* report);

    // Query mode's windows.  Makes the criteria edit field, the sort
    // choice's static and its list; false when one cannot be made.
    bool (*makeQueryWindows)(RFReportRecord* report);
    // The view after a switch with redisplay, once the scroll positions are
    // back to 0: layout, visible rows, scroll bars, top left, the choice
    // list closed when query sort was left, the focus on row 1, column 1.
    void (*queryRedisplay)(RFReportRecord* report, bool leftQuerySort);

    // The report object (asked only of a report that has one).  The
    // receiver of the report's item events; null for none.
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

// The port serving a report: its own, or the detached port.
const RFReportPort& rfPortOf(const RFReportRecord* report);
// The answers of a report nothing serves.
const RFReportPort& rfDetachedPort();
// Whether every slot of the port is filled.
bool rfPortComplete(const RFReportPort& port);
// Puts a port on a report (null: the detached port serves it); the port
// outlives the report.
void rfSetReportPort(RFReportRecord* report, const RFReportPort* port);

// The engine's port, once the control interface has filled it (null
// before); every report the engine makes gets it.
const RFReportPort* rfEnginePort();
void rfInstallEnginePort(const RFReportPort* port);

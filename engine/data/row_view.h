#pragma once
// What the row operations ask of the report's view: the current cell, the
// host's consent to move the row focus, the pending edit text, the edit
// field, the layout with the visible rows and scroll bars, and the window.
// The control interface installs the answers; until it has, a report has no
// current row, every focus move is accepted, every edit text is taken, and
// nothing is laid out or drawn.

#include <cstdint>

struct RFReportRecord;

struct RFRowViewCalls {
    // The current row (from 0, -1 when none) and column (from 1, 0 when
    // none).
    int32_t (*currentRow)(RFReportRecord* report);
    int32_t (*currentColumn)(RFReportRecord* report);
    // Moves the current cell without asking anyone (-1 and 0: none).
    void (*setCurrent)(RFReportRecord* report, int32_t row, int32_t column);
    // Event 2050 (rows from 0): true when the focus may move.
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
    // Lays the report out again.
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
};

void rfSetRowView(const RFRowViewCalls& calls);
const RFRowViewCalls& rfRowView();

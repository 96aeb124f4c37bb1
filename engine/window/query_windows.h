#pragma once
// The report window's side of query mode: the query-mode windows (the
// criteria edit field, id 9, and the sort choice's static, id 7, as
// children of the report window; the popup list of the three sort choices,
// made with the report window as its parent, so owned by its top-level
// window, and destroyed with the report window) and the view after a switch, put into the report's
// port.

#include <cstdint>

// Control ids of the query-mode children.
inline constexpr int32_t RF_QUERY_EDIT_ID = 9;
inline constexpr int32_t RF_QUERY_CHOICE_ID = 7;

struct RFReportPort;
struct RFReportRecord;

// Makes the query-mode windows of a report window (the edit field and the
// static kept from an earlier switch, the list made anew): false when one
// cannot be made or the report has no window.  The edit fields' layer makes
// them through the port (engine/edit/query_fields.h), subclassing the two
// it edits through.
bool rfCreateQueryWindows(RFReportRecord* report);

// Fills the port's slot of the view after a switch of query mode.
void rfFillQueryWindowSlots(RFReportPort& port);

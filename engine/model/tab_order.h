#pragma once
// The table's tab-order list: the report's column controls, each entered
// once, sorted by the tab order they have in this report.  Controls outside
// the detail band, of a label report, of a nested or nesting report or of a
// child report are never tabbed to, nor are those whose tab order is 0; the
// list still holds them (after the tabbed ones).

struct RFReportRecord;

// Rebuilds the list (after a reset, a CREATE of a control, and a change of a
// control's tab order).
void rfBuildTabOrder(RFReportRecord* report);
// Sorts the list by the controls' tab order; controls of equal order keep
// their order.
void rfSortTabOrder(RFReportRecord* report);

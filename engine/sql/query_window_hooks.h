#pragma once
// What query mode asks of the report's view through its port
// (engine/base/report_port.h): the windows of query mode (an edit field in
// which criteria are typed, a static that shows a column's sort choice in
// the sort row, and the list of the three choices the static opens), and
// the view after a switch.

struct RFReportRecord;

// Makes the query-mode windows; false when one cannot be made or the
// report has no view.
bool rfQueryMakeWindows(RFReportRecord* report);
// Puts the scroll positions back to 0 and redisplays the view (a report
// without one only has its window invalidated).
void rfQueryRedisplay(RFReportRecord* report, bool leftQuerySort);

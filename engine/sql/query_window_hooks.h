#pragma once
// What query mode asks of the report window, which installs it: the
// windows of query mode (an edit field in which criteria are typed, a static
// that shows a column's sort choice in the sort row, and the list of the
// three choices the static opens), and the view after a switch.

struct RFReportRecord;

struct RFQueryWindowHooks {
    // Makes the query-mode windows of a report that has a report window;
    // false when one cannot be made.
    bool (*makeWindows)(RFReportRecord* report);
    // The view after a switch with redisplay, once the scroll positions are
    // back to 0: layout, visible rows, scroll bars, top left, the choice list closed
    // when query sort was left, the focus on row 1, column 1.
    void (*redisplay)(RFReportRecord* report, bool leftQuerySort);
};

void rfSetQueryWindowHooks(const RFQueryWindowHooks& hooks);
const RFQueryWindowHooks& rfQueryWindowHooks();

// The redisplay always puts the scroll positions back to 0. Without the report
// window's hooks: no windows (false), and the redisplay only invalidates the
// report window.
bool rfQueryMakeWindows(RFReportRecord* report);
void rfQueryRedisplay(RFReportRecord* report, bool leftQuerySort);

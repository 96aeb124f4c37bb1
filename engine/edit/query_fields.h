#pragma once
// The query windows as edit fields: the criteria edit field and the sort
// row's static are subclassed like the report's own fields when query mode
// makes them, so that keys and clicks in them move through the report and
// open the sort row's list as in any field.

struct RFReportPort;

// Puts the making of the query windows with their subclassing into the
// report's port, in place of the bare windows.
void rfFillQueryFieldSlots(RFReportPort& port);

#pragma once
// The report's column controls registered for painting and editing when
// the report is reset: the tab-order list of the column controls (those
// outside the detail band, of a label report, of a nested or nesting report
// or of a child report are never tabbed to; nor are those whose tab order
// is 0), sorted by tab order, and the in-place edit windows of their edit
// styles.

class RFReportflow;
struct RFReportRecord;

void rfSetupColumnPositions(RFReportflow* report);
// Sorts the tab-order list by the controls' tab order; controls of equal
// order keep their order.
void rfSortTabOrder(RFReportRecord* report);

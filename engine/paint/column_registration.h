#pragma once
// The report's column controls registered for painting and editing when
// the report is reset: the tab-order list built again (the in-place edit
// windows of the controls' edit styles come with those styles).

class RFReportflow;

void rfSetupColumnPositions(RFReportflow* report);

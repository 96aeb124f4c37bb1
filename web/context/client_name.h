#pragma once
// The client object name of a report's HTML page: the "htmlgen" block's
// `objectName` with every "-" as "_", "htmlrf" without one.  The page's
// posted fields are named after it ("htmlrf_action", "htmlrf_context").

#include <string>

struct RFReportRecord;

std::u16string rfWebClientName(RFReportRecord* report);

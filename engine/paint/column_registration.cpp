/*
 * Setting up the column positions means building the report's tab order again.
 */
#include "engine/paint/column_registration.h"

#include "engine/model/report_object.h"
#include "engine/model/tab_order.h"

void rfSetupColumnPositions(RFReportflow* report) { rfBuildTabOrder(report->Record()); }

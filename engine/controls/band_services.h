#pragma once
// The bands of a compiled report as the controls walk them, and the band
// objects of the definition model that hold the control objects.

#include "engine/base/band_record.h"
#include "engine/base/control_record.h"

class RFGob;
class RFReportflow;
struct RFReportRecord;

// The report's bands in the order their controls are written: null gives
// the first, the last answers null.
RFBandRecord* rfBandAfter(RFReportRecord* report, RFBandRecord* band);
// The class object of a control record of the report; null for none.
RFGob* rfGobOf(RFReportRecord* report, RFObjectRecord* record);
// Modify CREATE: the band object makes the new control's object (null for
// an unknown type code).
RFGob* rfBandCreateGob(RFReportflow* report, RFBandRecord* band, RFObjectRecord* record);
// Modify DESTROY: the band object drops the control's object (and deletes
// it).
void rfAbandonGob(RFReportflow* report, RFBandRecord* band, RFGob* gob);

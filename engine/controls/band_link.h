#pragma once
// The band side of a control: finding the band a clause names, linking a
// new record into its band's list, widening the report's design width, and
// the band's name as Describe answers it and the writer writes it.
//
// The band records belong to the definition model (engine/model/band.h);
// the band objects hold the control objects (engine/controls/band_services.h).

#include <cstdint>
#include <string>

#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/parse_context.h"
#include "engine/controls/band_services.h"

class RFGob;
class RFReportflow;

// The kind of a band; RF_BAND_NONE without a band.
RFBandKind rfGobBandKind(RFReportRecord* report, RFBandRecord* band);

// Links a parsed record into `band` and widens the design width by
// `extent`; without a band records the syntax error and links nothing.
// 0 linked, 1 not.
int rfGobBandLink(RFParseContext* ctx, RFBandRecord* band, RFObjectRecord* record, int32_t extent,
    RFValueCell* border);
// Takes a record out of its band's list.
void rfGobBandUnlink(RFObjectRecord* record);
// Links an unlinked record into `band`'s list, at its end or its start,
// and makes it the record's band.
void rfGobBandLinkAt(RFObjectRecord* record, RFBandRecord* band, bool atEnd);

// The extent of a control plus its border's widening, in report units.
int32_t rfGobBorderExtent(RFReportRecord* report, int32_t extent, int32_t border);
// Raises the design width to the extent; true when it grew.
bool rfGobWiden(RFReportRecord* report, RFObjectRecord* record, int32_t extent);

// "detail", "header[2]", "trailer.2", "tree.level.1" ... for Describe
// (`describe`) or the writer; empty when the band is none of them.
std::u16string rfGobBandName(RFReportRecord* report, RFBandRecord* band, bool describe);

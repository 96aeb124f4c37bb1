#pragma once
// The band side of a control: finding the band a clause names, linking a
// new record into its band's list, widening the report's design width, and
// the band's name as Describe answers it and the writer writes it.
//
// The band records belong to the definition model; it hands the controls
// what they need of them through RFControlBandServices.

#include <cstdint>
#include <string>

#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/parse_context.h"

class RFGob;
class RFReportflow;

struct RFControlBandServices {
    // Reads the band name token ("detail", "header[2]", "trailer.1", ...);
    // null and the error flag when the name is unknown or missing.
    RFBandRecord* (*find)(RFParseContext* ctx, int* error);
    // The band's list ends.
    RFObjectRecord** (*first)(RFBandRecord* band);
    RFObjectRecord** (*last)(RFBandRecord* band);
    // The band's kind and number (header bands from 1, groups from 1).
    RFBandKind (*kind)(RFReportRecord* report, RFBandRecord* band, int32_t* number);
    int32_t (*headerCount)(RFReportRecord* report);
    bool (*hasTree)(RFReportRecord* report);
    // The report's bands in the order their controls are written: null
    // gives the first, the last answers null.
    RFBandRecord* (*bandAfter)(RFReportRecord* report, RFBandRecord* band);
    // The band's slide word (bit 31 preparation in progress, bit 30 the
    // band holds sliding controls).
    uint32_t* (*slideWord)(RFBandRecord* band);
    // The class object of a control record of the report; null for none.
    RFGob* (*gobOf)(RFReportRecord* report, RFObjectRecord* record);
    // Modify CREATE: the band object makes the new control's object (null
    // for an unknown type code).
    RFGob* (*createGob)(RFReportflow* report, RFBandRecord* band, RFObjectRecord* record);
    // Modify DESTROY: the band object drops the control's object (and
    // deletes it).
    void (*abandon)(RFReportflow* report, RFBandRecord* band, RFGob* gob);
};
void rfSetControlBandServices(const RFControlBandServices& services);
const RFControlBandServices& rfControlBandServices();
// The kind of a band; RF_BAND_NONE without a band or a kind service.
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

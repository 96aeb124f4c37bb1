#pragma once
// The compiled image of a whole report: the report record's block (1004
// bytes in the stored layout) and everything it reaches.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/report_record.h"
#include "runtime/layout/stored_layout.h"

// The description of the report record's block.
extern const StoredLayout kRFReportRecordLayout;

class RFSwizzleIn;
class RFSwizzleOut;

// Writes the report and everything it reaches as the blocks of `out` (the
// report's block first, block 1) and makes the image of them.  False with
// the reason when a part of the report cannot be stored.
bool rfSwizzleOutReport(RFSwizzleOut& out, const RFReportRecord* record,
    std::vector<uint8_t>* image, std::string* error);
// The live report rebuilt from block `number` of an opened image, in a new
// memory context, with its report object made and its run-time state reset
// as a compile leaves it; null with the reason when the blocks make no
// report (nothing is left behind then).
RFReportRecord* rfSwizzleInReport(
    RFSwizzleIn& in, uint32_t number, void* host, bool trusted, std::string* error);

// Writes the image of a report in the given byte order.  False with the
// reason when a part of the report cannot be stored.
bool rfWriteReportImage(const RFReportRecord* record, StoredOrder order,
    std::vector<uint8_t>* image, std::string* error);

// Reads a report from an image into a new memory context, with its report
// object made and its run-time state reset, as a compile leaves it.  The
// host and the trust are the caller's, as for a compile.  Null with the
// reason when the image is bad; nothing is left behind then.  The report is
// destroyed with rfDestroyReport.
RFReportRecord* rfReadReportImage(
    const uint8_t* image, size_t size, void* host, bool trusted, std::string* error);

#pragma once
// Walking the controls of a report band by band: foreground, the header
// bands, detail, footer, summary, each group's header and trailer from the
// outermost, background.

#include <cstdint>

struct RFReportRecord;
struct RFObjectRecord;

// Answers non-zero to stop the walk at the control.
using RFObjectVisitor = int32_t (*)(RFReportRecord* report, RFObjectRecord* control, void* data);

// The first control for which the visitor answers non-zero, or null.  A
// type of 0 visits every control, else only controls whose type code is
// the low byte of `type`.  The reverse walk takes each band's controls from
// the last (the topmost) to the first.
RFObjectRecord* rfFindObject(
    RFReportRecord* report, void* data, RFObjectVisitor visitor, int32_t type);
RFObjectRecord* rfFindObjectReverse(
    RFReportRecord* report, void* data, RFObjectVisitor visitor, int32_t type);

// The level of the group whose header or trailer band holds the control,
// the number of groups for a control of the detail band, else -1.
int32_t rfObjectGroupLevel(RFReportRecord* report, const RFObjectRecord* control);

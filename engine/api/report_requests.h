#pragma once
// The text entry points of the engine: compile a report from its source,
// answer Describe requests, apply Modify requests and make a compiled report
// ready without a window.  Answers and error texts are wide texts in the
// report's memory context; the caller frees them with rfFreeReportText (or
// memFree of the report's context).

#include <cstdint>

#include "engine/model/report_object.h"
#include "platform/base/handles.h"
#include "platform/base/types.h"

struct RFReportRecord;
class RFReportflow;

// Flags of rfCompile's last argument.
inline constexpr uint32_t RF_COMPILE_TRUSTED = 0x1;  // a local program's own report

// The report record, or null with the error text in `errorBuffer` (256
// characters; without a buffer the error is shown in a message box unless
// message boxes are off).
RFReportRecord* rfCompile(const WCHAR* source, WCHAR* errorBuffer, void* host, uint32_t flags);
// The answer text (never null for a record; empty when nothing answered).
WCHAR* Get_Describe(RFReportRecord* record, const WCHAR* request);
// As Get_Describe; `failed` gets whether an item failed and the two values
// the dispatcher leaves in its context.
WCHAR* rfDescribeEx(RFReportRecord* record, const WCHAR* request, int32_t* failed, int16_t* value1,
    int16_t* value2);
WCHAR* rfDescribeWindow(HWND window, const WCHAR* request);

// Null on success, else the error text of the failing statement.
WCHAR* rfModify(RFReportflow* report, const WCHAR* request);
WCHAR* rfModifyWindow(HWND window, const WCHAR* request);

void rfFreeReportText(HWND window, WCHAR* text);

// What rfPrepareWindowless works on: the record and its report object, and
// whether a report window takes the report next (its creation computes the
// aggregates, the group breaks and the layout of the rows, so the set-up
// leaves them to it).
struct RFWindowlessSetup {
    RFReportRecord* record;
    RFReportflow* report;
    bool windowNext = false;
};
// False when the record's signature is wrong.
bool rfPrepareWindowless(RFWindowlessSetup* setup);

// The rows are in (a report's own, or rows read into a report already set
// up): they are sorted and filtered, then the "for all" aggregates and the
// group breaks (with their aggregates and the group sort) follow them, and
// the report is laid out again.
void rfSetUpRows(RFReportRecord* record);
// The first half of that: the rows sorted and filtered, for a report whose
// window makes the aggregates, the group breaks and the layout.
void rfSortAndFilterRows(RFReportRecord* record);

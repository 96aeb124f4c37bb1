#pragma once
// The XSL-FO export of a report (save-as type 18, the Describe answer of
// "reportflow.data.xslfo" and the FOP road of the PDF export): one pass of
// the absolutely positioned XSL-FO renderer over the report while the
// report is marked as rendering XSL-FO (so that a computed page number or
// page count becomes a page element), reached by the report object's
// generateXSLFOText and saveAsXSLFO through the entries the save-as layer's
// registration installs.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/types.h"

struct RFReportRecord;

// Appends the report's XSL-FO document to *text: 0; -5 for a processing
// style that is not rendered this way; -1 when it could not be made (the
// report's export error says why; *text is then as it was).
int32_t rfGenerateXslFo(RFReportRecord* report, std::u16string* text);
// The document as a file at `path`: the bytes 0xFF 0xFE, then the text as
// UTF-16 little endian, written beside the target and moved over it only
// when complete.  The primary row count, or -1 with the export error
// saying why (the file at the path is then as it was).
int32_t rfSaveAsXslFo(RFReportRecord* report, const WCHAR* path);
// Writes the text as UTF-16 little endian to the file at `path` (made
// anew), after the byte-order mark when asked: false when it could not be
// written whole.
bool rfWriteXslFoFile(const std::string& path, std::u16string_view text, bool byteOrderMark);

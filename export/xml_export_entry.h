#pragma once
// The XML export entry points of a report: the texts Describe answers for
// "reportflow.data.xml", "reportflow.data.xmlschema" and
// "reportflow.data.xmldtd", and save-as type 17 (the document by the
// report's export template, with its XML Schema or DTD beside it when the
// template keeps them in a file of their own).

#include <cstdint>
#include <string>

#include "platform/base/types.h"

struct RFReportRecord;

// What a generated text is.
inline constexpr int32_t RF_XML_TEXT_DOCUMENT = 0;
inline constexpr int32_t RF_XML_TEXT_SCHEMA = 1;
inline constexpr int32_t RF_XML_TEXT_DTD = 2;

// The text; 0, or -1 when the export failed (the report keeps why).
int32_t rfGenerateXMLText(RFReportRecord* report, int32_t kind, std::u16string* text);
// 1, -1 when the export or a file failed, -5 without a report.
int32_t rfSaveAsXML(RFReportRecord* report, const WCHAR* path);

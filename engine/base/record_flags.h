#pragma once
// Accessors of the report record's flag bits used by the clause parser, the
// report attributes and the rest of the engine.  Each setter sets the bit for
// a non-zero value, clears it otherwise, and answers the whole new word.

#include <cstdint>

#include "engine/base/report_record.h"

uint32_t rfSetClipText(RFReportRecord* record, int32_t on);
uint32_t rfSetOverridePrintJob(RFReportRecord* record, int32_t on);
uint32_t rfSetCanUseDefaultPrinter(RFReportRecord* record, int32_t on);
uint32_t rfSetModifyRunning(RFReportRecord* record, int32_t on);
uint32_t rfSetPrintPreview(RFReportRecord* record, int32_t on);
uint32_t rfSetPrinting(RFReportRecord* record, int32_t on);
uint32_t rfSetPrintPrompt(RFReportRecord* record, int32_t on);
uint32_t rfSetPrintCollate(RFReportRecord* record, int32_t on);
uint32_t rfSetNoUserPrompt(RFReportRecord* record, int32_t on);
uint32_t rfSetPrintButtons(RFReportRecord* record, int32_t on);
uint32_t rfSetPreviewButtons(RFReportRecord* record, int32_t on);
uint32_t rfSetPreviewOutline(RFReportRecord* record, int32_t on);
uint32_t rfSetHideGrayLine(RFReportRecord* record, int32_t on);

bool rfHasPrinterName(const RFReportRecord* record);
bool rfHasNoPrinterName(const RFReportRecord* record);
bool rfIsProcessingStyle(const RFReportRecord* record, int16_t style);
bool rfIsGridLike(const RFReportRecord* record);
bool rfHasGridColumns(const RFReportRecord* record);

#pragma once
// Accessors of the report record's flag bits used by the clause parser, the
// report attributes and the rest of the engine.  Each setter sets the bit for
// a non-zero value, clears it otherwise, and answers the whole new word.

#include <cstdint>

#include "engine/model/report_record.h"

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

struct RFTableRecord;

// Whether the table has a filter buffer with a filter expression.
bool tblHasFilter(const RFTableRecord* table);
// Rows of the filter and of the delete buffer (0 without the buffer).
int32_t tblFilteredCount(const RFTableRecord* table);
int32_t tblDeletedCount(const RFTableRecord* table);
// Whether a 0-based row lies within the primary buffer, and the opposite.
bool tblRowValid(const RFTableRecord* table, int32_t row);
bool tblRowInvalid(const RFTableRecord* table, int32_t row);

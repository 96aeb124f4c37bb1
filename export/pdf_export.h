#pragma once
// The PDF export (save-as type 19), which the report object's saveAsPDF
// reaches through the entry the save-as layer's registration installs.
// The report's "export.pdf" block chooses the method: "distill" prints
// PostScript and distills it with Ghostscript (pdf_distill.h); "xslfop"
// formats the report's XSL-FO document with FOP (pdf_fop.h).

#include <cstdint>

struct RFReportRecord;
struct RFValueCell;
class CRF_ExportDataPDF;

// The method codes of the block.
inline constexpr int32_t RF_PDF_DISTILL = 0;
inline constexpr int32_t RF_PDF_XSLFOP = 1;

// The report whose "export.pdf" block counts: a crosstab's source report,
// else the report itself.
RFReportRecord* rfPdfBlockOwner(RFReportRecord* report);
// That report's block; null when it has none (the defaults hold then).
CRF_ExportDataPDF* rfPdfExportBlock(RFReportRecord* report);

// Whether a switch of the block is on: a value cell with an expression by
// its value for the block's report, else the switch's number.
bool rfPdfBlockSwitch(RFReportRecord* report, RFValueCell* cell, int32_t number);

// The report as a PDF file at `path` by the block's method: 1 (distill) or
// the primary row count (xslfop), or -1 with the report's export error
// saying why.
int32_t rfSaveAsPDF(RFReportRecord* report, const char16_t* path);

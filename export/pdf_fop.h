#pragma once
// The FOP road of the PDF export (the "export.pdf" method "xslfop"): the
// report's XSL-FO document (xslfo_export.h) goes into a temporary file of
// the export's own as UTF-16 little endian, and FOP (fop.h) formats it into
// a PDF beside the target, which replaces the target only once FOP has made
// it whole.  With the block's xslfop.print on, the report is printed
// through its print job as well (in place of a formatter's own printing).
// The temporary files go on every path.

#include <cstdint>
#include <string>

struct RFReportRecord;

// The report as a PDF file at `path` through XSL-FO and FOP: the primary
// row count, or -1 with the reason in *error (the file at the path is then
// as it was).
int32_t rfPdfXSLFOP(RFReportRecord* report, const char16_t* path, std::u16string* error);

#pragma once
// The distill road of the PDF export: the report printed through the print
// job on the platform's PostScript printer (or on its own printer when its
// "export.pdf" block says distill.customPostScript) into a PostScript file
// of the export's own, which Ghostscript turns into the PDF.  The PDF is
// written beside the target and moved over it only once Ghostscript has
// made it whole; the temporary files go on every path.

#include <cstdint>
#include <string>

struct RFReportRecord;

// Which printer the report prints on: 1 its own printer and print settings
// (distill.customPostScript is not zero); 0 the platform's PostScript
// printer, named in *printer; a negative status with the reason in *error
// when the platform lists no PostScript printer.  Nothing is installed.
int32_t rfPdfEnsurePrinter(RFReportRecord* report, std::u16string* printer, std::u16string* error);

// The report as a PDF file at `path`: 1 after Ghostscript made it, -1 with
// the reason in *error (the file at the path is then as it was).
int32_t rfPdfDistill(RFReportRecord* report, const char16_t* path, std::u16string* error);

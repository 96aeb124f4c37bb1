#pragma once
// The printer device context of a report: the printer its print settings
// name (or the default printer), the output file, and the device settings
// (DEVMODEW) its print settings make.  A report from a page (untrusted)
// prints only into the platform's output folder, never to a path it names.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/gdi/device_mode.h"
#include "platform/gdi/gdi.h"

struct RFReportRecord;

// The printer DC for the report's settings (the caller deletes it): the
// printer named by print.printername (the default printer when it is empty,
// or when it is not installed and print.canusedefaultprinter is set), on
// the port that print.filename replaces, with the device settings of
// rfBuildDevMode; the names in use are kept in the report's print state.
// `prompt` lets the printer's properties dialog appear (orientation 3, or
// print.prompt without "NOUSERPROMPT").  Null when there is no such printer.
HDC rfCreatePrinterDC(RFReportRecord* report, int32_t prompt);

// The device settings of the report's print settings for the printer in
// use, merged into the printer's own; `original`, when given, receives the
// printer's own settings.  Nothing when no setting differs from the
// printer's own and no prompt is wanted, when the printer cannot be opened
// or when its properties dialog was cancelled.
std::optional<DEVMODEW> rfBuildDevMode(RFReportRecord* report, int32_t prompt, DEVMODEW* original);

// Where print.filename sends the document: the name as it stands for a
// trusted report, its last part in the output folder for an untrusted one;
// empty without a file name.
std::u16string rfPrintOutputFile(const RFReportRecord* report);

// Copies the printer in use into the print state, replacing earlier names:
// empty texts drop them.
void rfSetPrinterInUse(RFReportRecord* report, const std::u16string& driver,
    const std::u16string& device, const std::u16string& port);

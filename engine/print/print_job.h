#pragma once
// The print job: a report printed page by page on a printer DC.  The job
// lays the report out for the printer's page within the print margins,
// counts its pages, and runs the document loop (StartDoc, a StartPage,
// paint and EndPage per page, EndDoc) over the copy passes, the pages of
// the page range, the horizontal panels of a wide report, the pages a tall
// row spills onto and the newspaper columns of a page.  The host hears of
// the job's start, of each page (and may skip it) and of its end; the
// cancel flag (print_abort.h) ends it early.  Everything the job changes
// on the report is put back at the end.

#include <cstdint>

#include "engine/base/host_events.h"
#include "platform/gdi/gdi.h"

struct RFReportRecord;

// Prints the report: on its own printer DC (rfCreatePrinterDC, with the
// printer's properties dialog when `prompt` asks and the settings want it)
// as a document of its own, or into `targetDC`, a DC the caller owns, with
// pages but without a document of its own.  `showCancelDialog` shows the
// cancel dialog for an own document.  0 when the job ran to its end, -1
// when there was no DC or the job was cancelled.
int32_t rfPrintReport(
    RFReportRecord* report, int32_t showCancelDialog, HDC targetDC, int32_t prompt);

// Cancels the running job of the report: 1, or -1 when it is not printing.
int32_t rfCancelPrint(RFReportRecord* report);

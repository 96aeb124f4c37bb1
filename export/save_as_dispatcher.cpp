/*
 * Carries out one save by routing it to the code for its type. The request built from the caller's
 * arguments settles type and path first; the work then goes to a renderer, to a document export,
 * to the report object or to the row-writer path kept here. That path prepares the report,
 * declares the columns, writes the cells row by row and restores the report. Failures it catches
 * become -1.
 */
#include "export/save_as_dispatcher.h"

#include <memory>

#include "engine/base/report_record.h"
#include "engine/base/save_as_args.h"
#include "engine/base/table_record.h"
#include "engine/base/wait_cursor.h"
#include "engine/data/table_rows.h"
#include "engine/model/report_object.h"
#include "export/data_renderers.h"
#include "export/html_table_export.h"
#include "export/metafile_export.h"
#include "export/save_as_file.h"
#include "export/save_as_request.h"
#include "export/save_as_writer.h"
#include "export/xml_export_entry.h"

namespace {

// Writes the saved columns of every primary row through the writer; false
// when a column cannot be saved or a call failed.
bool writeRows(RFSaveAsRequest& request, RFSaveAsWriter& writer, RFSaveAsFile* file)
{
    // Fields are declared before the first value and in the order the values follow. An unsavable
    // column makes selectColumn throw here, before a row is written.
    for (int32_t i = 0; i < request.columnCount(); ++i) {
        request.selectColumn(i);
        if (!writer.addField(
                file, request.currentName(), request.currentWidth(), request.currentKind()))
            return false;
    }
    const int32_t rows = rfRowCount(request.report());
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t i = 0; i < request.columnCount(); ++i) {
            request.selectValue(row, i);
            const bool written = writer.writeValue(file, request.currentValue()) != 0;
            // The release comes before the test so that a failed write gives its item back too.
            request.releaseValue();
            if (!written)
                return false;
        }
    return true;
}

// The row-writer path: the saved columns (one filter for the count, the
// fields and the values) through the writer of the type.
int32_t saveThroughWriter(RFSaveAsRequest& request)
{
    RFReportRecord* report = request.report();
    try {
        request.prepareReport();
    } catch (const RFSaveAsQueryException&) {
        // No restoreReport is needed in these two handlers: here query mode was never left, and
        // for refused edit text prepareReport has already entered it again.
        return RF_SAVE_AS_FAILED;
    } catch (const RFSaveAsEditException&) {
        return RF_SAVE_AS_FAILED;
    }
    int32_t result = RF_SAVE_AS_FAILED;
    std::unique_ptr<RFSaveAsWriter> writer = rfSaveAsCreateWriter(request.writerType());
    try {
        // Columns are collected before begin, so a report with nothing to save throws before
        // output starts. A null writer skips both steps and ends as a failure.
        const int32_t columns = writer ? request.collectColumns() : 0;
        RFSaveAsFile* file = writer
            ? writer->begin(report->context, nullptr, request.path(), rfRowCount(report), columns,
                  request.options(), request.encoding())
            : nullptr;
        if (file) {
            bool written = false;
            try {
                written = writeRows(request, *writer, file);
            } catch (const RFSaveAsColumnException&) {
                // An exception thrown while an item is held bypasses the release in writeRows;
                // with no item held this only clears pointers.
                request.releaseValue();
            }
            // The mark must precede end, because rfSaveAsFileFinish reads it to choose between
            // replacing the target and deleting the temporary file.
            if (!written)
                file->failed = true;
            const int32_t ended = writer->end(file);
            // A report with no rows succeeds with 0, which is distinct from the failure value -1.
            if (written && ended)
                result = rfRowCount(report);
        }
    } catch (const RFSaveAsContentException&) {
    }
    request.restoreReport();
    return result;
}

}  // namespace

int32_t rfSaveAs(RFReportRecord* report, const RFSaveAsArgs* args)
{
    if (!report)
        return RF_SAVE_AS_FAILED;
    RFSaveAsRequest request(report, args);
    // Must run before type() and path() are read, since the dialog can change both.
    if (!request.prepare())
        return RF_SAVE_AS_CANCELLED;
    RFCursor wait(IDC_WAIT);
    switch (request.type()) {
    case RF_SAVE_AS_EXCEL:
        return RFExcelDataRenderer(&request).run();
    case RF_SAVE_AS_CSV:
    case RF_SAVE_AS_DIF:
    case RF_SAVE_AS_SQL:
        // Added only after prepare, because choose overwrites the options instead of merging them.
        request.addOptions(RF_SAVE_TEXT_TARGET);
        return saveThroughWriter(request);
    case RF_SAVE_AS_SYLK:
    case RF_SAVE_AS_WKS:
    case RF_SAVE_AS_WK1:
    case RF_SAVE_AS_DBASE2:
    case RF_SAVE_AS_DBASE3:
    case RF_SAVE_AS_CLIPBOARD:
    case RF_SAVE_AS_EXCEL5:
    case RF_SAVE_AS_EXCEL8:
        return saveThroughWriter(request);
    // XML: the document by the report's export template.
    case RF_SAVE_AS_XML:
        return rfSaveAsXML(report, request.path());
    case RF_SAVE_AS_REPORT_FILE:
        return report->object ? report->object->saveAsRFRFile(request.path()) : RF_SAVE_AS_FAILED;
    case RF_SAVE_AS_PDF:
        return report->object ? report->object->saveAsPDF(request.path()) : RF_SAVE_AS_FAILED;
    case RF_SAVE_AS_WMF:
    case RF_SAVE_AS_EMF:
        return rfSaveAsMetafile(&request);
    case RF_SAVE_AS_XSLFO:
        return report->object ? report->object->saveAsXSLFO(request.path()) : RF_SAVE_AS_FAILED;
    // The HTML table, alone (14) or in a page (16).
    case RF_SAVE_AS_HTML_TABLE:
    case RF_SAVE_AS_HTML_PAGE:
        return rfSaveAsHTMLTable(
            report, request.path(), request.type() == RF_SAVE_AS_HTML_PAGE, request.encoding());
    // A type without a case of its own is saved as text.
    default:
        request.addOptions(RF_SAVE_TEXT_TARGET);
        return RFTextDataRenderer(&request).run();
    }
}

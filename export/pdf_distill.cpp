/*
 * Prints the report to a PostScript file and has Ghostscript convert that into the PDF.
 * rfPdfDistill picks the printer, makes both temporary files, lends their settings to the print
 * job through PrintTarget, converts, and commits the result last. The order matters: the
 * conversion reads what the print wrote, and a return before the commit leaves the target alone.
 */
#include "export/pdf_distill.h"

#include <cstring>
#include <optional>
#include <vector>

#include "engine/base/report_record.h"
#include "engine/model/blocks/template_list.h"
#include "engine/print/print_job.h"
#include "engine/print/printer_context.h"
#include "export/ghostscript.h"
#include "export/pdf_export.h"
#include "export/temporary_file.h"
#include "platform/base/error_codes.h"
#include "platform/base/utf.h"
#include "platform/kernel/native_path.h"
#include "platform/print/device_settings.h"
#include "platform/print/output_folder.h"
#include "platform/print/printer_list.h"
#include "platform/settings/default_printers.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"

namespace {

constexpr int32_t kOwnPrinter = 1;
constexpr int32_t kPostScriptPrinter = 0;
constexpr int32_t kDone = 1;
constexpr int32_t kFailed = -1;
constexpr const char* kPostScriptPrefix = "rfe";
constexpr const char* kPdfPrefix = ".rfepdf";

// Whether distill.customPostScript asks for the report's own printer: a
// constant by its number, an expression by its value.
bool customPostScript(RFReportRecord* report)
{
    CRF_ExportDataPDF* block = rfPdfExportBlock(report);
    // Without a block the answer is no, and a PostScript printer is looked up.
    return block &&
        rfPdfBlockSwitch(
            report, block->CustomPostScriptValue(), block->get_DistillCustomPostScript());
}

// The folder the PostScript file is made in: the temporary folder, or for
// a report from a page, which prints only there, the output folder.
std::string postScriptFolder(const RFReportRecord* report)
{
    if (report->trusted)
        return rfTemporaryFolder();
    const std::u16string place = vx::print::outputFolderPath(u"rfe");
    // Only the folder of the returned path is used; an empty path is passed on as an empty folder.
    return place.empty() ? std::string() : rfFolderOf(utf16ToUtf8(place));
}

// The report's printer and print file pointed at the distill's for the
// scope, and put back at its end.
class PrintTarget {
public:
    // Saves the old pointers, not copies of the texts, so the report's strings must stay allocated
    // until the destructor puts them back. A null printer leaves the printer name as it is.
    PrintTarget(RFReportRecord* report, const std::u16string& file, const std::u16string* printer)
        : report_(report), file_(report->printFileName), printer_(report->printerName)
    {
        report_->printFileName = osStrDup(report_->context, file.c_str(), nullptr);
        if (printer)
            report_->printerName = osStrDup(report_->context, printer->c_str(), nullptr);
    }
    ~PrintTarget()
    {
        // Pointers are compared, not texts: one equal to the saved pointer is the report's own
        // string and must not be freed.
        if (report_->printFileName != file_)
            memFree(report_->context, report_->printFileName);
        if (report_->printerName != printer_)
            memFree(report_->context, report_->printerName);
        report_->printFileName = file_;
        report_->printerName = printer_;
    }
    // A copy would free the replacement strings a second time.
    PrintTarget(const PrintTarget&) = delete;
    PrintTarget& operator=(const PrintTarget&) = delete;

private:
    RFReportRecord* report_;
    WCHAR* file_;
    WCHAR* printer_;
};

}  // namespace

int32_t rfPdfEnsurePrinter(RFReportRecord* report, std::u16string* printer, std::u16string* error)
{
    if (customPostScript(report))
        return kOwnPrinter;
    // The platform's own PostScript printer where it is listed, else the
    // first other one.
    const std::vector<std::u16string> names = vx::print::printerNames();
    std::optional<std::u16string> found;
    // The first PostScript printer is taken, and a later one replaces it only if it has the
    // platform's name. From three PostScript printers with the platform's in second place, the
    // second wins.
    for (const std::u16string& name : names)
        if (vx::print::documentKind(name, u"") == vx::print::DocumentKind::PostScript &&
            (!found || name == vx::settings::kPostScriptPrinter))
            found = name;
    if (found) {
        *printer = *found;
        return kPostScriptPrinter;
    }
    *error = u"no PostScript printer is installed";
    return E_FAIL;
}

int32_t rfPdfDistill(RFReportRecord* report, const char16_t* path, std::u16string* error)
{
    std::u16string printer;
    // Both printer choices are zero or above, so a negative value can only be the failure status,
    // with *error already filled.
    const int32_t chosen = rfPdfEnsurePrinter(report, &printer, error);
    if (chosen < 0)
        return kFailed;
    const std::optional<std::string> target = nativePath(path);
    if (!target) {
        *error = u"the PDF file's path cannot be used";
        return kFailed;
    }
    // Made in the target's own folder, so the commit need not cross file systems.
    RFTemporaryFile pdf(rfFolderOf(*target), kPdfPrefix);
    if (!pdf.made()) {
        *error = u"no new file can be made in the folder of " + std::u16string(path);
        return kFailed;
    }
    const RFTemporaryFile postScript(postScriptFolder(report), kPostScriptPrefix);
    if (!postScript.made()) {
        *error = u"no temporary PostScript file can be made";
        return kFailed;
    }
    {
        // This scope closes before Ghostscript starts, so the report has its own printer and print
        // file back by then; the failing returns inside restore them as well.
        const PrintTarget printing(
            report, postScript.widePath(), chosen == kPostScriptPrinter ? &printer : nullptr);
        // The job must print where the export reads it.
        if (rfPrintOutputFile(report) != postScript.widePath()) {
            *error = u"the report cannot print to a temporary PostScript file";
            return kFailed;
        }
        if (rfPrintReport(report, 0, nullptr, 0) != 0) {
            *error = u"the report could not be printed to PostScript";
            return kFailed;
        }
    }
    if (rfRunGhostscript(postScript.widePath(), pdf.widePath(),
            RF_GS_WAIT_CURSOR | RF_GS_DELETE_INPUT, error) != kDone)
        return kFailed;
    // A non-zero result is an error number, which strerror puts into words.
    if (const int failure = pdf.commitTo(*target)) {
        *error = u"the PDF cannot replace " + std::u16string(path) + u": " +
            utf8ToUtf16(std::strerror(failure));
        return kFailed;
    }
    return kDone;
}

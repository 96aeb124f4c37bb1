/*
 * Turns the report into XSL-FO text, writes that to a temporary file, has FOP format it into a
 * second temporary file, and moves the result over the target. The document is generated first, so
 * a report that has none fails before a file is made. The commit comes last, which keeps the
 * target unchanged on each earlier failure.
 */
#include "export/pdf_fop.h"

#include <cstring>
#include <optional>

#include "engine/base/report_record.h"
#include "engine/data/table_rows.h"
#include "engine/model/blocks/template_list.h"
#include "engine/print/print_job.h"
#include "export/fop.h"
#include "export/pdf_export.h"
#include "export/temporary_file.h"
#include "export/western_text.h"
#include "export/xslfo_export.h"
#include "platform/base/utf.h"
#include "platform/kernel/native_path.h"

namespace {

constexpr int32_t kFailed = -1;
constexpr int32_t kDone = 1;
constexpr const char* kFoPrefix = "rfe";
constexpr const char* kPdfPrefix = ".rfepdf";

}  // namespace

int32_t rfPdfXSLFOP(RFReportRecord* report, const char16_t* path, std::u16string* error)
{
    std::u16string text;
    const int32_t made = rfGenerateXslFo(report, &text);
    if (made != 0 || text.empty()) {
        // The report's own export error is more exact than the two general reasons, so it goes
        // first.
        if (const WCHAR* why = report->exportError)
            *error = why;
        else if (made != 0)
            *error = u"the report's processing style has no XSL-FO document";
        else
            *error = u"the report gave no XSL-FO document";
        return kFailed;
    }
    const std::optional<std::string> target = nativePath(path);
    if (!target) {
        *error = u"the PDF file's path cannot be used";
        return kFailed;
    }
    RFTemporaryFile pdf(rfFolderOf(*target), kPdfPrefix);
    if (!pdf.made()) {
        *error = u"no new file can be made in the folder of " + std::u16string(path);
        return kFailed;
    }
    const RFTemporaryFile fo(rfTemporaryFolder(), kFoPrefix);
    if (!fo.made() || !rfWriteXslFoFile(fo.path(), text, false)) {
        *error = u"no temporary XSL-FO file can be written";
        return kFailed;
    }
    int32_t options = rfFopLogSuppressed() ? RF_FOP_QUIET : 0;
    if (rfHasCharsOutside1252(text))
        options |= RF_FOP_WIDE_TEXT;
    if (rfRunFop(fo.widePath(), pdf.widePath(), options, error) != kDone)
        return kFailed;
    // xslfop.print asks for the report on paper too: it is printed through
    // the print job before the PDF takes the target's place.
    CRF_ExportDataPDF* block = rfPdfExportBlock(report);
    // The print runs only with the switch on. If it fails, the return skips the commit, so the
    // finished PDF does not reach the target.
    if (block && rfPdfBlockSwitch(report, block->FopPrintValue(), block->get_XSLFOPPrint()) &&
        rfPrintReport(report, 0, nullptr, 0) != 0) {
        *error = u"the report could not be printed after its PDF was made";
        return kFailed;
    }
    if (const int failure = pdf.commitTo(*target)) {
        *error = u"the PDF cannot replace " + std::u16string(path) + u": " +
            utf8ToUtf16(std::strerror(failure));
        return kFailed;
    }
    // A report without rows gives 0 here, which still counts as success because failures are
    // negative.
    return rfRowCount(report);
}

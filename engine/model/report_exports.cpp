// The report object's export entry points of the save-as types that write
// a whole document: the PDF, XSL-FO and XML-by-template exports, which
// live above the engine and are reached through the entries the save-as
// layer installs, and the portable report file, through the saver the
// report files install.  Each failure answers -1.

#include "engine/base/report_record.h"
#include "engine/base/save_as_args.h"
#include "engine/model/report_object.h"
#include "platform/base/wide_string.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"

namespace {

RFPdfExportEntry g_pdfExportEntry = nullptr;
RFXslFoGenerator g_xslFoGenerator = nullptr;
RFXslFoSaver g_xslFoSaver = nullptr;
RFXMLTextEntry g_xmlTextEntry = nullptr;
RFReportFileSaver g_reportFileSaver = nullptr;

constexpr int32_t kExportFailed = -1;

// A path the save can take whole: not empty and shorter than a request's
// path.
bool usablePath(const WCHAR* path)
{
    return path && *path && crt::wcslen(path) < static_cast<size_t>(RF_SAVE_AS_PATH);
}

}  // namespace

void rfSetPdfExportEntry(RFPdfExportEntry entry) { g_pdfExportEntry = entry; }

RFPdfExportEntry rfPdfExportEntry() { return g_pdfExportEntry; }

void rfSetXslFoExport(RFXslFoGenerator generator, RFXslFoSaver saver)
{
    g_xslFoGenerator = generator;
    g_xslFoSaver = saver;
}

RFXslFoGenerator rfXslFoGenerator() { return g_xslFoGenerator; }

RFXslFoSaver rfXslFoSaver() { return g_xslFoSaver; }

void rfSetXMLTextEntry(RFXMLTextEntry entry) { g_xmlTextEntry = entry; }

RFXMLTextEntry rfXMLTextEntry() { return g_xmlTextEntry; }

void rfInstallReportFileSaver(RFReportFileSaver saver) { g_reportFileSaver = saver; }

RFReportFileSaver rfReportFileSaver() { return g_reportFileSaver; }

const WCHAR* RFReportflow::ExportError() const { return record_ ? record_->exportError : nullptr; }

void RFReportflow::SetExportError(const WCHAR* text)
{
    if (!record_)
        return;
    if (record_->exportError)
        memFree(record_->context, record_->exportError);
    record_->exportError = text ? osStrDup(record_->context, text, nullptr) : nullptr;
}

int32_t RFReportflow::saveAsPDF(const WCHAR* path)
{
    if (!record_)
        return kExportFailed;
    SetExportError(nullptr);
    if (!g_pdfExportEntry) {
        SetExportError(u"the PDF export is not installed");
        return kExportFailed;
    }
    if (!usablePath(path)) {
        SetExportError(u"the PDF file needs a path shorter than 256 characters");
        return kExportFailed;
    }
    const int32_t result = g_pdfExportEntry(record_, path);
    return result < 0 ? kExportFailed : result;
}

int32_t RFReportflow::generateXSLFOText(std::u16string* text)
{
    if (!record_ || !text)
        return kExportFailed;
    SetExportError(nullptr);
    if (!g_xslFoGenerator) {
        SetExportError(u"the XSL-FO export is not installed");
        return kExportFailed;
    }
    return g_xslFoGenerator(record_, text);
}

int32_t RFReportflow::saveAsXSLFO(const WCHAR* path)
{
    if (!record_)
        return kExportFailed;
    SetExportError(nullptr);
    if (!g_xslFoSaver) {
        SetExportError(u"the XSL-FO export is not installed");
        return kExportFailed;
    }
    if (!usablePath(path)) {
        SetExportError(u"the XSL-FO file needs a path shorter than 256 characters");
        return kExportFailed;
    }
    const int32_t result = g_xslFoSaver(record_, path);
    return result < 0 ? kExportFailed : result;
}

int32_t RFReportflow::saveAsRFRFile(const WCHAR* path)
{
    if (!record_ || !g_reportFileSaver || !usablePath(path))
        return kExportFailed;
    const int32_t saved = g_reportFileSaver(record_, path);
    return saved < 0 ? kExportFailed : saved;
}

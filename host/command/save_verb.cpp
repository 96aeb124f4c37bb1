// The save verb: the report with its rows, after the Modify statements, as
// a report file (the portable storage format, or a compound file).

#include <iterator>

#include "engine/files/report_file_loaders.h"
#include "host/command/host_report.h"
#include "host/command/verbs.h"
#include "platform/base/ascii_case.h"
#include "platform/base/utf.h"
#include "platform/com/file_replace.h"

namespace {

// Compares the last four characters without regard to ASCII case, so "OUT.RFR" counts.
bool isReportFileName(const std::string& output)
{
    // Without this test the subtraction below would wrap for a shorter name and substr would
    // throw.
    if (output.size() < 4)
        return false;
    return vx::asciiLowered(output.substr(output.size() - 4)) == ".rfr";
}

}  // namespace

int verbSave(const VerbArgs& args, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string>& words = args.words;
    std::vector<std::string> statements;
    std::string output;
    RFFileContainer container = RFFileContainer::Portable;
    RFTextForm form = RFTextForm::Unicode;
    // The options start at 2 because words[1] is taken as the report, so FILE must directly follow
    // the verb. With fewer words the loop does not run, and the size test after it catches the
    // absent file.
    for (size_t i = 2; i < words.size(); ++i) {
        if (words[i] == "-o" && i + 1 < words.size() && output.empty())
            output = words[++i];
        else if (words[i] == "-m" && i + 1 < words.size())
            statements.push_back(words[++i]);
        else if (words[i] == "--compound")
            container = RFFileContainer::Compound;
        else if (words[i] == "--ansi")
            form = RFTextForm::Ansi;
        else
            return verbUsage(words[0], err);
    }
    if (words.size() < 2 || output.empty())
        return verbUsage(words[0], err);
    HostReport report;
    if (int status = openHostReport(report, words[1], args.trusted, err))
        return status;
    if (!report.modifyAll(statements, err))
        return 1;
    int32_t rows = 0;
    if (int status = writeReportFile(report.record(), output, container, form, &rows, err))
        return status;
    out << output << ": " << rows << (rows == 1 ? " row\n" : " rows\n");
    return 0;
}

// Answers an exit status and sets *rows only on success. The ANSI form is refused before the
// engine is called, so an existing output file is left as it was.
int writeReportFile(RFReportRecord* report, const std::string& output, RFFileContainer container,
    RFTextForm form, int32_t* rows, std::ostream& err)
{
    if (form == RFTextForm::Ansi) {
        err << "reportflow: report files are written in the Unicode form only; " << output
            << " was not written\n";
        return 1;
    }
    // One number carries both outcomes: zero or more is the count of rows saved, and a negative
    // value is an error code.
    const int32_t saved = rfSaveReportFile(report, utf8ToUtf16(output).c_str(), container, form);
    if (saved < 0) {
        err << "reportflow: cannot write " << output
            << (saved == RF_FILE_NO_DEFINITION ? " (the definition cannot be written)" : "")
            << "\n";
        // A definition that cannot be written is a failed request, status 1; any other failure is
        // put down to the file, status 2.
        return saved == RF_FILE_NO_DEFINITION ? 1 : 2;
    }
    *rows = saved;
    return 0;
}

int writeReportOutput(HostReport& report, const std::string& output, std::ostream& err)
{
    // No output name means that there is nothing to write, which counts as success, so callers
    // need not test for it.
    if (output.empty())
        return 0;
    // The name's ending picks the form: "a.rfr" becomes a portable report file, any other name
    // gets the source text followed by the row data.
    if (isReportFileName(output)) {
        int32_t rows = 0;
        return writeReportFile(
            report.record(), output, RFFileContainer::Portable, RFTextForm::Unicode, &rows, err);
    }
    const std::string source = report.describe("reportflow.syntax");
    const std::string rows = report.describe("reportflow.syntax.data") + "\r\n";
    // The pieces only point into the two strings, so both must stay alive and unchanged until
    // vxReplaceFile returns.
    const VxBytes pieces[] = {{source.data(), source.size()}, {rows.data(), rows.size()}};
    if (vxReplaceFile(output, ".reportflow", pieces, std::size(pieces)) != 0) {
        err << "reportflow: cannot write " << output << "\n";
        return 2;
    }
    return 0;
}

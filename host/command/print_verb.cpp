// The print verb: a report printed through the print job into a PDF file
// (or a PostScript file on a printer that writes PostScript), with the
// printer, page range and copies given, and the number of pages printed.

#include <string>
#include <vector>

#include "engine/base/host_events.h"
#include "engine/base/report_record.h"
#include "engine/model/report_object.h"
#include "engine/print/print_job.h"
#include "engine/print/print_statements.h"
#include "engine/print/printer_context.h"
#include "host/command/host_report.h"
#include "host/command/verbs.h"
#include "platform/base/utf.h"

namespace {

// Counts the pages the job printed.
class PrintEvents : public RFHostEvents {
public:
    // The end event carries the page count in its first argument; other events leave the count
    // alone. The answer is 0 for each event.
    int32_t Send(int32_t event, int32_t first, int32_t) override
    {
        if (event == RF_EVENT_PRINT_END)
            printed = first;
        return 0;
    }
    int32_t printed = 0;
};

// Leaves *copies untouched when it refuses. The whole text must be consumed, so "2x" fails
// although stol reads a 2 from it; text without digits or beyond the range of long throws and ends
// as false as well.
bool copiesOf(const std::string& text, int32_t* copies)
{
    try {
        size_t used = 0;
        const long v = std::stol(text, &used);
        if (used != text.size() || v < 1 || v > 9999)
            return false;
        *copies = static_cast<int32_t>(v);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Lets the engine word the statement from the attribute and the value, then converts it to the
// UTF-8 that modifyAll takes.
std::string statement(const char16_t* attribute, const std::string& text)
{
    return utf16ToUtf8(rfPrintStatement(attribute, utf8ToUtf16(text)));
}

}  // namespace

int verbPrint(const VerbArgs& args, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string>& words = args.words;
    std::string path, output;
    std::vector<std::string> settings, statements;
    int32_t copies = 0;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        const bool more = i + 1 < words.size();
        if (w == "-o" && more && output.empty()) {
            output = words[++i];
        } else if (w == "--printer" && more) {
            settings.push_back(statement(u"print.printername", words[++i]));
        } else if (w == "--pages" && more) {
            settings.push_back(statement(u"print.page.range", words[++i]));
        } else if (w == "--copies" && more && copiesOf(words[i + 1], &copies)) {
            // copiesOf looks at the next word before the index moves, so a bad count such as "0"
            // matches no branch and ends in the usage message.
            settings.push_back("reportflow.print.copies=" + words[++i]);
        } else if (w == "-m" && more) {
            statements.push_back(words[++i]);
        } else if (path.empty() && !w.empty() && w[0] != '-') {
            path = w;
        } else {
            return verbUsage(words[0], err);
        }
    }
    if (path.empty() || output.empty())
        return verbUsage(words[0], err);
    settings.push_back(statement(u"print.filename", output));
    HostReport report;
    if (int status = openHostReport(report, path, args.trusted, err))
        return status;
    // The settings go in after the -m statements, so an option of the command is applied later
    // than an -m statement on the same attribute.
    if (!report.modifyAll(statements, err) || !report.modifyAll(settings, err))
        return 1;
    PrintEvents events;
    RFReportRecord* record = report.record();
    // The events object is declared after the report and so is destroyed before it. The former
    // handler is put back right after printing, whatever the result, so that the report is never
    // left pointing at a dead object.
    RFHostEvents* before = record->object->HostEvents();
    record->object->SetHostEvents(&events);
    const int32_t result = rfPrintReport(record, 0, nullptr, 0);
    record->object->SetHostEvents(before);
    // A report from a page prints only into the output folder.
    const std::string written = utf16ToUtf8(rfPrintOutputFile(record));
    if (result != 0) {
        err << path << ": the report could not be printed to " << written << "\n";
        return 1;
    }
    // The count is the one PrintEvents caught during the job; it stays 0 when no end event came.
    out << written << ": " << events.printed << (events.printed == 1 ? " page" : " pages") << "\n";
    return 0;
}

/*
 * Turns a report into a compiled image and proves the image by reading it back. The verb loads the
 * report, encodes it in the chosen byte order, and takes the report's source text as the
 * reference. Once the image is on disk it is loaded into a second record, whose source text must
 * equal the reference. Comparing text instead of bytes lets the check work for either byte order.
 */
#include <fstream>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/image/report_image.h"
#include "host/command/host_report.h"
#include "host/command/verbs.h"

namespace {

// The report's source with its rows: made ready, so that the rows kept with
// the definition are its rows.
std::u16string sourceOf(RFReportRecord* record)
{
    RFWindowlessSetup setup{record, nullptr};
    rfPrepareWindowless(&setup);
    WCHAR* text = Get_Describe(record, u"reportflow.syntax reportflow.syntax.data");
    std::u16string syntax = text ? text : u"";
    // The text belongs to the record's memory context, so it is copied into the string before
    // being freed there.
    memFree(record->context, text);
    return syntax;
}

}  // namespace

int verbImage(const VerbArgs& args, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string>& words = args.words;
    const bool trusted = args.trusted;
    std::string path;
    std::string output;
    StoredOrder order = storedHostOrder();
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "-o" && i + 1 < words.size() && output.empty()) {
            output = words[++i];
        } else if (words[i] == "--other-order") {
            order = order == StoredOrder::Little ? StoredOrder::Big : StoredOrder::Little;
        } else if (path.empty()) {
            path = words[i];
        } else {
            // A second file word clears the path, so the test after the loop prints the usage.
            path.clear();
            break;
        }
    }
    if (path.empty() || output.empty()) {
        err << "usage: reportflow image FILE -o OUT [--other-order]\n";
        return 2;
    }
    std::string error;
    int status = 0;
    RFReportRecord* record = loadReportRecord(path, trusted, &error, &status);
    if (!record) {
        err << (status == 2 ? "reportflow: " : path + ": ") << error << "\n";
        return status;
    }
    std::vector<uint8_t> image;
    // Encoded before sourceOf, which runs the windowless set-up on this same record.
    const bool written = rfWriteReportImage(record, order, &image, &error);
    const std::u16string syntax = sourceOf(record);
    rfDestroyReport(record);
    if (!written) {
        err << path << ": " << error << "\n";
        return 1;
    }
    std::ofstream file(output, std::ios::binary);
    file.write(
        reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    file.close();
    // Tested after close, so a failed open, write or final flush is caught here.
    if (!file) {
        err << "reportflow: cannot write " << output << "\n";
        return 2;
    }
    // The image must give the same report back.
    RFReportRecord* back = nullptr;
    if (loadReportImage(output, trusted, &back, &error) != ImageFile::Loaded) {
        err << output << ": " << error << "\n";
        return 1;
    }
    const bool same = sourceOf(back) == syntax;
    rfDestroyReport(back);
    if (!same) {
        err << output << ": the image reads back as a different report\n";
        return 1;
    }
    out << output << ": " << image.size() << " bytes\n";
    return 0;
}

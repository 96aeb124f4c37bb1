// The import verb: rows of a text, CSV, dBASE or XML file imported into a
// report, the result and the row count printed, and the report with its
// rows written when asked (as source with a "data(" clause).

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/import/import_args.h"
#include "engine/model/report_object.h"
#include "host/command/host_report.h"
#include "host/command/verbs.h"
#include "platform/base/utf.h"

namespace {

// The format flag of a --type value, 0 for an unknown one.
uint16_t formatOf(const std::string& type)
{
    if (type == "txt")
        return RF_IMPORT_TAB;
    if (type == "csv")
        return RF_IMPORT_CSV;
    if (type == "dbf")
        return RF_IMPORT_DBF;
    if (type == "xml")
        return RF_IMPORT_XML;
    return 0;
}

}  // namespace

int verbImport(const VerbArgs& args, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string>& words = args.words;
    std::vector<std::string> files;
    std::string output;
    uint16_t format = 0;
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "-o" || words[i] == "--type") {
            const bool type = words[i] == "--type";
            if (++i >= words.size() || (type ? format != 0 : !output.empty()))
                return verbUsage(words[0], err);
            if (type && !(format = formatOf(words[i])))
                return verbUsage(words[0], err);
            if (!type)
                output = words[i];
        } else {
            files.push_back(words[i]);
        }
    }
    if (files.size() != 2)
        return verbUsage(words[0], err);
    HostReport report;
    if (int status = openHostReport(report, files[0], args.trusted, err))
        return status;
    // Without a type the data file's extension gives the format.
    const std::u16string data = utf8ToUtf16(files[1]);
    RFImportArgs request{data.c_str(),
        static_cast<uint16_t>(format ? RF_IMPORT_FILE | format : RF_IMPORT_BY_EXTENSION), 1, 0, 1,
        0, 1};
    RFReportRecord* record = report.record();
    const int32_t result = record->object->ImportFile(&request);
    const RFDataBuffer* primary = record->table ? record->table->primary : nullptr;
    out << "result: " << result << "\nrows: " << (primary ? primary->Count() : 0) << "\n";
    if (int written = writeReportOutput(report, output, true, err))
        return written;
    return result < 0 ? 1 : 0;
}

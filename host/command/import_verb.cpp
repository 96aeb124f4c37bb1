// The import verb: rows of a text, CSV, dBASE or XML file imported into a
// report, the result and the row count printed, and the report with its
// rows written when asked (as source with a "data(" clause).  A failed
// import keeps none of its rows and writes nothing: its result is printed
// with what it means.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/data/table_rows.h"
#include "engine/import/import_args.h"
#include "engine/model/report_object.h"
#include "host/command/host_report.h"
#include "host/command/verbs.h"
#include "platform/base/ascii_case.h"
#include "platform/base/utf.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/responder.h"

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

// What a negative result of the import means.
const char* meaningOf(int32_t result)
{
    switch (result) {
    case RF_IMPORT_NOTHING:
        return "nothing to import: the first line lies beyond the input";
    case RF_IMPORT_CANNOT_READ:
        return "the file cannot be opened or read as text";
    case RF_IMPORT_BAD_ARGUMENTS:
        return "invalid line or column arguments, or a source the format does not take";
    case RF_IMPORT_STOPPED:
        return "a value was rejected by its column";
    case RF_IMPORT_DBF_CANNOT_OPEN:
        return "the dBASE file cannot be opened";
    case RF_IMPORT_DBF_SHORT:
        return "the dBASE file is shorter than its header or records say";
    case RF_IMPORT_BAD_EXTENSION:
        return "the file name has no extension or one not listed (.txt, .csv, .dbf, .xml); "
               "--type names the format";
    case RF_IMPORT_DBF_VERSION:
        return "the dBASE version is not 2, 3 or 131";
    case RF_IMPORT_XML_SERVICE:
        return "the XML service or the parse of the document failed";
    case RF_IMPORT_XML_TEMPLATE:
        return "the XML import template is missing or faulty, or maps no report column";
    default:
        return "the import failed";
    }
}

// The encoding a file without a byte-order mark is read in.
enum class Encoding { Ansi, Utf8, Utf16Little, Utf16Big };

bool encodingOf(const std::string& name, Encoding* encoding)
{
    static const std::pair<const char*, Encoding> kNames[] = {{"ansi", Encoding::Ansi},
        {"utf8", Encoding::Utf8}, {"utf16le", Encoding::Utf16Little},
        {"utf16be", Encoding::Utf16Big}};
    for (const auto& [text, value] : kNames)
        if (name == text) {
            *encoding = value;
            return true;
        }
    return false;
}

bool startsWithMark(const std::string& bytes)
{
    auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    return (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) ||
        (bytes.size() >= 2 &&
            ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF)));
}

// The text of a file without a mark in `encoding`; false when its bytes are
// no text of it (or hold a NUL, which would end the text).
bool decode(const std::string& bytes, Encoding encoding, std::u16string* text)
{
    text->clear();
    if (encoding == Encoding::Utf8) {
        if (!utf8ToUtf16(bytes, *text, true))
            return false;
    } else {
        if (bytes.size() % 2 != 0)
            return false;
        const bool little = encoding == Encoding::Utf16Little;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]);
            const auto b = static_cast<unsigned char>(bytes[i + 1]);
            text->push_back(static_cast<char16_t>(little ? a | (b << 8) : (a << 8) | b));
        }
    }
    return text->find(u'\0') == std::u16string::npos;
}

// The text formats by the data file's extension (any case): 0 for another.
uint16_t textFormatOfName(const std::string& path)
{
    const std::string extension =
        vx::asciiLowered(std::filesystem::path(path).extension().string());
    return extension == ".txt" ? RF_IMPORT_TAB : extension == ".csv" ? RF_IMPORT_CSV : 0;
}

// Stands in for the person while the import runs: a value that its column
// rejects stops the import (the question whether to go on is answered No),
// and the row it was to go into is kept.  The box is still shown to the
// responder before it.
class StopOnRejectedValue : public vx::ui::Responder {
public:
    explicit StopOnRejectedValue(const RFReportRecord* record)
        : record_(record), previous_(vx::ui::responder())
    {
        vx::ui::setResponder(this);
    }
    ~StopOnRejectedValue() override { vx::ui::setResponder(previous_); }
    StopOnRejectedValue(const StopOnRejectedValue&) = delete;
    StopOnRejectedValue& operator=(const StopOnRejectedValue&) = delete;

    int messageBox(const vx::ui::MessageBoxShown& box) override
    {
        const int answer = previous_ ? previous_->messageBox(box) : 0;
        if ((box.style & MB_TYPEMASK) != MB_YESNO)
            return answer;
        // The value goes into the row the import appended last.
        rejectedRow_ = rfRowCount(record_) - 1;
        return IDNO;
    }
    // The row (from 0) of the rejected value, -1 while none.
    int32_t RejectedRow() const { return rejectedRow_; }

private:
    const RFReportRecord* record_;
    vx::ui::Responder* previous_;
    int32_t rejectedRow_ = -1;
};

}  // namespace

int verbImport(const VerbArgs& args, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string>& words = args.words;
    std::vector<std::string> files;
    std::string output;
    uint16_t format = 0;
    Encoding encoding = Encoding::Ansi;
    std::string encodingName;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "-o" || w == "--type" || w == "--encoding") {
            if (++i >= words.size())
                return verbUsage(words[0], err);
            if (w == "--type" && (format != 0 || !(format = formatOf(words[i]))))
                return verbUsage(words[0], err);
            if (w == "--encoding" && (!encodingName.empty() || !encodingOf(words[i], &encoding)))
                return verbUsage(words[0], err);
            if (w == "-o" && !output.empty())
                return verbUsage(words[0], err);
            if (w == "--encoding")
                encodingName = words[i];
            if (w == "-o")
                output = words[i];
        } else {
            files.push_back(w);
        }
    }
    if (files.size() != 2)
        return verbUsage(words[0], err);
    // An encoding is a text file's: the file is read here and imported as
    // its text, unless its byte-order mark names its own.
    const uint16_t textFormat = format ? format : textFormatOfName(files[1]);
    const bool decodeHere = !encodingName.empty() && encoding != Encoding::Ansi;
    if (!encodingName.empty() && textFormat != RF_IMPORT_TAB && textFormat != RF_IMPORT_CSV) {
        err << "reportflow: --encoding is for text and CSV files (.txt, .csv or --type "
               "txt|csv)\n";
        return 2;
    }
    std::u16string text;
    bool asText = false;
    if (decodeHere) {
        std::ifstream in(files[1], std::ios::binary);
        const std::string bytes(
            (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.bad() && in.is_open() && !startsWithMark(bytes)) {
            if (!decode(bytes, encoding, &text)) {
                err << "reportflow: " << files[1] << " is no text in the encoding " << encodingName
                    << "\n";
                return 1;
            }
            asText = true;
        }
    }
    HostReport report;
    if (int status = openHostReport(report, files[0], args.trusted, err))
        return status;
    // Without a type the data file's extension gives the format.
    const std::u16string data = asText ? text : utf8ToUtf16(files[1]);
    const uint16_t source = asText ? static_cast<uint16_t>(RF_IMPORT_TEXT | textFormat)
        : format                   ? static_cast<uint16_t>(RF_IMPORT_FILE | format)
                                   : RF_IMPORT_BY_EXTENSION;
    RFImportArgs request{data.c_str(), source, 1, 0, 1, 0, 1};
    RFReportRecord* record = report.record();
    const int32_t before = rfRowCount(record);
    int32_t result = 0;
    int32_t rejectedRow = -1;
    {
        StopOnRejectedValue stop(record);
        result = record->object->ImportFile(&request);
        rejectedRow = stop.RejectedRow();
    }
    if (result < 0) {
        // None of the rows of a failed import is kept.
        const int32_t after = rfRowCount(record);
        if (after > before)
            record->object->RowsDiscard(before + 1, after, RF_BUFFER_PRIMARY);
    }
    out << "result: " << result << "\nrows: " << rfRowCount(record) << "\n";
    if (result >= 0)
        return writeReportOutput(report, output, err);
    err << files[1] << ": " << meaningOf(result);
    if (result == RF_IMPORT_STOPPED && rejectedRow >= before)
        err << " at line " << rejectedRow - before + 1;
    err << (output.empty() ? "" : "; " + output + " was not written") << "\n";
    return 1;
}

#include "host/command/image_verb.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/model/report_record.h"
#include "engine/storage/image_format.h"
#include "engine/storage/report_image.h"
#include "engine/window/report_requests.h"
#include "host/command/reportflow_command.h"
#include "platform/base/utf.h"

namespace {

// The report in a file: an image, or a source compiled.  Null with the
// reason when it cannot be had; status 2 for a file that cannot be read.
RFReportRecord* loadReport(const std::string& path, bool trusted, std::string* error, int* status)
{
    RFReportRecord* record = nullptr;
    *status = 1;
    switch (loadReportImage(path, trusted, &record, error)) {
    case ImageFile::Loaded:
        return record;
    case ImageFile::Failed:
        return nullptr;
    case ImageFile::None:
        break;
    }
    std::u16string source;
    if (!readReportSource(path, source)) {
        *error = "cannot read " + path;
        *status = 2;
        return nullptr;
    }
    WCHAR text[256] = {};
    record = rfCompile(source.c_str(), text, nullptr, trusted ? RF_COMPILE_TRUSTED : 0);
    if (!record)
        *error = text[0] ? utf16ToUtf8(std::u16string_view(text)) : "the source is empty";
    return record;
}

// The report's source with its rows: made ready, so that the rows kept with
// the definition are its rows.
std::u16string sourceOf(RFReportRecord* record)
{
    RFWindowlessSetup setup{record, nullptr};
    rfPrepareWindowless(&setup);
    WCHAR* text = Get_Describe(record, u"reportflow.syntax reportflow.syntax.data");
    std::u16string syntax = text ? text : u"";
    memFree(record->context, text);
    return syntax;
}

}  // namespace

ImageFile loadReportImage(
    const std::string& path, bool trusted, RFReportRecord** record, std::string* error)
{
    *record = nullptr;
    std::ifstream file(path, std::ios::binary);
    char signature[sizeof RF_IMAGE_SIGNATURE] = {};
    if (!file.read(signature, sizeof signature) ||
        std::memcmp(signature, RF_IMAGE_SIGNATURE, sizeof signature) != 0)
        return ImageFile::None;
    file.seekg(0);
    const std::string bytes(
        (std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        *error = "cannot read the image";
        return ImageFile::Failed;
    }
    *record = rfReadReportImage(
        reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nullptr, trusted, error);
    return *record ? ImageFile::Loaded : ImageFile::Failed;
}

int reportflowImage(
    const std::vector<std::string>& words, bool trusted, std::ostream& out, std::ostream& err)
{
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
    RFReportRecord* record = loadReport(path, trusted, &error, &status);
    if (!record) {
        err << (status == 2 ? "reportflow: " : path + ": ") << error << "\n";
        return status;
    }
    std::vector<uint8_t> image;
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

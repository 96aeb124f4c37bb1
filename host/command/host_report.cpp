/*
 * Loads or compiles a report, makes it ready for use without a window, and queries or changes it
 * by text. loadReportRecord picks the loader by what the path holds: a library entry, a report
 * file, a saved image, and last source text. HostReport owns the resulting record, and
 * prepareForCommand applies the library list shared by the process. Libraries therefore have to be
 * set before a report is prepared, and load or compile has to succeed before describe or modify is
 * called.
 */
#include "host/command/host_report.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "engine/api/report_libraries.h"
#include "engine/api/report_requests.h"
#include "engine/base/image_format.h"
#include "engine/base/report_record.h"
#include "engine/files/report_file.h"
#include "engine/files/report_file_loaders.h"
#include "engine/image/report_image.h"
#include "host/command/picture_folder.h"
#include "host/command/syntax_place.h"
#include "platform/base/utf.h"

namespace {

std::string utf8(const WCHAR* text)
{
    return text ? utf16ToUtf8(std::u16string_view(text)) : std::string();
}

}  // namespace

HostReport::~HostReport() { rfDestroyReport(record_); }

int HostReport::load(const std::string& path, bool trusted, std::string* error, Shown shown)
{
    int status = 0;
    // The set-up below refreshes the rows of a report file.
    record_ = loadReportRecord(path, trusted, error, &status, RFRowsRefresh::ByCaller);
    // The status is 2 when something could not be read and 1 for other failures; the caller gets
    // it unchanged.
    if (!record_)
        return status;
    hostResolvePicturesBeside(path);
    prepare(shown);
    return 0;
}

std::string HostReport::compile(const std::u16string& source, bool trusted)
{
    WCHAR error[256] = {};
    record_ = rfCompile(source.c_str(), error, nullptr, trusted ? RF_COMPILE_TRUSTED : 0);
    // The compiler can fail without a message; the zeroed buffer makes that case visible.
    if (!record_)
        return error[0] ? utf8(error) : std::string("the source is empty");
    prepare();
    return {};
}

std::string HostReport::describe(const std::string& request)
{
    // The engine allocates the answer in the record's context, so it is copied before it is freed
    // there.
    WCHAR* text = Get_Describe(record_, utf8ToUtf16(request).c_str());
    std::string answer = utf8(text);
    memFree(record_->context, text);
    return answer;
}

std::string HostReport::modify(const std::string& statement, bool* failed)
{
    // A null result means success; a text, even an empty one, means failure.
    WCHAR* error = rfModify(record_->object, utf8ToUtf16(statement).c_str());
    *failed = error != nullptr;
    std::string text = utf8(error);
    if (error)
        memFree(record_->context, error);
    return text;
}

bool HostReport::modifyAll(const std::vector<std::string>& statements, std::ostream& err)
{
    // Stops at the first failure. Statements before it stay applied, as nothing is undone.
    for (const std::string& statement : statements) {
        bool failed = false;
        std::string error = modify(statement, &failed);
        if (failed) {
            err << statement << ": " << withSyntaxPlace(error, utf8ToUtf16(statement)) << "\n";
            return false;
        }
    }
    return true;
}

void HostReport::prepare(Shown shown) { prepareForCommand(record_, shown); }

namespace {

std::vector<std::u16string>& hostLibraries()
{
    static std::vector<std::u16string> libraries;
    return libraries;
}

}  // namespace

void setHostLibraries(const std::vector<std::string>& libraries)
{
    // Replaces the earlier list; reports that are already prepared keep what they were given.
    hostLibraries().clear();
    for (const std::string& library : libraries)
        hostLibraries().push_back(utf8ToUtf16(library));
}

void prepareForCommand(RFReportRecord* record, HostReport::Shown shown)
{
    // An empty list makes no call, so it does not overwrite the libraries a record already has.
    if (!hostLibraries().empty()) {
        std::vector<const WCHAR*> list;
        // The pointers lead into the shared strings, which must not change until rfSetLibraryList
        // returns.
        for (const std::u16string& library : hostLibraries())
            list.push_back(library.c_str());
        rfSetLibraryList(record, list.data(), static_cast<int16_t>(list.size()));
    }
    // A report made ready without a window shows no message boxes; the
    // command shows them on its error stream unless the report itself asks
    // for none ("nouserprompt").
    const bool quiet = (record->stateB & RF_B_NO_MESSAGE_BOXES) != 0;
    RFWindowlessSetup setup{record, nullptr, shown == HostReport::Shown::InWindow};
    rfPrepareWindowless(&setup);
    // The flag was read before the set-up, which turns it on; it is cleared again only if the
    // report had not set it itself.
    if (!quiet)
        record->stateB &= ~RF_B_NO_MESSAGE_BOXES;
}

int openHostReport(HostReport& report, const std::string& path, bool trusted, std::ostream& err,
    HostReport::Shown shown)
{
    std::string error;
    const int status = report.load(path, trusted, &error, shown);
    // Messages of status 2 already name the path, so they get the program's name in front; the
    // others get the path.
    if (status == 2)
        err << "reportflow: " << error << "\n";
    else if (status != 0)
        err << path << ": " << error << "\n";
    return status;
}

RFReportRecord* loadReportRecord(
    const std::string& path, bool trusted, std::string* error, int* status, RFRowsRefresh refresh)
{
    // The status starts at 1 and is not reset on success, so callers must go by the returned
    // record and read the status only when it is null.
    RFReportRecord* record = nullptr;
    *status = 1;
    // LIBRARY(ENTRY), when no file has that name.
    const size_t open = path.find('(');
    // Finding a parenthesis also proves that the path is not empty, which back() needs.
    if (open != std::string::npos && path.back() == ')' && !std::filesystem::exists(path)) {
        const std::u16string library = utf8ToUtf16(path.substr(0, open));
        // For "reports.lib(sales)" the parenthesis is at 11 and the size is 18, so the entry takes
        // 18 - 11 - 2 = 5 characters from 12: "sales".
        const std::u16string entry = utf8ToUtf16(path.substr(open + 1, path.size() - open - 2));
        if (!std::filesystem::exists(path.substr(0, open))) {
            *error = "cannot read " + path.substr(0, open);
            *status = 2;
            return nullptr;
        }
        const WCHAR* list[] = {library.c_str()};
        record = rfLoadLibrary(list, 1, entry.c_str(), nullptr, trusted ? RF_COMPILE_TRUSTED : 0);
        if (!record)
            *error = "no report " + utf16ToUtf8(entry) + " can be read from the library";
        return record;
    }
    for (int kind = 0; kind < 2; ++kind) {
        // None moves on to the next kind, and after both to source text. Failed ends the search,
        // so a damaged report file is not compiled as source.
        switch (kind == 0 ? loadReportFile(path, trusted, &record, error, refresh)
                          : loadReportImage(path, trusted, &record, error)) {
        case ImageFile::Loaded:
            return record;
        case ImageFile::Failed:
            return nullptr;
        case ImageFile::None:
            break;
        }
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
        *error = text[0] ? withSyntaxPlace(utf8(text), source) : "the source is empty";
    return record;
}

// Reads UTF-16 in either byte order when the file starts with a byte order mark, and otherwise
// UTF-8 with or without one. Returns false when the file cannot be read or decoded.
bool readReportSource(const std::string& path, std::u16string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return false;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 &&
        ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
        // UTF-16 units take two bytes, so an odd size means a cut file.
        if (bytes.size() % 2 != 0)
            return false;
        bool little = byte(0) == 0xFF;
        text.clear();
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            // After FF FE the low byte comes first, so 41 00 gives 0x0041; after FE FF the same
            // letter is stored as 00 41.
            char16_t unit = little ? static_cast<char16_t>(byte(i) | (byte(i + 1) << 8))
                                   : static_cast<char16_t>((byte(i) << 8) | byte(i + 1));
            text.push_back(unit);
        }
    } else {
        size_t start =
            bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF ? 3 : 0;
        if (!utf8ToUtf16(std::string_view(bytes).substr(start), text, true))
            return false;
    }
    // A zero character would end the text early: such a file is no source.
    return text.find(u'\0') == std::u16string::npos;
}

ImageFile loadReportFile(const std::string& path, bool trusted, RFReportRecord** record,
    std::string* error, RFRowsRefresh refresh)
{
    *record = nullptr;
    const std::u16string name = utf8ToUtf16(path);
    RFRFRFile* coder = nullptr;
    // Opened only to learn whether this is a report file. None leaves the error text alone, as
    // another loader may still take the path.
    if (FAILED(rfrOpenFile(name.c_str(), &coder)))
        return ImageFile::None;
    coder->Release();
    std::u16string why;
    RFReportRecord* report = rfLoadReportFile(name.c_str(), nullptr, trusted, &why);
    if (!report) {
        *error = utf16ToUtf8(why);
        return ImageFile::Failed;
    }
    // The rows come after the set-up, which would otherwise reset them.
    prepareForCommand(report);
    if (rfLoadRowsFromFile(report, name.c_str(), refresh) != RF_FILE_OK) {
        // The caller gets no record on this path, so the report is destroyed here.
        rfDestroyReport(report);
        *error = "the rows of the file do not fit its definition or are damaged";
        return ImageFile::Failed;
    }
    *record = report;
    return ImageFile::Loaded;
}

ImageFile loadReportImage(
    const std::string& path, bool trusted, RFReportRecord** record, std::string* error)
{
    *record = nullptr;
    std::ifstream file(path, std::ios::binary);
    char signature[sizeof RF_IMAGE_SIGNATURE] = {};
    // A missing file or one shorter than the signature also ends as None, so the source reader
    // reports it later.
    if (!file.read(signature, sizeof signature) ||
        std::memcmp(signature, RF_IMAGE_SIGNATURE, sizeof signature) != 0)
        return ImageFile::None;
    // The image reader is given the whole file, signature included.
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

// reportflow library LIBRARY list | get ENTRY -o OUT | put ENTRY FILE | delete ENTRY | compact
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/api/report_libraries.h"
#include "engine/api/report_requests.h"
#include "engine/library/object_library.h"
#include "engine/library/report_entries.h"
#include "host/command/host_report.h"
#include "host/command/verbs.h"
#include "platform/base/ascii_case.h"
#include "platform/base/utf.h"
#include "runtime/memory/mem_context.h"

namespace {

// Maps a library result code to the text printed after the library's name. A code without its own
// text is shown as its number, so it can still be traced.
std::string libraryError(int32_t code)
{
    switch (code) {
    case LIB_FILE_ERROR:
        return "a read or write of the library failed";
    case LIB_BAD_NAME:
        return "the entry name is too long";
    case LIB_SHORT_CHAIN:
    case LIB_DAMAGED:
        return "the library is damaged";
    case LIB_NO_ENTRY:
        return "no such entry";
    case LIB_DISK_FULL:
        return "out of disk space";
    default:
        return "the library refused the request (" + std::to_string(code) + ")";
    }
}

// The library open for the verb, closed with its holder.
class OpenLibrary {
public:
    // The handle is opened inside a memory context owned by this object. A failed open leaves
    // get() null, which each caller tests before using the library.
    OpenLibrary(const std::string& path, int32_t mode) : context_(memContextCreate(0))
    {
        handle_ = libOpen(context_, utf8ToUtf16(path).c_str(), mode, 0, 0);
    }
    ~OpenLibrary()
    {
        // The handle goes first, because it was opened in the context destroyed next.
        close();
        memContextDestroy(context_);
    }
    OpenLibrary(const OpenLibrary&) = delete;
    OpenLibrary& operator=(const OpenLibrary&) = delete;
    LibHandle* get() const { return handle_; }
    // Gives the result of closing and forgets the handle, so a later call, such as the
    // destructor's, does nothing and returns 0.
    int32_t close()
    {
        const int32_t rc = handle_ ? libClose(handle_) : 0;
        handle_ = nullptr;
        return rc;
    }

private:
    MemContext* context_;
    LibHandle* handle_ = nullptr;
};

// Copy of what the listing callback sees of an entry, kept so that entries can be opened for their
// comments after the enumeration has ended.
struct Listed {
    std::u16string name;
    uint32_t time;
    uint32_t length;
    uint16_t commentLength;
};

// Formats seconds since 1970 as UTC, whatever the machine's time zone: 86400 gives "1970-01-02
// 00:00:00".
std::string when(uint32_t time)
{
    const std::time_t t = time;
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// Works in two passes: the callback gathers the entries, then the loop prints a tab-separated line
// for each, opening only those that have a comment.
int list(const std::string& library, std::ostream& out, std::ostream& err)
{
    OpenLibrary lib(library, LIB_READ);
    if (!lib.get()) {
        err << "reportflow: cannot open the library " << library << "\n";
        return 2;
    }
    std::vector<Listed> entries;
    int32_t rc = libListEntries(
        lib.get(),
        [](const LibListItem& item, void* argument) {
            static_cast<std::vector<Listed>*>(argument)->push_back(
                {item.name, item.timeStamp, item.length, item.commentLength});
            return true;
        },
        &entries);
    for (const Listed& entry : entries) {
        // Tested before each entry, so a failed enumeration prints no entry lines, even if some
        // were gathered.
        if (rc != 0)
            break;
        std::string comment;
        if (entry.commentLength > 0) {
            rc = libOpenEntry(lib.get(), entry.name.c_str(), LIB_ENTRY_READ, nullptr);
            comment = "\t" + utf16ToUtf8(std::u16string_view(libEntryComment(lib.get())));
            libCloseEntry(lib.get());
        }
        out << utf16ToUtf8(entry.name) << "\t" << entry.length << "\t" << when(entry.time)
            << comment << "\n";
    }
    if (rc != 0) {
        err << library << ": " << libraryError(rc) << "\n";
        return 1;
    }
    return 0;
}

// Reads the entry named as put stores it: ENTRY, with ".rfo" when it has no
// extension.
int get(const std::string& library, const std::string& entry, const std::string& output,
    std::ostream& err)
{
    OpenLibrary lib(library, LIB_READ);
    if (!lib.get()) {
        err << "reportflow: cannot open the library " << library << "\n";
        return 2;
    }
    const std::u16string name = rfLibReportEntryName(utf8ToUtf16(entry).c_str());
    LibEntryInfo info{};
    int32_t rc = libOpenEntry(lib.get(), name.c_str(), LIB_ENTRY_READ, nullptr);
    if (rc == 0)
        rc = libFindEntry(lib.get(), name.c_str(), &info);
    // Sized from the length the library records for the entry. After an earlier error it stays
    // empty and the loop below is skipped.
    std::string bytes(rc == 0 ? info.length : 0, '\0');
    // Reads at most 1 MiB (1048576 bytes) per call and advances by what was returned. With full
    // reads, an entry of 2500000 bytes takes three: 1048576, 1048576 and 402848.
    for (size_t done = 0; rc == 0 && done < bytes.size();) {
        const int32_t n = libReadEntryData(lib.get(), bytes.data() + done,
            static_cast<int32_t>(std::min<size_t>(bytes.size() - done, 1 << 20)));
        // No data before the recorded length is reached counts as damage; without this a read
        // returning 0 would repeat forever. A negative result is itself the error code.
        if (n <= 0)
            rc = n < 0 ? n : LIB_DAMAGED;
        else
            done += static_cast<size_t>(n);
    }
    if (rc != 0) {
        err << library << "(" << entry << "): " << libraryError(rc) << "\n";
        return 1;
    }
    // Opened only once the whole entry is in memory, so a failed read leaves an existing output
    // file untouched.
    std::ofstream file(output, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        err << "reportflow: cannot write " << output << "\n";
        return 2;
    }
    return 0;
}

// Stores the report in FILE as a report entry: the name gets ".rfo" when it
// has no extension, as the reports a library is asked for do.  A library
// that does not exist yet is made.
int put(const std::string& library, const std::string& entry, const std::string& path, bool trusted,
    std::ostream& out, std::ostream& err)
{
    std::string error;
    int status = 0;
    // The report is loaded before the library is looked at, so an unreadable report does not leave
    // a new, empty library behind.
    RFReportRecord* record = loadReportRecord(path, trusted, &error, &status);
    if (!record) {
        err << (status == 2 ? "reportflow: " : path + ": ") << error << "\n";
        return status;
    }
    const std::u16string wideLibrary = utf8ToUtf16(library);
    if (!std::filesystem::exists(library) && libCreate(wideLibrary.c_str(), nullptr) != 0) {
        rfDestroyReport(record);
        err << "reportflow: cannot make the library " << library << "\n";
        return 2;
    }
    const std::u16string name = rfLibReportEntryName(utf8ToUtf16(entry).c_str());
    const int32_t result = rfSaveLibrary(record, wideLibrary.c_str(), name.c_str());
    rfDestroyReport(record);
    // The result holds two halves: the low 16 bits must be 1 and the high 16 bits, a signed
    // library code, must be 0. For example 0x00000001 passes, while 0xFFFD0001 fails with code -3.
    // When only the low half is wrong, no reason is printed.
    if ((result & 0xFFFF) != 1 || (result >> 16) != 0) {
        err << library << ": the report could not be stored"
            << ((result >> 16) != 0 ? " (" + libraryError(static_cast<int16_t>(result >> 16)) + ")"
                                    : std::string())
            << "\n";
        return 1;
    }
    // The name as the library keeps it.
    out << library << "(" << utf16ToUtf8(vx::asciiLowered(name)) << ")\n";
    return 0;
}

// Serves both delete and compact: an empty entry name selects compaction.
int change(const std::string& library, const std::string& entry, std::ostream& err)
{
    OpenLibrary lib(library, LIB_READ_WRITE);
    if (!lib.get()) {
        err << "reportflow: cannot open the library " << library << "\n";
        return 2;
    }
    // The name is completed the same way as in put and get, so deleting "sales" addresses the
    // entry that put stored for "sales".
    int32_t rc = entry.empty()
        ? libCompact(lib.get())
        : libDeleteEntry(lib.get(), rfLibReportEntryName(utf8ToUtf16(entry).c_str()).c_str());
    // Closed by hand because closing can fail too, and the destructor would drop that result. The
    // first error is the one reported.
    const int32_t closed = lib.close();
    rc = rc != 0 ? rc : closed;
    if (rc != 0) {
        err << library << (entry.empty() ? "" : "(" + entry + ")") << ": " << libraryError(rc)
            << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

// Chooses the action by exact word count and position, counting the verb itself as word 0:
// "library LIB get ENTRY -o OUT" is six words with "-o" at index 4. The count is tested first,
// which keeps the indexing in range, and any other shape prints the usage.
int verbLibrary(const VerbArgs& args, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string>& w = args.words;
    if (w.size() == 3 && w[2] == "list")
        return list(w[1], out, err);
    if (w.size() == 6 && w[2] == "get" && w[4] == "-o")
        return get(w[1], w[3], w[5], err);
    if (w.size() == 5 && w[2] == "put")
        return put(w[1], w[3], w[4], args.trusted, out, err);
    if (w.size() == 4 && w[2] == "delete")
        return change(w[1], w[3], err);
    if (w.size() == 3 && w[2] == "compact")
        return change(w[1], "", err);
    return verbUsage("library", err);
}

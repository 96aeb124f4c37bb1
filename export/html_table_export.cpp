/*
 * Saves a report's rows as an HTML table or page. The markup is generated in memory first, then
 * encoded into a temporary file beside the target, and that file is committed over the target as
 * the last step. A failure on the way leaves a message on the report object and returns -1; the
 * owner types release the buffer and the handle on every return.
 */
#include "export/html_table_export.h"

#include <cstring>
#include <optional>
#include <string>

#include "engine/base/report_record.h"
#include "engine/base/save_as_args.h"
#include "engine/data/table_rows.h"
#include "engine/model/report_object.h"
#include "export/temporary_file.h"
#include "platform/base/utf.h"
#include "platform/kernel/file.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/native_path.h"
#include "runtime/os/text/text_encoding.h"
#include "runtime/strings/str_buf.h"
#include "web/html/html_table_generator.h"

namespace {

constexpr int32_t kFailed = -1;
constexpr const char* kFilePrefix = ".rfhtm";

// Without a report object the message is dropped, and the caller's -1 is the sole sign of failure.
void fail(RFReportRecord* report, const std::u16string& why)
{
    if (report->object)
        report->object->SetExportError(why.c_str());
}

// An encoding without a case of its own gives UTF-16 without the big-endian flag.
uint32_t encodingFlags(int32_t encoding)
{
    switch (encoding) {
    case RF_ENCODING_ANSI:
        return TE_ANSI;
    case RF_ENCODING_UTF8:
        return TE_UTF8;
    case RF_ENCODING_UTF16BE:
        return TE_UTF16 | TE_BIG_ENDIAN;
    default:
        return TE_UTF16;
    }
}

struct BuilderOwner {
    // Zeroed because the destructor frees it even when the generator fails early.
    ShStrBuf builder{};
    ~BuilderOwner() { shStrBufFree(&builder); }
};

// Closes a file handle when the block ends.
class HandleOwner {
public:
    explicit HandleOwner(HANDLE handle) : handle_(handle) { }
    ~HandleOwner() { close(); }
    HandleOwner(const HandleOwner&) = delete;
    HandleOwner& operator=(const HandleOwner&) = delete;
    HANDLE get() const { return handle_; }
    // Closing explicitly lets the caller see a failure that the destructor would discard. The
    // handle is forgotten even if closing fails, so it is not closed twice.
    bool close()
    {
        if (handle_ == INVALID_HANDLE_VALUE)
            return true;
        const bool closed = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

}  // namespace

int32_t rfSaveAsHTMLTable(
    RFReportRecord* report, const WCHAR* path, bool withPage, int32_t encoding)
{
    if (!report || !path)
        return kFailed;
    std::u16string title;
    BuilderOwner body;
    // A zero status with no buffer also counts as failure.
    if (rfGenerateHTMLTable(report, !withPage, !withPage, withPage, title, &body.builder) != 0 ||
        !body.builder.buffer) {
        fail(report, u"the report gave no HTML table");
        return kFailed;
    }
    const std::optional<std::string> target = nativePath(path);
    if (!target) {
        fail(report, u"the HTML file's path cannot be used");
        return kFailed;
    }
    // Using the target's own folder keeps both files on one file system, as replacing by rename
    // requires.
    RFTemporaryFile file(rfFolderOf(*target), kFilePrefix);
    if (!file.made()) {
        fail(report, u"no new file can be made in the folder of " + std::u16string(path));
        return kFailed;
    }
    std::u16string text;
    if (withPage)
        text += u"<HTML>\n<BODY>\n";
    text += title;
    text.append(body.builder.buffer, body.builder.length);
    if (withPage)
        text += u"\n</BODY>\n</HTML>\n";
    {
        // This block ends before the commit, so the handle is closed by then.
        const std::u16string temporary = file.widePath();
        HandleOwner out(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
            FILE_ATTRIBUTE_NORMAL, nullptr));
        uint32_t written = 0;
        // The order of the tests matters: writing needs a valid handle, and closing comes after a
        // complete write. A failed close counts as a failed write, since the system may report a
        // delayed error there.
        if (out.get() == INVALID_HANDLE_VALUE ||
            !osWriteEncodedText(report->context, out.get(), text.c_str(),
                static_cast<int32_t>(text.size()), &written, TE_WRITE_TEXT,
                encodingFlags(encoding)) ||
            !out.close()) {
            fail(report, u"the HTML file could not be written whole");
            return kFailed;
        }
    }
    if (const int failure = file.commitTo(*target)) {
        fail(report,
            u"the HTML file cannot replace " + std::u16string(path) + u": " +
                utf8ToUtf16(std::strerror(failure)));
        return kFailed;
    }
    // A report without rows can thus return 0, which is success and distinct from -1.
    return rfRowCount(report);
}

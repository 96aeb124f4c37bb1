/*
 * Decodes what a report file stores as text and hands rows to the row-data stream functions. The
 * base class does the reading for both generations and asks the virtual Form() which text it
 * faces, so a concrete coder differs only in that answer and in its writers. Name records are
 * decoded here into UTF-16 names with their numbers. A definition source is read whole, turned
 * into UTF-16 and passed to rfrCompile, whose report goes back to the caller.
 */
#include "engine/files/report_file_coder.h"

#include <cstring>
#include <new>
#include <string>

#include "engine/files/report_file_compile.h"
#include "engine/files/storage_wrappers.h"
#include "engine/files/stream_staging.h"
#include "engine/model/report_object.h"
#include "platform/base/utf.h"
#include "platform/nls/code_pages.h"

namespace {

// Name records: a UTF-16 name of 41 characters and the terminator, or 42
// bytes of the ANSI code page, then the 16-bit child number.
constexpr uint32_t kNameRecordSize = 86;
constexpr uint32_t kAnsiNameRecordSize = 44;
// A definition source larger than this is no report's.
constexpr uint64_t kLargestSource = 64u << 20;
// Opening an element for reading: read, exclusive.
constexpr DWORD kReadElement = 0x10;

}  // namespace

int16_t RFRFRFile::ReadRows(
    RFStream* stream, RFReportRecord* report, int32_t buffer, bool rowHeaders)
{
    return rfrReadRowData(stream, report, buffer, Form(), rowHeaders);
}

int16_t RFRFRFile::ReadOriginals(RFStream* stream, RFReportRecord* report, int32_t buffer)
{
    return rfrReadOriginalData(stream, report, buffer, Form());
}

int32_t RFRFRFile::ReadNameRecords(RFStream* stream, std::vector<RFChildName>& names)
{
    names.clear();
    STATSTG stat{};
    if (!stream || FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return 0;
    RFStagedStream in(stream, false);
    uint8_t head[4];
    if (!in.read(head, 4))
        return 0;
    // The count is little-endian whatever the host: bytes 03 00 00 00 give 3. The last byte is
    // widened before its shift so that it cannot run into an int's sign bit.
    const uint32_t count =
        head[0] | head[1] << 8 | head[2] << 16 | static_cast<uint32_t>(head[3]) << 24;
    const uint32_t size = Form() == RFTextForm::Ansi ? kAnsiNameRecordSize : kNameRecordSize;
    // The stream's size bounds the count before a record is read. A Unicode stream of 176 bytes
    // has room for (176 - 4) / 86 = 2 records, so a count of 3 is refused. The subtraction cannot
    // wrap, since four bytes were just read.
    if (count == 0 || count > (stat.cbSize.QuadPart - 4) / size)
        return 0;
    uint8_t record[kNameRecordSize];
    for (uint32_t i = 0; i < count; ++i) {
        if (!in.read(record, size)) {
            names.clear();
            return 0;
        }
        RFChildName name;
        const uint32_t nameBytes = size - 2;
        if (Form() == RFTextForm::Ansi) {
            const auto* text = reinterpret_cast<const char*>(record);
            // A name that fills its 42 bytes has no terminator, so the search stops at the field's
            // end.
            const int chars = static_cast<int>(strnlen(text, nameBytes));
            // One UTF-16 unit per byte is room enough; a double-byte code page yields fewer, and
            // the second resize cuts the name to the count returned.
            name.name.resize(static_cast<size_t>(chars));
            if (chars)
                name.name.resize(static_cast<size_t>(
                    MultiByteToWideChar(CP_ACP, 0, text, chars, name.name.data(), chars)));
        } else {
            for (uint32_t b = 0; b + 1 < nameBytes; b += 2) {
                const auto c = static_cast<char16_t>(record[b] | record[b + 1] << 8);
                if (!c)
                    break;
                name.name.push_back(c);
            }
        }
        // The number is signed: bytes FF FF give -1.
        name.number = static_cast<int16_t>(record[nameBytes] | record[nameBytes + 1] << 8);
        names.push_back(std::move(name));
    }
    return 1;
}

RFReportRecord* RFRFRFile::ReadSource(
    RFStorage* storage, void* host, bool trusted, int32_t child, std::u16string* error)
{
    if (!storage)
        return nullptr;
    std::u16string name = u"source";
    if (child != -1)
        name += u"_" + utf8ToUtf16(std::to_string(child));
    RFStream* stream = nullptr;
    if (FAILED(storage->OpenStream(name.c_str(), nullptr, kReadElement, 0, &stream)))
        return nullptr;
    STATSTG stat{};
    std::vector<uint8_t> bytes;
    // The size is checked before memory is taken for it, which also keeps the later casts to
    // 32-bit lengths exact.
    bool read =
        SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart <= kLargestSource;
    if (read) {
        bytes.resize(static_cast<size_t>(stat.cbSize.QuadPart));
        RFStagedStream in(stream, false);
        // An empty stream counts as read and reaches the compiler as empty text.
        read = bytes.empty() || in.read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    stream->Release();
    if (!read)
        return nullptr;
    std::u16string text;
    if (Form() == RFTextForm::Ansi) {
        text.resize(bytes.size());
        if (!bytes.empty())
            text.resize(static_cast<size_t>(
                MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes.data()),
                    static_cast<int>(bytes.size()), text.data(), static_cast<int>(text.size()))));
    } else {
        // The text ends after its last whole character.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
    }
    WCHAR message[256] = {};
    RFReportRecord* report = rfrCompile(text.c_str(), message, host, trusted);
    // The error text is set only when the compile fails; a stream that is absent or unreadable
    // returns null and leaves it as it was.
    if (!report && error)
        *error = message;
    return report;
}

int16_t RFUnicodeRFRFile::WriteRows(
    RFStream* stream, RFReportRecord* report, int32_t buffer, bool rowHeaders)
{
    // No form is passed on, because the row writer knows only the UTF-16 layout.
    return rfrWriteRowData(stream, report, buffer, rowHeaders);
}

int16_t RFUnicodeRFRFile::WriteOriginals(RFStream* stream, RFReportRecord* report, int32_t buffer)
{
    return rfrWriteOriginalData(stream, report, buffer);
}

RFRFRFile* rfrNewUnicodeFile() { return new (std::nothrow) RFUnicodeRFRFile; }

/*
 * Stores the definitions of nested child reports and reads the rows of a single child back.
 * Writing goes child by child: the source text is compiled afresh, text and image go out as two
 * numbered streams, and a name record joins a lookup that is written after the last child. Reading
 * relies on the file context kept for the root report: it opens one named stream in that context's
 * nested storage and lets the context's coder fill the child.
 */
#include "engine/files/nested_file_parts.h"

#include <cstring>

#include "engine/base/report_record.h"
#include "engine/files/report_file.h"
#include "engine/files/report_file_compile.h"
#include "engine/files/report_file_context.h"
#include "engine/files/storage_wrappers.h"
#include "engine/files/stream_staging.h"
#include "engine/image/report_image.h"
#include "engine/model/report_object.h"
#include "platform/base/utf.h"
#include "runtime/memory/mem_context.h"

namespace {

// A name record: the name in UTF-16, NUL-padded to 42 characters, then the
// child's 16-bit number.
constexpr size_t kNameCharacters = 42;
constexpr size_t kNameRecordBytes = 2 * kNameCharacters + 2;

bool writeBytes(RFStorage* storage, const std::u16string& name, const std::vector<uint8_t>& bytes)
{
    RFStream* stream = nullptr;
    if (FAILED(storage->CreateStream(name.c_str(), RF_CREATE_ELEMENT, 0, 0, &stream)))
        return false;
    RFStagedStream out(stream, true);
    // The flush counts toward success as much as the write does, and the stream is released on
    // either outcome.
    const bool ok = out.write(bytes.data(), static_cast<uint32_t>(bytes.size())) && out.flush();
    stream->Release();
    return ok;
}

void appendUnit(std::vector<uint8_t>& bytes, uint16_t unit)
{
    // The low byte goes first whatever the machine's own order: 0x0102 is stored as 02 01.
    bytes.push_back(static_cast<uint8_t>(unit));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
}

std::u16string numbered(const char16_t* stem, size_t number)
{
    return stem + utf8ToUtf16(std::to_string(number));
}

// The child's source and a fresh compile's image, as a save writes its
// report's own.
bool writeDefinition(RFStorage* children, RFReportRecord* child, size_t number)
{
    WCHAR* source = child->object ? child->object->DescribeText(u"reportflow.syntax") : nullptr;
    // Copied before the block goes back to the child's context. A child without an object, or
    // without a description, ends up with an empty text and fails below.
    const std::u16string text = source ? source : u"";
    memFree(child->context, source);
    if (text.empty())
        return false;
    WCHAR message[256] = {};
    RFReportRecord* fresh = rfrCompile(text.c_str(), message, child->host, child->trusted != 0);
    if (!fresh)
        return false;
    std::vector<uint8_t> image;
    std::string why;
    const bool imaged = rfWriteReportImage(fresh, StoredOrder::Little, &image, &why);
    // The image is already in its own bytes, so the compiled report can go before the outcome is
    // looked at, and no path leaks it.
    rfDestroyReport(fresh);
    std::vector<uint8_t> sourceBytes;
    sourceBytes.reserve(2 * text.size());
    for (char16_t c : text)
        appendUnit(sourceBytes, c);
    // Nothing is written unless the image was made; if the second stream fails, the source stream
    // stays behind.
    return imaged && writeBytes(children, numbered(u"source_", number), sourceBytes) &&
        writeBytes(children, numbered(u"object_", number), image);
}

}  // namespace

RFNestedFileParts& rfrNestedFileParts()
{
    // One table for the whole process, made on the first call; its hooks are null until someone
    // sets them through this reference.
    static RFNestedFileParts parts;
    return parts;
}

bool rfrWriteChildDefinitions(RFStorage* children, const std::vector<RFNestedDefinition>& list)
{
    std::vector<uint8_t> lookup;
    const auto count = static_cast<uint32_t>(list.size());
    for (int shift = 0; shift < 32; shift += 8)
        lookup.push_back(static_cast<uint8_t>(count >> shift));
    for (size_t i = 0; i < list.size(); ++i) {
        const size_t number = i + 1;
        if (!writeDefinition(children, list[i].child, number))
            return false;
        // Cut to 41 characters so that at least one NUL always ends the name; "ab" is stored as
        // two characters and 40 NULs.
        std::u16string name = list[i].name.substr(0, kNameCharacters - 1);
        name.resize(kNameCharacters, u'\0');
        for (char16_t c : name)
            appendUnit(lookup, c);
        appendUnit(lookup, static_cast<uint16_t>(number));
    }
    static_assert(kNameRecordBytes == 86, "a name record is 86 bytes");
    // Written last, so a child that fails leaves the storage without a lookup.
    return writeBytes(children, u"rflookup", lookup);
}

std::u16string rfrNestedStreamName(int32_t rowKey, int16_t bandCode,
    const std::u16string& controlPath, const std::u16string& rowPath)
{
    // Row 3, band code 7, control path "a" and row path "2" give "datanest_3_7_a_2"; an empty row
    // path leaves out the last underscore as well.
    std::u16string name = u"datanest_" + utf8ToUtf16(std::to_string(rowKey)) + u"_" +
        utf8ToUtf16(std::to_string(bandCode)) + u"_" + controlPath;
    if (!rowPath.empty())
        name += u"_" + rowPath;
    return name;
}

int16_t rfrLoadNestedRows(RFReportRecord* root, RFReportRecord* child, const std::u16string& name)
{
    RFReportFileContext* context = rfReportFileContext(root, false);
    if (!context || !context->coder || !context->nestedStorage || !child)
        return RF_FILE_MISSING;
    RFStorage* nested = nullptr;
    if (FAILED(rfCreateWinStorage(context->nestedStorage, 0, &nested)))
        return RF_FILE_ELEMENT;
    RFStream* stream = nullptr;
    if (FAILED(nested->OpenStream(name.c_str(), nullptr, RF_OPEN_ELEMENT, 0, &stream))) {
        // The full name is tried first, and the shortened form only when that does not open.
        const std::u16string shorter = rfrShortStreamName(name.c_str());
        if (FAILED(nested->OpenStream(shorter.c_str(), nullptr, RF_OPEN_ELEMENT, 0, &stream)))
            stream = nullptr;
    }
    // Stands when neither name opened, so that case still reaches the release of the storage
    // wrapper below.
    int16_t result = RF_FILE_ELEMENT;
    if (stream) {
        result = context->coder->ReadRows(stream, child, 0, false);
        stream->Release();
    }
    rfReleaseWrapper(nested);
    return result;
}

/*
 * Reads and writes whole reports, definition and rows, as named elements of a structured storage.
 * A load first picks a coder from the head of an element, then builds the report from its compiled
 * image or, failing that, from its source, and attaches a file context that takes the coder and
 * the storages to be kept. Rows are loaded by a separate call on a report that already has its
 * table, and child definitions on demand through the same context. A save compiles the report's
 * current text afresh, writes the definition elements, the row streams and child definitions, and
 * last puts the kept storages back. The caller commits a save's root, while writing one named row
 * stream commits its own file.
 */
#include "engine/files/report_file.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "engine/base/image_format.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_set_lists.h"
#include "engine/files/nested_file_parts.h"
#include "engine/files/portable_storage.h"
#include "engine/files/report_file_compile.h"
#include "engine/files/report_file_context.h"
#include "engine/files/storage_wrappers.h"
#include "engine/files/stream_staging.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/grouping/group_breaks.h"
#include "engine/image/report_image.h"
#include "engine/layout/report_layout.h"
#include "engine/model/report_object.h"
#include "platform/base/utf.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "runtime/memory/mem_context.h"

namespace {

// An element larger than this is no report file's (the row streams of a
// million rows stay far below).
constexpr uint64_t kLargestElement = 1u << 30;

// Ties a buffer number to its element names. The loops over originals index kBuffers by buffer
// number, so the entry at index i must be the one for buffer number i, whatever order the table is
// read in.
struct BufferStreams {
    int32_t buffer;
    const char16_t* rows;
    const char16_t* originals;
    // A storage, unlike the two streams above. A save creates it beside the buffer's rows; the row
    // load opens only the primary one.
    const char16_t* nested;
};
// In the order the rows are read and written.
constexpr BufferStreams kBuffers[] = {
    {RF_BUFFER_PRIMARY, u"data", u"original_data", u"neststg"},
    {RF_BUFFER_DELETE, u"data_deleted", u"original_data_deleted", u"nestdata_deleted"},
    {RF_BUFFER_FILTER, u"data_filtered", u"original_data_filtered", u"nestdata_filtered"},
};

// The whole content of an element, or false when it is missing, too large
// or cannot be read.
bool readElement(RFStorage* storage, const WCHAR* name, std::vector<uint8_t>& bytes)
{
    // A null storage counts as a missing element, so callers can pass on the result of a failed
    // open unchecked.
    RFStream* stream = nullptr;
    if (!storage || FAILED(storage->OpenStream(name, nullptr, RF_OPEN_ELEMENT, 0, &stream)))
        return false;
    STATSTG stat{};
    // STATFLAG_NONAME keeps Stat from allocating a name that would have to be freed. The size is
    // checked before the resize, so a damaged size cannot ask for a huge block, and the limit of
    // 2^30 also keeps the 32-bit cast below exact.
    bool ok =
        SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart <= kLargestElement;
    if (ok) {
        bytes.resize(static_cast<size_t>(stat.cbSize.QuadPart));
        RFStagedStream in(stream, false);
        // An empty element is a success with no bytes; callers that need a header must check the
        // size themselves.
        ok = bytes.empty() || in.read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    stream->Release();
    return ok;
}

// The first bytes of an element (fewer when it is shorter); false when it
// does not open.
bool readHead(RFStorage* storage, const WCHAR* name, uint8_t* head, uint32_t size, uint32_t* got)
{
    // A read error after the open still answers true with the bytes got so far, so callers judge
    // the head by *got and not by the result alone.
    RFStream* stream = nullptr;
    if (!storage || FAILED(storage->OpenStream(name, nullptr, RF_OPEN_ELEMENT, 0, &stream)))
        return false;
    ULONG read = 0;
    *got = 0;
    // Bytes past the end of a short element read as zero, so a version taken from them is defined.
    std::memset(head, 0, size);
    // A stream may deliver less than was asked for, so the read repeats until the head is full, or
    // until it fails or yields nothing at the end.
    while (*got < size && SUCCEEDED(stream->Read(head + *got, size - *got, &read)) && read > 0)
        *got += read;
    stream->Release();
    return true;
}

bool writeElement(RFStorage* storage, const WCHAR* name, const void* data, uint32_t size)
{
    // The create mode replaces an element of the same name, so writing twice leaves the later
    // content.
    RFStream* stream = nullptr;
    if (FAILED(storage->CreateStream(name, RF_CREATE_ELEMENT, 0, 0, &stream)))
        return false;
    RFStagedStream out(stream, true);
    // The flush result counts as well: staged bytes may reach the stream only there, and it has to
    // happen before the stream is released.
    const bool ok = out.write(data, size) && out.flush();
    stream->Release();
    return ok;
}

// Null stands for a null storage as well as for an element that does not open. The caller releases
// the stream.
RFStream* openStream(RFStorage* storage, const WCHAR* name)
{
    RFStream* stream = nullptr;
    if (storage && SUCCEEDED(storage->OpenStream(name, nullptr, RF_OPEN_ELEMENT, 0, &stream)))
        return stream;
    return nullptr;
}

// The same contract as openStream, for a sub-storage.
RFStorage* openStorage(RFStorage* storage, const WCHAR* name)
{
    RFStorage* found = nullptr;
    if (storage &&
        SUCCEEDED(storage->OpenStorage(name, nullptr, RF_OPEN_ELEMENT, nullptr, 0, &found)))
        return found;
    return nullptr;
}

// Null when memory runs out, which the choosers turn into E_OUTOFMEMORY.
RFRFRFile* newCoder(bool unicode)
{
    if (unicode)
        return rfrNewUnicodeFile();
    return new (std::nothrow) RFAnsiRFRFile;
}

// Used both before a load, to make room, and after a failed one, so that no half-read set of rows
// remains.
void clearRows(RFReportRecord* report)
{
    for (const BufferStreams& b : kBuffers)
        rfrDropRows(report, b.buffer, 0);
}

// The storages this system keeps but does not read yet are copied from the
// file into the context's memory tree.
void keepStorages(RFStorage* root, RFReportFileContext* context)
{
    for (const char16_t* name : RF_KEPT_STORAGES) {
        RFStorage* found = openStorage(root, name);
        if (!found)
            continue;
        // The memory tree is made only when the first storage is found. A context whose file had
        // none keeps a null tree, which restoreStorages takes as nothing to do.
        if (!context->kept)
            rfPortableCreateMemory(nullptr, 0, 0, &context->kept);
        IStorage* copy = nullptr;
        if (context->kept &&
            SUCCEEDED(context->kept->CreateStorage(name, RF_CREATE_ELEMENT, 0, 0, &copy))) {
            // With no exclusions CopyTo takes the whole subtree, so the copy no longer depends on
            // the file once the root is released.
            found->Interface()->CopyTo(0, nullptr, nullptr, copy);
            copy->Release();
        }
        found->Release();
    }
}

// Puts the kept storages back into a root being written, in place of the
// empty ones the save made.
// Storages written anew (the nested children's, when the report has
// children) are not replaced by their kept copies.
bool restoreStorages(
    RFStorage* root, const RFReportFileContext* context, bool nestedWritten = false)
{
    // A report that was not loaded from a file has nothing kept, and its save stands as written.
    if (!context || !context->kept)
        return true;
    for (const char16_t* name : RF_KEPT_STORAGES) {
        if (nestedWritten &&
            (std::u16string_view(name) == u"neststg" || std::u16string_view(name) == u"rfstg"))
            continue;
        // A storage the source file did not have is skipped, and what the save wrote under that
        // name stays.
        IStorage* kept = nullptr;
        if (FAILED(context->kept->OpenStorage(name, nullptr, RF_OPEN_ELEMENT, nullptr, 0, &kept)))
            continue;
        RFStorage* target = nullptr;
        // The create mode discards the storage of this name that the save made, so kept content is
        // not merged with new content.
        HRESULT hr = root->CreateStorage(name, RF_CREATE_ELEMENT, 0, 0, &target);
        if (SUCCEEDED(hr)) {
            hr = kept->CopyTo(0, nullptr, nullptr, target->Interface());
            target->Release();
        }
        kept->Release();
        if (FAILED(hr))
            return false;
    }
    return true;
}

// The image of "object" (or of another element), or null when it is none
// this system reads.
RFReportRecord* readImage(RFStorage* storage, void* host, bool trusted, std::u16string* error,
    const WCHAR* element = u"object")
{
    // An element that is missing, short, of another signature or too old gives null without
    // touching the error text. The text is set only when the image reader itself refuses the
    // bytes.
    std::vector<uint8_t> image;
    if (!readElement(storage, element, image) || image.size() < RF_IMAGE_HEADER_SIZE ||
        std::memcmp(image.data(), RF_IMAGE_SIGNATURE, 3) != 0 ||
        rfrHeaderVersion(image.data()) < static_cast<int32_t>(RF_IMAGE_VERSION_NUMBER))
        return nullptr;
    std::string why;
    RFReportRecord* report = rfReadReportImage(image.data(), image.size(), host, trusted, &why);
    if (!report && error)
        *error = utf8ToUtf16(why);
    return report;
}

// Aggregates and groups are brought up to date before the layout, which is made for the new rows.
// The window is tested with IsWindow because the handle in the record may outlive its window.
void refreshAfterRows(RFReportRecord* report)
{
    rfAggrRefreshAll(report);
    if (report->groups)
        rfGroupsRebuild(report);
    // A report that a window shows is laid out for its new rows, with its
    // scroll bars, and drawn again.
    const HWND window = report->window && IsWindow(report->window) ? report->window : nullptr;
    if (!window)
        return;
    rfRelayoutReport(report);
    if (RFViewService* view = report->object ? report->object->ViewService() : nullptr)
        view->LayoutScrollBars(0);
    rfInvalidateReport(report, nullptr, TRUE);
}

}  // namespace

HRESULT rfrChooseCoder(RFStorage* storage, RFRFRFile** coder)
{
    if (!coder)
        return E_FAIL;
    *coder = nullptr;
    if (!storage)
        return E_FAIL;
    // This buffer also takes the image header in the second branch, so RF_FILE_INFO_SIZE must not
    // be smaller than RF_IMAGE_HEADER_SIZE.
    uint8_t head[RF_FILE_INFO_SIZE];
    uint32_t got = 0;
    if (readHead(storage, u"FSInfo", head, sizeof head, &got)) {
        // The version is little-endian at bytes 2 and 3: 6E 00 gives 110, which is at least 100
        // and selects the Unicode coder. An "FSInfo" shorter than 4 bytes holds no full version
        // and selects the ANSI one.
        const auto version = static_cast<int16_t>(head[2] | head[3] << 8);
        *coder = newCoder(got >= 4 && version >= 100);
    } else if (readHead(storage, u"object", head, RF_IMAGE_HEADER_SIZE, &got)) {
        *coder = newCoder(got == RF_IMAGE_HEADER_SIZE && rfrHeaderVersion(head) >= 1000);
    } else {
        // Neither element opens, so this is no report file. An "FSInfo" that opens decides alone,
        // and "object" is not consulted then.
        return E_FAIL;
    }
    return *coder ? S_OK : E_OUTOFMEMORY;
}

HRESULT rfrOpenFile(const WCHAR* path, RFRFRFile** coder)
{
    // Cleared before any check, so the caller finds null after every failure.
    if (coder)
        *coder = nullptr;
    RFStorage* root = nullptr;
    if (!path || !coder || FAILED(rfOpenWinStorage(path, nullptr, RF_OPEN_FILE, nullptr, 0, &root)))
        return E_FAIL;
    HRESULT hr = rfrChooseCoder(root, coder);
    // The coder is chosen from bytes already read and does not need this root; a later load opens
    // the file again.
    root->Release();
    return hr;
}

std::u16string rfrShortStreamName(const WCHAR* name)
{
    std::u16string shorter(name ? name : u"");
    // The index runs from the last character down to 8, so the first eight characters stay and an
    // erase shifts only characters already visited. For example "my_sales_q1_row" loses the
    // underscores at 11 and 8 but keeps the one at 2, giving "my_salesq1row". Names of eight
    // characters or fewer come back unchanged.
    for (size_t i = shorter.size(); i-- > 8;)
        if (shorter[i] == u'_')
            shorter.erase(i, 1);
    return shorter;
}

HRESULT rfrChooseCoderForStream(RFStorage* storage, const WCHAR* stream, RFRFRFile** coder)
{
    if (!coder)
        return E_FAIL;
    *coder = nullptr;
    uint8_t head[RF_ROW_DATA_HEADER_SIZE];
    uint32_t got = 0;
    // The full name is tried first; the shortened one only when that does not open.
    if (!stream ||
        (!readHead(storage, stream, head, sizeof head, &got) &&
            !readHead(storage, rfrShortStreamName(stream).c_str(), head, sizeof head, &got)))
        return E_FAIL;
    // Only a complete header with a version from 1 to 99 selects the ANSI coder: 50 does, 110 does
    // not. A short header selects the Unicode coder here, the opposite of what rfrChooseCoder does
    // with a short "FSInfo".
    const int32_t version = rfrHeaderVersion(head);
    *coder = newCoder(!(got == sizeof head && version >= 1 && version <= 99));
    return *coder ? S_OK : E_OUTOFMEMORY;
}

HRESULT rfrOpenForStream(const WCHAR* path, const WCHAR* stream, RFRFRFile** coder)
{
    if (coder)
        *coder = nullptr;
    RFStorage* root = nullptr;
    if (!path || !coder || FAILED(rfOpenWinStorage(path, nullptr, RF_OPEN_FILE, nullptr, 0, &root)))
        return E_FAIL;
    HRESULT hr = rfrChooseCoderForStream(root, stream, coder);
    root->Release();
    return hr;
}

RFReportRecord* rfrLoadFileBlob(
    RFRFRFile* coder, RFStorage* root, void* host, bool trusted, std::u16string* error)
{
    if (!coder || !root)
        return nullptr;
    // A report file always holds its compiled definition; the source alone
    // is no report file.
    RFStream* object = openStream(root, u"object");
    // Opened only to prove that it exists. An "object" that is present but unreadable still lets
    // the load fall back to the source below.
    if (!object) {
        if (error)
            *error = u"the file holds no compiled definition (\"object\")";
        return nullptr;
    }
    object->Release();
    std::u16string why;
    RFReportRecord* report = readImage(root, host, trusted, &why);
    // The number -1 asks for the root's own source; rfrLoadChildDefinition passes a child's number
    // in its place.
    if (!report)
        report = coder->ReadSource(root, host, trusted, -1, &why);
    if (!report) {
        if (error)
            *error = why.empty() ? u"the file holds no report definition" : why;
        return nullptr;
    }
    // The context belongs to the report, so when it cannot be made the report is destroyed and the
    // coder is still the caller's.
    RFReportFileContext* context = rfReportFileContext(report, true);
    if (!context) {
        rfDestroyReport(report);
        return nullptr;
    }
    STATSTG stat{};
    if (SUCCEEDED(root->Stat(&stat, STATFLAG_DEFAULT))) {
        // A root that lies on a byte array has no file to open again, so its path stays empty.
        if (stat.type != STGTY_LOCKBYTES && stat.pwcsName)
            context->path = stat.pwcsName;
        // STATFLAG_DEFAULT makes Stat allocate the name, which the caller of Stat has to free.
        CoTaskMemFree(stat.pwcsName);
    }
    // The coder changes hands here. Every failure return lies above this line, so a null result
    // means the caller still owns it.
    context->coder = coder;
    if (RFStorage* children = openStorage(root, u"rfstg")) {
        if (RFStream* lookup = openStream(children, u"rflookup")) {
            // Stays false when the list is absent or unreadable; rfrLoadChildDefinition then tries
            // to read it again.
            context->namesRead = coder->ReadNameRecords(lookup, context->childNames) == 1;
            lookup->Release();
        }
        children->Release();
    }
    keepStorages(root, context);
    return report;
}

RFReportRecord* rfrLoadFile(
    RFRFRFile* coder, const WCHAR* path, void* host, bool trusted, std::u16string* error)
{
    RFStorage* root = nullptr;
    if (!coder || !path ||
        FAILED(rfOpenWinStorage(path, nullptr, RF_OPEN_FILE, nullptr, 0, &root))) {
        if (error)
            *error = u"the file cannot be opened as a report file";
        return nullptr;
    }
    RFReportRecord* report = rfrLoadFileBlob(coder, root, host, trusted, error);
    // The report does not need the root any more: the kept storages were copied, and a child is
    // fetched through the stored path.
    root->Release();
    return report;
}

RFReportRecord* rfrLoadChildDefinition(RFRFRFile* coder, RFReportRecord* parent, const WCHAR* name)
{
    RFReportFileContext* context = rfReportFileContext(parent, false);
    if (!coder || !name || !context)
        return nullptr;
    // Yields the first record whose name matches exactly, case included. The pointer goes into
    // childNames, so it must be taken again after the names are read.
    auto known = [&]() -> const RFChildName* {
        for (const RFChildName& child : context->childNames)
            if (child.name == name)
                return &child;
        return nullptr;
    };
    // With the list already read, an unknown name is answered without opening anything.
    if (context->namesRead && !known())
        return nullptr;
    // The root in use, else the memory image the report came from, else the
    // file opened again by its path; only the last is released here.
    RFStorage* root = context->rootStorage;
    RFStorage* opened = nullptr;
    bool reopened = false;
    if (!root && context->memoryStorage &&
        SUCCEEDED(rfCreateWinStorage(context->memoryStorage, 0, &opened)))
        root = opened;
    // Gives up the memory image, if one was opened, before trying the path. Without a path, or
    // when the open fails, root stays null and the call ends with a null child.
    auto reopen = [&] {
        rfReleaseWrapper(opened);
        root = nullptr;
        reopened = true;
        if (!context->path.empty() &&
            SUCCEEDED(rfOpenWinStorage(
                context->path.c_str(), nullptr, RF_OPEN_FILE, nullptr, 0, &opened)))
            root = opened;
    };
    if (!root)
        reopen();
    // The context's child storage is only borrowed; openedChildren holds one opened here, so that
    // just that one is released at the end.
    RFStorage* children = context->childStorage;
    RFStorage* openedChildren = nullptr;
    // A root without "rfstg" gets one more try through the file's path. The reopened flag prevents
    // a second opening when the path was already the source.
    if (!children && root && !(children = openedChildren = openStorage(root, u"rfstg")) &&
        !reopened) {
        reopen();
        children = openedChildren = openStorage(root, u"rfstg");
    }
    RFReportRecord* child = nullptr;
    // Names missed at load time are read now and stay in the context for later calls.
    if (children && !context->namesRead) {
        if (RFStream* lookup = openStream(children, u"rflookup")) {
            context->namesRead = coder->ReadNameRecords(lookup, context->childNames) == 1;
            lookup->Release();
        }
    }
    if (const RFChildName* found = children ? known() : nullptr) {
        // A child with number 3 is looked up as "object_3"; if that image cannot be used, the
        // coder compiles the source of the same number.
        const std::u16string object = u"object_" + utf8ToUtf16(std::to_string(found->number));
        const bool trusted = parent->trusted != 0;
        child = readImage(children, parent->host, trusted, nullptr, object.c_str());
        if (!child)
            child = coder->ReadSource(children, parent->host, trusted, found->number, nullptr);
    }
    // The child storage lies inside the opened root, so it is released first.
    rfReleaseWrapper(openedChildren);
    rfReleaseWrapper(opened);
    return child;
}

int16_t rfrLoadRowsFromStorage(RFRFRFile* coder, RFStorage* root, RFReportRecord* report,
    bool rowHeaders, RFRowsRefresh refresh)
{
    if (!coder || !root || !report || !report->table)
        return RF_FILE_MISSING;
    // Opened before anything is dropped: a storage without "data" leaves the rows the report
    // already has.
    RFStream* data = openStream(root, u"data");
    if (!data)
        return RF_FILE_ELEMENT;
    clearRows(report);
    // The lists are optional and are loaded before the rows. The map that comes back is not used
    // here and is returned to the report's context.
    if (RFStream* lists = openStream(root, u"RSM")) {
        int32_t* map = nullptr;
        loadRowSetLists(
            report, lists->Interface(), &map, RF_ROWSETS_FROM_STREAM, RF_ROWSETS_MOST, 0);
        memFree(report->context, map);
        lists->Release();
    }
    int16_t result = coder->ReadRows(data, report, RF_BUFFER_PRIMARY, rowHeaders);
    data->Release();
    // Starts at 1 because the primary rows are read above. The other two streams may be absent,
    // since a save omits them for empty buffers, and the first failure ends the loop.
    for (size_t i = 1; i < std::size(kBuffers) && result == RF_FILE_OK; ++i) {
        if (RFStream* rows = openStream(root, kBuffers[i].rows)) {
            result = coder->ReadRows(rows, report, kBuffers[i].buffer, rowHeaders);
            rows->Release();
        }
    }
    // Originals: primary, filter, delete.
    for (int32_t b : {RF_BUFFER_PRIMARY, RF_BUFFER_FILTER, RF_BUFFER_DELETE}) {
        if (result != RF_FILE_OK)
            break;
        // Originals come after the rows of all buffers have been read; a missing stream is no
        // error.
        if (RFStream* originals = openStream(root, kBuffers[b].originals)) {
            result = coder->ReadOriginals(originals, report, b);
            originals->Release();
        }
    }
    // One bad stream empties all three buffers, so the report is not left with rows from only part
    // of the file.
    if (result != RF_FILE_OK) {
        clearRows(report);
        return result;
    }
    // The nested rows stay readable while the report lives.
    if (RFReportFileContext* context = rfReportFileContext(report, false)) {
        if (RFStorage* nested = openStorage(root, u"neststg")) {
            if (context->nestedStorage)
                context->nestedStorage->Release();
            context->nestedStorage = nested->Interface();
            // The context takes its own reference before the wrapper is released, so the storage
            // outlives both the wrapper and the root. Any storage from an earlier load was
            // released just above.
            context->nestedStorage->AddRef();
            nested->Release();
        }
    }
    // The rows of a crosstab's file are its source rows: the crosstab
    // computes its grid from them.
    if (report->object)
        report->object->CrosstabCalcData(report->table);
    // Comes last, because aggregates, groups and layout depend on the rows and on the crosstab's
    // computed grid.
    if (refresh == RFRowsRefresh::Now)
        refreshAfterRows(report);
    return RF_FILE_OK;
}

int16_t rfrReadNamedRows(
    RFRFRFile* coder, RFReportRecord* report, const WCHAR* path, const WCHAR* stream)
{
    if (!path || !stream || !coder || !report)
        return RF_FILE_MISSING;
    RFStorage* root = nullptr;
    if (FAILED(rfOpenWinStorage(path, nullptr, RF_OPEN_FILE, nullptr, 0, &root)))
        return RF_FILE_ELEMENT;
    RFStream* rows = openStream(root, stream);
    // Falls back to the shortened name, as the choice of the coder does, so both find the same
    // stream.
    if (!rows)
        rows = openStream(root, rfrShortStreamName(stream).c_str());
    int16_t result = RF_FILE_ELEMENT;
    if (rows) {
        // Goes straight to the coder: nothing is cleared before and nothing refreshed after, so
        // the caller has to see to both.
        result = coder->ReadRows(rows, report, RF_BUFFER_PRIMARY, false);
        rows->Release();
    }
    root->Release();
    return result;
}

int16_t rfrWriteNamedRows(
    RFRFRFile* coder, const WCHAR* path, RFReportRecord* report, const WCHAR* stream)
{
    if (!path || !stream || !coder || !report)
        return RF_FILE_MISSING;
    // Transacted, so that a compound file is not written back on release
    // when the stream could not be written whole.
    RFStorage* root = nullptr;
    if (FAILED(rfOpenWinStorage(path, nullptr, RF_OPEN_WRITE | STGM_TRANSACTED, nullptr, 0, &root)))
        return RF_FILE_ELEMENT;
    RFStream* rows = nullptr;
    int16_t result = RF_FILE_ELEMENT;
    // A stream of this name already in the file is replaced.
    if (SUCCEEDED(root->CreateStream(stream, RF_CREATE_ELEMENT, 0, 0, &rows))) {
        result = coder->WriteRows(rows, report, RF_BUFFER_PRIMARY, false);
        // Released before the commit, so that the stream is closed when the file is written.
        rows->Release();
        // The file is written again only with the whole stream in it.
        if (result == RF_FILE_OK && FAILED(root->Commit(STGC_DEFAULT)))
            result = RF_FILE_ELEMENT;
    }
    // Without a commit, releasing the transacted root discards the new stream and the file keeps
    // its former content.
    root->Release();
    return result;
}

int16_t rfrWriteDataStreams(
    RFRFRFile* coder, RFStorage* root, RFReportRecord* report, bool rowHeaders)
{
    if (!coder || !root || !report || !report->table)
        return RF_FILE_MISSING;
    for (const BufferStreams& b : kBuffers) {
        RFDataBuffer* buffer = tblBufferByNumber(report->table, b.buffer);
        // The primary stream is written even with no rows, because a load refuses a storage
        // without "data". The other buffers are left out when empty, which a load reads as no
        // rows.
        if (b.buffer != RF_BUFFER_PRIMARY && (!buffer || buffer->Count() == 0))
            continue;
        RFStream* rows = nullptr;
        RFStorage* nested = nullptr;
        if (FAILED(root->CreateStream(b.rows, RF_CREATE_ELEMENT, 0, 0, &rows)))
            return RF_FILE_ELEMENT;
        int16_t result = coder->WriteRows(rows, report, b.buffer, rowHeaders);
        rows->Release();
        if (result != RF_FILE_OK ||
            FAILED(root->CreateStorage(b.nested, RF_CREATE_ELEMENT, 0, 0, &nested)))
            return RF_FILE_ELEMENT;
        // The children of the primary rows, one stream per row's child.
        const RFNestedFileParts& parts = rfrNestedFileParts();
        // The hook may be unset; the nested storage then stays empty. Those of the deleted and
        // filtered rows are only created here, and restoreStorages may replace them with kept
        // content.
        if (b.buffer == RF_BUFFER_PRIMARY && parts.writeRows)
            result = parts.writeRows(coder, nested, report);
        nested->Release();
        if (result != RF_FILE_OK)
            return RF_FILE_ELEMENT;
    }
    // Originals: primary, filter, delete.
    for (int32_t b : {RF_BUFFER_PRIMARY, RF_BUFFER_FILTER, RF_BUFFER_DELETE}) {
        RFDataBuffer* buffer = tblBufferByNumber(report->table, b);
        // The same rule as for the rows, so a buffer's originals are written only along with its
        // row stream.
        if (b != RF_BUFFER_PRIMARY && (!buffer || buffer->Count() == 0))
            continue;
        RFStream* originals = nullptr;
        if (FAILED(root->CreateStream(kBuffers[b].originals, RF_CREATE_ELEMENT, 0, 0, &originals)))
            return RF_FILE_ELEMENT;
        int16_t result = coder->WriteOriginals(originals, report, b);
        originals->Release();
        if (result != RF_FILE_OK)
            return RF_FILE_ELEMENT;
    }
    return RF_FILE_OK;
}

int32_t rfrSaveToStorage(RFRFRFile* coder, RFStorage* root, RFReportRecord* report, bool rowHeaders)
{
    if (!coder || !root || !report)
        return RF_FILE_MISSING;
    // The text describes the report as it is now, not the source it was loaded from. It is copied
    // because the block belongs to the report's context and is freed at once.
    WCHAR* source = report->object ? report->object->DescribeText(u"reportflow.syntax") : nullptr;
    const std::u16string text = source ? source : u"";
    memFree(report->context, source);
    if (text.empty())
        return RF_FILE_NO_DEFINITION;
    WCHAR message[256] = {};
    // Compiling the text again makes "object" and "source" hold the same definition, and keeps
    // rows and window state of the live report out of the image.
    RFReportRecord* fresh = rfrCompile(text.c_str(), message, report->host, report->trusted != 0);
    if (!fresh)
        return RF_FILE_NO_DEFINITION;
    std::vector<uint8_t> image;
    std::string why;
    const bool imaged = rfWriteReportImage(fresh, StoredOrder::Little, &image, &why);
    // Destroyed before the result is tested, so neither outcome leaks it.
    rfDestroyReport(fresh);
    if (!imaged)
        return RF_FILE_NO_DEFINITION;

    uint8_t info[RF_FILE_INFO_SIZE] = {};
    // Only the low bytes are set: 132 and 110 both fit in one byte, and the zeroed array supplies
    // the high ones. A value above 255 would need its second byte written too.
    info[0] = static_cast<uint8_t>(RF_FILE_INFO_SIZE);
    info[2] = static_cast<uint8_t>(RF_FILE_VERSION);
    if (!writeElement(root, u"FSInfo", info, sizeof info))
        return RF_FILE_ELEMENT;
    RFStorage* objects = nullptr;
    if (FAILED(root->CreateStorage(u"olestg", RF_CREATE_ELEMENT, 0, 0, &objects)))
        return RF_FILE_NO_DEFINITION;
    objects->Release();
    std::vector<uint8_t> sourceBytes;
    sourceBytes.reserve(2 * text.size());
    // Written byte by byte, low byte first, so the file does not depend on the machine's byte
    // order: U+20AC becomes AC 20.
    for (char16_t c : text) {
        sourceBytes.push_back(static_cast<uint8_t>(c));
        sourceBytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    if (!writeElement(
            root, u"source", sourceBytes.data(), static_cast<uint32_t>(sourceBytes.size())) ||
        !writeElement(root, u"object", image.data(), static_cast<uint32_t>(image.size())))
        return RF_FILE_NO_DEFINITION;
    // A crosstab's rows are written as its source rows.
    RFReportRecord* rowsOf = report->object ? report->object->CrosstabSourceRows() : nullptr;
    // From here rowsOf supplies the row-set lists and the row streams, while the definition and
    // the children still come from report.
    if (!rowsOf)
        rowsOf = report;
    RFStream* lists = nullptr;
    if (FAILED(root->CreateStream(u"RSM", RF_CREATE_ELEMENT, 0, 0, &lists)))
        return RF_FILE_ELEMENT;
    const bool listed = saveRowSetLists(rowsOf, lists->Interface(), RF_ROWSETS_TO_STREAM) != 0;
    lists->Release();
    if (!listed)
        return RF_FILE_ELEMENT;

    // Child definitions: those of the nested children, each once; without
    // any "rflookup" stays empty.
    RFStorage* children = nullptr;
    if (FAILED(root->CreateStorage(u"rfstg", RF_CREATE_ELEMENT, 0, 0, &children)))
        return RF_FILE_ELEMENT;
    const RFNestedFileParts& nested = rfrNestedFileParts();
    // Without the hook the list is empty, and the save goes on as for a report with no nested
    // children.
    const std::vector<RFNestedDefinition> definitions =
        nested.definitions ? nested.definitions(report) : std::vector<RFNestedDefinition>{};
    bool looked = false;
    if (!definitions.empty()) {
        looked = rfrWriteChildDefinitions(children, definitions);
    } else {
        RFStream* lookup = nullptr;
        looked = SUCCEEDED(children->CreateStream(u"rflookup", RF_CREATE_ELEMENT, 0, 0, &lookup));
        if (lookup)
            lookup->Release();
    }
    children->Release();
    if (!looked)
        return RF_FILE_ELEMENT;

    // The order matters: writing the rows creates "neststg" and its companions anew, which would
    // wipe restored content if the kept storages went in first. With definitions present, the
    // freshly written "neststg" and "rfstg" are left alone.
    if (rfrWriteDataStreams(coder, root, rowsOf, rowHeaders) != RF_FILE_OK ||
        !restoreStorages(root, rfReportFileContext(report, false), !definitions.empty()))
        return RF_FILE_ELEMENT;
    RFDataBuffer* primary = report->table ? report->table->primary : nullptr;
    // Failure codes are negative, so a result of 0 is a successful save of a report without
    // primary rows.
    return primary ? primary->Count() : 0;
}

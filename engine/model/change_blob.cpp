// The change blob: the rows of a report's three buffers, with each row's
// status, ids, row set and original values, as the bytes of a typed data
// blob (after its header): the name and version, the column layout, the
// row-set lists, then the sections "DATA", "DELETE" and "FILTER".

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/base/band_record.h"
#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/change_rows.h"
#include "engine/data/data_sharing.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_filter.h"
#include "engine/data/row_reset.h"
#include "engine/data/row_set_lists.h"
#include "engine/data/row_sort.h"
#include "engine/data/table_rows.h"
#include "engine/data/update_status.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/grouping/group_breaks.h"
#include "engine/model/report_object.h"
#include "platform/base/wide_string.h"
#include "runtime/memory/mem_context.h"
#include "runtime/memory/mem_context_dense.h"
#include "runtime/values/data_iter.h"

namespace {

// A reader compares this name without case, and refuses the bytes when it differs.
constexpr const WCHAR* kBlobName = u"VeltraxSuite ChangeBlob";
constexpr const WCHAR* kVersion = u"Version 11.0";
constexpr const WCHAR* kSections[] = {u"DATA", u"DELETE", u"FILTER"};
// The words that stand for column 0, the row trailer.
constexpr int32_t kTrailerType = 16;
constexpr int32_t kTrailerWord = 4;

struct Version {
    const WCHAR* text;
    int32_t code;
};
// The versions SetChanges accepts. The code is only compared with 75 to choose the row reader, so
// 70 alone takes the older one. kVersion has to stay in this list, or a blob written here could
// not be read back.
constexpr Version kVersions[] = {{u"Tarnvex 7.0", 70}, {u"Version 7.5", 75}, {u"Version 8.0", 80},
    {u"Version 9.0", 90}, {u"Version 10.0", 100}, {u"Version 10.5", 105}, {u"Version 11.0", 110}};

// Owns one reference to a blob and releases it on every way out of the scope. The explicit form
// takes over a pointer that may be null, so users test `blob` first.
struct BlobRef {
    RF_MI_DATA_BLOB* blob = RF_MI_DATA_BLOB::create();
    BlobRef() = default;
    explicit BlobRef(RF_MI_DATA_BLOB* over) : blob(over) { }
    ~BlobRef()
    {
        if (blob)
            blob->Release();
    }
};
struct IterRef {
    RF_MI_DATA_BLOB_ITER* iter;
    ~IterRef()
    {
        if (iter)
            iter->Release();
    }
};

// A string read from the blob compared without case with `expected`.
bool readName(RF_MI_DATA_BLOB_ITER* iter, const WCHAR* expected, bool* failed)
{
    WCHAR* text = nullptr;
    if (FAILED(iter->GetString(nullptr, nullptr, &text))) {
        *failed = true;
        return false;
    }
    // GetString hands over the text, which is freed with operator delete and not with memFree. A
    // null text counts as a different name.
    const bool same = text && crt::_wcsicmp(text, expected) == 0;
    ::operator delete(text);
    return same;
}

bool dateLike(int32_t type) { return type == RF_TYPE_DATETIME || type == RF_TYPE_DATE; }

}  // namespace

// Returns the number of bytes handed out in the report's memory context, which the caller then
// owns. The result is 0 with null bytes when no section has a row to write, -5 for a null out
// pointer, and -1 without a table or rows, when memory runs out or when the size passes INT32_MAX.
int32_t RFReportflow::GetChanges(uint8_t** bytes, int32_t* rows)
{
    RFReportRecord* record = Record();
    RFTableRecord* table = record->table;
    if (!bytes || !rows)
        return -5;
    *bytes = nullptr;
    *rows = 0;
    if (!table ||
        (tblBufferRowCount(record, RF_BUFFER_PRIMARY) == 0 && tblDeletedCount(table) == 0 &&
            tblFilteredCount(table) == 0))
        return -1;
    // The head goes into a blob of its own; the sections are measured
    // first and then written straight into the block handed out, after a
    // copy of the head.
    BlobRef head;
    if (!head.blob)
        return -1;
    RF_MI_DATA_BLOB* blob = head.blob;
    blob->addString(kBlobName);
    blob->addString(kVersion);
    // The count includes slot 0, the trailer: a table with 3 data columns writes 4, then the
    // trailer's two words, then 3 column types.
    blob->addLong(static_cast<uint32_t>(table->columnSlots));
    blob->addLong(kTrailerType);
    blob->addLong(kTrailerWord);
    for (int32_t c = 1; c < table->columnSlots; ++c)
        blob->addLong(table->columns[c].type);
    saveRowSetLists(record, blob, RF_ROWSETS_TO_BLOB);
    // The blob's own header is not part of the bytes handed out, so it is taken off here and
    // skipped again in the copy.
    const uint32_t headBytes = blob->GetSize() - SHMI_HEADER_SIZE;
    std::array<RFChangeRowsSize, 3> sections{};
    uint64_t total = headBytes;
    int32_t written = 0;
    // The buffer numbers index both `sections` and kSections, so they must run 0, 1, 2 in the
    // order of the names.
    for (int32_t buffer = RF_BUFFER_PRIMARY; buffer <= RF_BUFFER_FILTER; ++buffer) {
        RFChangeRowsSize& section = sections[static_cast<size_t>(buffer)];
        section = rfChangeRowsSize(record, buffer);
        // Name, 4 bytes for the row count, then the rows. This sum has to match what the writing
        // loop adds, because the block is allocated once at this size.
        total += RF_MI_DATA_BLOB::StringBytes(kSections[buffer]) + 4 + section.bytes;
        written += section.rows;
    }
    // The sum is kept in 64 bits so that it cannot wrap before this test; the length returned is
    // an int32_t.
    if (total > INT32_MAX)
        return -1;
    const auto length = static_cast<int32_t>(written > 0 ? total : 0);
    if (written > 0) {
        auto* out =
            static_cast<uint8_t*>(memAlloc(record->context, static_cast<size_t>(length), nullptr));
        // The second blob writes directly behind the space left for the head. A failed allocation
        // and a failed blob meet in the one test below, which gives back the block if there is
        // one.
        BlobRef sectionsOut{
            out ? RF_MI_DATA_BLOB::createOver(out + headBytes, length - headBytes) : nullptr};
        if (!sectionsOut.blob) {
            if (out)
                memFree(record->context, out);
            return -1;
        }
        std::memcpy(out, blob->data() + SHMI_HEADER_SIZE, headBytes);
        for (int32_t buffer = RF_BUFFER_PRIMARY; buffer <= RF_BUFFER_FILTER; ++buffer) {
            sectionsOut.blob->addString(kSections[buffer]);
            sectionsOut.blob->addLong(
                static_cast<uint32_t>(sections[static_cast<size_t>(buffer)].rows));
            rfWriteChangeRows(record, buffer, sectionsOut.blob);
        }
        *bytes = out;
    }
    // The deleted rows the current update wrote are gone for good.
    bool written0800 = false;
    // The flag is cleared only after the sections were measured and written, so both passes saw
    // the same status. The failing returns above come earlier and leave the flags set for another
    // call.
    if (RFDataBuffer* deleted = table->deleteBuffer) {
        for (int32_t r = 0; r < deleted->Count(); ++r) {
            uint16_t& status = deleted->Row(r)->trailer->status;
            if (status & RF_ROW_WRITTEN) {
                status &= static_cast<uint16_t>(~RF_ROW_WRITTEN);
                written0800 = true;
            }
        }
    }
    if (written0800)
        ResetUpdateStatus();
    *rows = written;
    return length;
}

// Works in two passes: the first walks all the bytes and only checks them, the second goes back
// and applies them. Returns 0 when done, -5 for null bytes, -3 when the columns do not match, -2
// when loading the row-set lists reports it, and -1 for other failures.
int32_t RFReportflow::SetChanges(const uint8_t* bytes, int32_t length)
{
    RFReportRecord* record = Record();
    RFTableRecord* table = record->table;
    if (!bytes)
        return -5;
    if (length <= 0 || !table)
        return -1;
    // Taken before anything is loaded, because both the row-set merge and the row reader need to
    // know whether the report started without rows.
    const bool empty = tblBufferRowCount(record, RF_BUFFER_PRIMARY) == 0 &&
        tblDeletedCount(table) == 0 && tblFilteredCount(table) == 0;
    // The caller's bytes are read where they are.
    IterRef reading{RF_MI_DATA_BLOB_ITER::createOver(bytes, static_cast<uint32_t>(length))};
    RF_MI_DATA_BLOB_ITER* iter = reading.iter;
    if (!iter)
        return -1;
    bool failed = false;
    if (!readName(iter, kBlobName, &failed))
        return -1;
    WCHAR* versionText = nullptr;
    if (FAILED(iter->GetString(nullptr, nullptr, &versionText)))
        return -1;
    int32_t version = 0;
    for (const Version& v : kVersions)
        if (versionText && crt::_wcsicmp(versionText, v.text) == 0)
            version = v.code;
    ::operator delete(versionText);
    // An unknown version text matched no entry and left 0.
    if (version == 0)
        return -1;
    int32_t columns = 0;
    int32_t trailer[2] = {};
    if (FAILED(iter->GetLong(&columns)) || FAILED(iter->GetLong(&trailer[0])) ||
        FAILED(iter->GetLong(&trailer[1])))
        return -1;
    if (columns != table->columnSlots || trailer[0] != kTrailerType || trailer[1] != kTrailerWord)
        return -3;
    for (int32_t c = 1; c < columns; ++c) {
        int32_t type = 0;
        if (FAILED(iter->GetLong(&type)))
            return -1;
        const int32_t mine = table->columns[c].type;
        // Date and datetime columns may stand in for each other; any other difference in type
        // refuses the blob.
        if (type != mine && !(dateLike(type) && dateLike(mine)))
            return -3;
    }
    // Every section is read and checked before anything changes: bytes
    // that end early, or hold a wrong name or tag, leave the report as it
    // was.
    const uint32_t rowSets = iter->GetCurrentPosition();
    int32_t setCount = 0;
    // The lists are only stepped over here, 12 bytes a set, so 3 sets advance 36 bytes. The cap
    // keeps the product inside an int32_t: 1048576 * 12 is 12582912.
    if (FAILED(iter->GetLong(&setCount)) || setCount < 0 ||
        FAILED(iter->Advance(static_cast<int32_t>(std::min(setCount, 1 << 20)) * 12)))
        return -1;
    std::array<RFChangeSection, 3> sections{};
    for (int32_t buffer = RF_BUFFER_PRIMARY; buffer <= RF_BUFFER_FILTER; ++buffer) {
        int32_t count = 0;
        // Each check has to leave the iterator at the end of its rows, where the next section's
        // name is read.
        if (!readName(iter, kSections[buffer], &failed) || FAILED(iter->GetLong(&count)) ||
            !rfCheckChangeRows(record, buffer, count, iter, &sections[static_cast<size_t>(buffer)]))
            return -1;
    }
    // Back to the set count, where the lists begin, now that all three sections have passed.
    iter->MoveTo(rowSets);
    int32_t* map = nullptr;
    const int32_t merged =
        loadRowSetLists(record, iter, &map, RF_ROWSETS_FROM_BLOB, setCount, empty ? 1 : 0);
    // The map belongs to this function from here on: it is freed at once on failure, otherwise
    // after the row readers have used it.
    if (merged != 1) {
        if (map)
            memFree(record->context, map);
        return merged == -2 ? -2 : -1;
    }
    bool markers = false;
    {
        // The rows made and the values read into them lie together in the
        // memory of the report that owns the rows.
        MemDenseScope dense(table->sharePrimary ? table->sharePrimary->context : record->context);
        // One entry more than there are sets, with the set count capped at RF_ROWSETS_MOST.
        const int32_t mapCount = std::min(setCount, RF_ROWSETS_MOST) + 1;
        for (const RFChangeSection& section : sections) {
            if (version >= 75)
                rfReadChangeRows(record, section, iter, map, mapCount, &markers, empty);
            else
                rfReadChangeRowsOld(record, section, iter, map, mapCount, &markers);
        }
    }
    memFree(record->context, map);

    if (markers)
        ResetUpdateStatus();
    // What depends on the rows is rebuilt in order: sorting, filter, aggregates, then groups and
    // layout, with the redraw at the end.
    tblResort(record, false);
    if (tblHasFilter(table))
        tblFilter(record, false, false);
    rfAggrRecalcAll(record);
    const RFReportPort& port = rfPortOf(record);
    // Layout is redone only for reports where new rows can move or resize others. A report that is
    // itself nested skips its own layout call.
    if ((table->sort && table->sort->count > 0) || tblHasFilter(table) || record->groups ||
        (record->detail && record->detail->autosize) || (record->stateA & RF_A_PRINT_PREVIEW) ||
        (record->stateB & RF_B_HAS_NESTED)) {
        if (record->groups)
            rfGroupsRebuild(record);
        if (!(record->stateB & RF_B_NESTED))
            port.layout(record);
    }
    port.visibleRows(record);
    if (table->sharePeers)
        tblNotifySharers(record, true);
    port.redraw(record, -1);
    return 0;
}

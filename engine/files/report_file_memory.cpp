/*
 * Moves reports through byte images by way of a storage tree held in memory. Saving fills such a
 * tree with the Unicode coder and then flattens it into a block; loading opens the bytes as a
 * tree, builds the report from it and compares the result with the old report. That comparison
 * decides how much run-time state is carried over. The tree outlives the load, because the rows
 * are read from it later, so the new report's context keeps it.
 */
#include "engine/files/report_file_memory.h"

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/files/portable_storage.h"
#include "engine/files/report_file.h"
#include "engine/files/report_file_context.h"
#include "engine/files/storage_wrappers.h"
#include "engine/model/report_object.h"

namespace {

// Date and datetime columns are taken for each other.
uint8_t comparedType(uint8_t type) { return type == RF_TYPE_DATE ? RF_TYPE_DATETIME : type; }

// Compares column count and types only, from column 1 on, since slot 0 is the row-status column.
// Names and lengths do not matter: text columns of 10 and 20 characters match, and so do a date
// and a datetime.
bool sameColumns(const RFTableRecord* a, const RFTableRecord* b)
{
    if (!a || !b || a->columnSlots != b->columnSlots)
        return false;
    for (int32_t c = 1; c < a->columnSlots; ++c)
        if (comparedType(a->columns[c].type) != comparedType(b->columns[c].type))
            return false;
    return true;
}

// The style is compared before the columns. A change of style to composite counts as new, any
// other change of style as another layout, even when the columns agree.
int32_t relation(const RFReportRecord* old, const RFReportRecord* fresh)
{
    if (!old)
        return RF_MEMORY_NEW;
    if (old->processing != fresh->processing)
        return fresh->processing == RF_PROCESSING_COMPOSITE ? RF_MEMORY_NEW
                                                            : RF_MEMORY_OTHER_LAYOUT;
    return sameColumns(old->table, fresh->table) ? RF_MEMORY_SAME_LAYOUT : RF_MEMORY_OTHER_LAYOUT;
}

// The view the old report had: window size and scroll positions.
void takeOverView(RFReportRecord* fresh, const RFReportRecord* old)
{
    fresh->windowlessWidth = old->windowlessWidth;
    fresh->windowlessHeight = old->windowlessHeight;
    for (int i = 0; i < 2; ++i) {
        fresh->hScrollPosition[i] = old->hScrollPosition[i];
        fresh->hScrollMaximum[i] = old->hScrollMaximum[i];
    }
    fresh->vScrollPosition = old->vScrollPosition;
    fresh->vScrollMaximum = old->vScrollMaximum;
    fresh->hSplit = old->hSplit;
}

// Bits of the state word that a rebuilt report starts without.
constexpr uint32_t kRebuiltClears = 0x800 | 0x10;

}  // namespace

RFReportRecord* rfLoadFromStorage(
    IStorage* storage, void* host, bool trusted, std::u16string* error)
{
    RFStorage* root = nullptr;
    if (!storage || FAILED(rfCreateWinStorage(storage, 0, &root)))
        return nullptr;
    RFRFRFile* coder = nullptr;
    RFReportRecord* report = nullptr;
    if (SUCCEEDED(rfrChooseCoder(root, &coder))) {
        report = rfrLoadFileBlob(coder, root, host, trusted, error);
        // With a report made, the coder stays in use by it and must not be released here.
        if (!report)
            coder->Release();
    } else if (error) {
        *error = u"the storage holds no report file";
    }
    root->Release();
    return report;
}

int32_t rfSaveRfrToMemory(RFReportRecord* report, uint8_t** bytes, int32_t* saved)
{
    if (bytes)
        *bytes = nullptr;
    // Preset so that the early exits below report a code and not a stale value.
    if (saved)
        *saved = RF_FILE_MISSING;
    if (!report || !bytes)
        return -1;
    IStorage* tree = nullptr;
    if (FAILED(rfPortableCreateMemory(nullptr, 0, 0, &tree)))
        return -1;
    RFStorage* root = nullptr;
    RFRFRFile* coder = rfrNewUnicodeFile();
    int32_t length = -1;
    if (coder && SUCCEEDED(rfCreateWinStorage(tree, 0, &root))) {
        // Row headers are written here, unlike in a save to a file, so that status and row ids
        // survive the round trip.
        const int32_t result = rfrSaveToStorage(coder, root, report, true);
        if (saved)
            *saved = result;
        root->Release();
        uint32_t size = 0;
        if (result >= 0) {
            *bytes = static_cast<uint8_t*>(
                rfPortableSaveToMemory(tree, report->context, nullptr, &size));
            if (*bytes && size <= INT32_MAX)
                length = static_cast<int32_t>(size);
        }
    }
    if (coder)
        coder->Release();
    tree->Release();
    return length;
}

int32_t rfLoadRfrFromMemory(RFReportRecord* old, const uint8_t* bytes, int32_t length, void* host,
    bool trusted, IStorage** storage, RFReportRecord** record)
{
    if (storage)
        *storage = nullptr;
    if (record)
        *record = nullptr;
    if (!bytes || length <= 0 || !record)
        return -1;
    IStorage* tree = nullptr;
    if (FAILED(rfPortableOpenMemory(bytes, static_cast<size_t>(length), &tree)))
        return -1;
    RFReportFileContext* oldContext = rfReportFileContext(old, false);
    // Reached only once the new bytes have opened as a storage, so bytes that do not open leave
    // the old report's image in place.
    if (oldContext && oldContext->memoryStorage) {
        oldContext->memoryStorage->Release();
        oldContext->memoryStorage = nullptr;
    }
    RFReportRecord* fresh = rfLoadFromStorage(tree, host, trusted, nullptr);
    RFReportFileContext* context = rfReportFileContext(fresh, true);
    // Without a context there is nowhere to keep the tree, so a report lacking one is destroyed as
    // well. The tree goes after the report that was built from it.
    if (!fresh || !context) {
        rfDestroyReport(fresh);
        tree->Release();
        return -1;
    }
    const int32_t result = relation(old, fresh);
    if (result == RF_MEMORY_SAME_LAYOUT) {
        fresh->reportFlags = old->reportFlags;
        takeOverView(fresh, old);
    } else if (old) {
        fresh->reportFlags = old->reportFlags;
    }
    // The mask is 0x810, so a state word of 0x813 becomes 0x003.
    fresh->stateB &= ~kRebuiltClears;
    // The context takes over the reference from the open; the pointer handed out below is borrowed
    // from it, with no reference of its own.
    context->memoryStorage = tree;
    if (storage)
        *storage = tree;
    *record = fresh;
    return result;
}

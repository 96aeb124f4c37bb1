// Finding, listing and reading entries.
#include <algorithm>

#include "engine/library/library_handle.h"
#include "engine/library/object_library.h"

using namespace vx::library;

namespace {

// The record a search found, checked for reading.
int32_t foundRecord(
    LibHandle* h, const std::u16string& name, LibSearch* search, LibEntryRecord* record)
{
    const int32_t rc = searchDirectory(h, name, search);
    if (rc != 0)
        return rc;
    // A search that ran without error may still have found nothing; the code tells the two apart.
    if (search->code != kFound)
        return LIB_NO_ENTRY;
    *record = h->nodes.at(search->node).records()[search->index];
    return record->commentLength > kCommentChars ? LIB_DAMAGED : 0;
}

}  // namespace

int32_t libFindEntry(LibHandle* h, const WCHAR* name, LibEntryInfo* info)
{
    if (!h)
        return LIB_NO_LIBRARY;
    if (!name || !*name)
        return LIB_BAD_NAME;
    if (!info)
        return LIB_NO_INFO;
    const std::u16string key = lowerName(name);
    // While an entry is open, only that entry can be asked about.
    if (h->entryMode != 0 && key != h->entryName)
        return LIB_ENTRY_OPEN;
    LibSearch search;
    LibEntryRecord record;
    const int32_t rc = foundRecord(h, key, &search, &record);
    if (rc != 0)
        return rc;
    // The name is copied into the handle because the local record ends with this call; the
    // caller's pointer holds until infoName changes or the handle is released.
    h->infoName = record.name;
    info->timeStamp = record.timeStamp;
    info->length = record.payloadLength();
    info->name = h->infoName.c_str();
    return 0;
}

namespace vx::library {

int32_t openForReading(LibHandle* h, const std::u16string& name)
{
    LibSearch search;
    LibEntryRecord record;
    const int32_t rc = foundRecord(h, name, &search, &record);
    if (rc != 0)
        return rc;
    h->comment.clear();
    // The comment's characters stand at the front of the chain, two bytes each, so reading them
    // leaves the cursor at the data. With a length of 110 and a comment of 5 characters, 10 bytes
    // are comment and 100 are data.
    startChain(h->cursor, record.firstBlock, record.length);
    if (const int32_t read = readComment(h, h->cursor, record.commentLength, &h->comment);
        read != 0)
        return read;
    // The entry counts as open only from here, so a failure above leaves no entry open for
    // reading.
    h->entryMode = LIB_ENTRY_READ;
    h->entryName = name;
    h->entryNode = search.node;
    return 0;
}

}  // namespace vx::library

int32_t libReadEntryData(LibHandle* h, void* buffer, int32_t count)
{
    if (!h)
        return LIB_NO_LIBRARY;
    if (!buffer)
        return LIB_NULL_BUFFER;
    if (count <= 0)
        return LIB_ZERO_COUNT;
    if (h->entryMode != LIB_ENTRY_READ)
        return LIB_NOT_READING;
    return static_cast<int32_t>(readChain(
        h, h->cursor, static_cast<uint8_t*>(buffer), static_cast<uint32_t>(count), nullptr));
}

const WCHAR* libEntryComment(LibHandle* h)
{
    return h && h->entryMode != 0 ? h->comment.c_str() : u"";
}

int32_t libListEntries(
    LibHandle* h, bool (*visit)(const LibListItem& item, void* argument), void* argument)
{
    if (!h)
        return LIB_NO_LIBRARY;
    if (!visit)
        return LIB_NULL_BUFFER;
    // In order: a node's left subtree, its records by name, its right subtree.
    uint64_t steps = (h->end - h->base) / h->layout.nodeSize + 1;
    std::vector<uint32_t> stack;
    uint32_t offset = rootOffset(h);
    uint32_t parent = 0;
    int32_t rc = 0;
    while (offset != 0 || !stack.empty()) {
        while (offset != 0) {
            LibNode* node = nullptr;
            // Links that form a loop would never end the walk, so it stops after as many nodes as
            // could fit. Where 10 fit, steps starts at 11 and the eleventh node is reported as
            // damage.
            if (--steps == 0)
                return LIB_DAMAGED;
            if ((rc = loadNode(h, offset, &node)) != 0)
                return rc;
            // Each node must name the node it was reached from, and the root must name 0.
            if (node->parent != parent)
                return LIB_DAMAGED;
            stack.push_back(offset);
            parent = offset;
            offset = node->left;
        }
        const uint32_t at = stack.back();
        stack.pop_back();
        LibNode* node = nullptr;
        if ((rc = loadNode(h, at, &node)) != 0)
            return rc;
        // A copy is sorted, since the node's own records must keep their stored order. The copy
        // also keeps the item's name pointer valid during the visit, whatever the visitor does
        // with the handle.
        std::vector<LibEntryRecord> records = node->records();
        const uint32_t right = node->right;
        std::sort(records.begin(), records.end(),
            [](const LibEntryRecord& a, const LibEntryRecord& b) { return a.name < b.name; });
        for (const LibEntryRecord& record : records) {
            if (record.commentLength > kCommentChars)
                return LIB_DAMAGED;
            const LibListItem item{record.name.c_str(), record.timeStamp, record.payloadLength(),
                record.commentLength};
            // A visitor that answers false ends the listing early, which counts as success.
            if (!visit(item, argument))
                return 0;
        }
        parent = at;
        offset = right;
    }
    return 0;
}

#include "engine/data/layout_entries.h"

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "runtime/memory/mem_context.h"

namespace {

// Entries of the first chunk; every further chunk holds twice as many as
// the one before, up to the last size, so that a table of a few rows keeps
// a small chunk and a long one few ends of chunks.
constexpr int32_t kFirstChunk = 16;
constexpr int32_t kLastChunk = 8192;

// The table whose rows these are: the primary's, for a sharing report.
RFTableRecord* rowOwner(RFTableRecord* table)
{
    return table && table->sharePrimary && table->sharePrimary->table ? table->sharePrimary->table
                                                                      : table;
}

}  // namespace

RFLayoutEntry* tblNewLayoutEntry(RFTableRecord* table)
{
    RFTableRecord* owner = rowOwner(table);
    if (!owner || !owner->report || !owner->report->context)
        return nullptr;
    RFLayoutEntryPool& pool = owner->layoutEntries;
    RFLayoutEntry* entry = pool.freed;
    if (entry) {
        std::memcpy(&pool.freed, reinterpret_cast<const char*>(entry), sizeof pool.freed);
    } else {
        if (pool.next == pool.end) {
            const int32_t entries = pool.chunkEntries <= 0 ? kFirstChunk
                : pool.chunkEntries < kLastChunk           ? pool.chunkEntries * 2
                                                           : kLastChunk;
            // The link to the chunk before, the records, then the end's
            // row word.  Zeroed, so that no row word of a record not yet
            // handed out, nor the end's, names a row.
            const size_t records = kLayoutEntryRecord * static_cast<size_t>(entries);
            const size_t bytes = sizeof(void*) + records + sizeof(RFRowRecord*);
            auto* chunk = static_cast<char*>(memAlloc(owner->report->context, bytes, nullptr));
            if (!chunk)
                return nullptr;
            std::memset(chunk, 0, bytes);
            std::memcpy(chunk, &pool.chunks, sizeof pool.chunks);
            pool.chunks = chunk;
            char* first = chunk + sizeof(void*) + sizeof(RFRowRecord*);
            pool.next = reinterpret_cast<RFLayoutEntry*>(first);
            pool.end = reinterpret_cast<RFLayoutEntry*>(first + records);
            pool.chunkEntries = entries;
        }
        entry = pool.next;
        pool.next = tblNextLayoutEntry(entry);
    }
    ++pool.live;
    std::memset(entry, 0, sizeof *entry);
    return entry;
}

void tblFreeLayoutEntry(RFTableRecord* table, RFLayoutEntry* entry)
{
    if (!table || !entry)
        return;
    RFTableRecord* owner = rowOwner(table);
    RFLayoutEntryPool& pool = owner->layoutEntries;
    tblSetLayoutEntryRow(entry, nullptr);
    if (--pool.live > 0) {
        std::memcpy(reinterpret_cast<char*>(entry), &pool.freed, sizeof pool.freed);
        pool.freed = entry;
        return;
    }
    // The last entry: the chunks go back to the memory context (the rows of
    // a report freed all at once give back all their memory).
    MemContext* memory = owner->report ? owner->report->context : nullptr;
    for (void* chunk = pool.chunks; chunk;) {
        void* before = nullptr;
        std::memcpy(&before, chunk, sizeof before);
        memFree(memory, chunk);
        chunk = before;
    }
    pool = RFLayoutEntryPool{};
}

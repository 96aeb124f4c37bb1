/*
 * Covers the cache that keeps prepared statements by their text, and the records kept beside it.
 * Opening the cache reads its size from the connection parameters and hangs it on the transaction
 * block; new entries and entries found again both go in through sqlCacheInsert, and whatever no
 * longer fits is dropped through a request to the driver. Column descriptions can be saved in an
 * entry and rebuilt from it later. Closing drops the entries that are left, so it has to come
 * last. Texts and records come from the block's memory context and are freed there.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/database/requests.h"
#include "engine/database/statement_cache.h"
#include "recording_driver.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"

namespace {

// Copies the text and frees the original. The text must not be null, as a string cannot be built
// from a null pointer.
std::u16string take(DBITransaction* block, char16_t* text)
{
    std::u16string out = text;
    memFree(block->context, text);
    return out;
}

TEST(StatementCache, EvictsTheLeastRecentlyUsed)
{
    RecordingDriver driver;
    DBITransaction* block = driver.block();
    // Collects the driver's value of each dropped entry. It is captured by reference and closing
    // the cache drops entries too, so it has to live until then.
    std::vector<intptr_t> dropped;
    driver.answer(DBI_REQ_DROP_STATEMENT, {.action = [&](DBITransaction* b) {
        dropped.push_back(reinterpret_cast<DBICacheEntry*>(b->argument2)->driverValue);
    }});
    // The parameter has to be set before sqlCacheOpen, which takes the capacity from it.
    char16_t parm[] = u"SQLCache=2";
    block->dbParm = parm;
    sqlCacheOpen(block);
    DBIStatementCache* cache = block->statementCache;
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->capacity, 2);

    // The leading blanks do not count: the entry is found below as "select 1".
    sqlCacheInsert(block, sqlCacheNewEntry(block, u"  select 1", 101), cache);
    sqlCacheInsert(block, sqlCacheNewEntry(block, u"select 2", 102), cache);
    // A hit moves "select 1" to the front; "select 2" is now the oldest.
    DBICacheEntry* hit = sqlCacheLookup(cache, u"select 1");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->uses, 1);
    sqlCacheInsert(block, hit, cache);
    sqlCacheInsert(block, sqlCacheNewEntry(block, u"select 3", 103), cache);
    // The third entry exceeds the capacity of 2, and 102 goes rather than 101 because the hit had
    // been put back in front.
    EXPECT_EQ(dropped, std::vector<intptr_t>{102});
    // This failed lookup is the one miss in the statistics below.
    EXPECT_EQ(sqlCacheLookup(cache, u"select 2"), nullptr);
    EXPECT_EQ(take(block, sqlCacheStatistics(block, true)),
        u"1 Cache Hits,1 Cache Misses,2 entries in Cache");
    // The block keeps its own copy of the text, apart from the one take has freed; the test frees
    // it at the end.
    EXPECT_EQ(
        std::u16string(block->statisticsText), u"1 Cache Hits,1 Cache Misses,2 entries in Cache");

    sqlCacheClose(block);
    EXPECT_EQ(block->statementCache, nullptr);
    // Closing drops the remaining two entries after 102.
    EXPECT_EQ(dropped.size(), 3u);
    memFree(block->context, block->statisticsText);
}

TEST(StatementCache, CapacityZeroKeepsOneAndMissingEntriesGoToTheDriver)
{
    RecordingDriver driver;
    DBITransaction* block = driver.block();
    sqlCacheOpen(block);
    DBIStatementCache* cache = block->statementCache;
    EXPECT_EQ(take(block, sqlCacheStatistics(block, false)), u"");
    sqlCacheInsert(block, sqlCacheNewEntry(block, u"a", 1), cache);
    sqlCacheInsert(block, sqlCacheNewEntry(block, u"b", 2), cache);
    // Even without a capacity the newest entry stays, so inserting the second pushes out the
    // first.
    EXPECT_EQ(shListCount(cache->entries), 1u);

    // The message travels in this same block. These two numbers show whether the interrupted
    // request and its error are put back.
    block->request = 99;
    block->error = 7;
    std::u16string told;
    driver.answer(DBI_REQ_MESSAGE, {.action = [&](DBITransaction* b) {
        told = reinterpret_cast<const char16_t*>(b->argument2);
        // The driver clears the error while handling the message, so the 7 found afterwards must
        // have been restored.
        b->error = 0;
    }});
    sqlCacheInsert(block, nullptr, cache);
    EXPECT_EQ(told, u"assertion failed! pEntry && pListvxdbi6");
    EXPECT_EQ(block->request, 99);
    EXPECT_EQ(block->error, 7);
    sqlCacheClose(block);
}

TEST(StatementCache, DescriptionsRoundTrip)
{
    RecordingDriver driver;
    DBITransaction* block = driver.block();
    char16_t name[] = u"amount";
    DBIColumnDesc desc{};
    desc.name = name;
    desc.size = 80;
    desc.type = DBI_TYPE_NUMERIC;
    desc.scale = 2;
    desc.driverWord29 = 4;
    desc.hexLength = 9;
    ShList* list = shListCreate(block->context, nullptr);
    shListAppend(list, &desc);
    DBICacheEntry* entry = sqlCacheNewEntry(block, u"select amount from t", 0);
    sqlCacheSaveDescs(block, entry, list);
    // The list is gone before the descriptions are loaded, so what comes back is built from the
    // entry alone.
    shListFree(list);
    ShList* back = sqlCacheLoadDescs(block, entry);
    ASSERT_EQ(shListCount(back), 1u);
    auto* rebuilt = static_cast<DBIColumnDesc*>(shListFirst(back));
    EXPECT_EQ(std::u16string(rebuilt->name), u"amount");
    // The rebuilt column has a copy of the name, not a pointer to the caller's array.
    EXPECT_NE(rebuilt->name, name);
    EXPECT_EQ(rebuilt->size, 80);
    EXPECT_EQ(rebuilt->type, DBI_TYPE_NUMERIC);
    EXPECT_EQ(rebuilt->scale, 2);
    EXPECT_EQ(rebuilt->driverWord29, 4);
    EXPECT_EQ(rebuilt->hexLength, 9);
    EXPECT_EQ(rebuilt->fetchBuffer, nullptr);
    sqlCacheFreeDescs(block, back);
    // This entry never went into a cache, so no close would free it and it is released by hand.
    sqlCacheRelease(block, entry, true);
}

}  // namespace

// Records with and without a second text and used once or more: the sanitizer
// build sees every text freed once.
TEST(StatementRecords, ListFreedWithEveryText)
{
    RecordingDriver driver;
    DBITransaction* block = driver.block();
    // Texts are taken from the block's context, where sqlFreeCursorList frees them. With its
    // terminator "SELECT 1" takes 9 characters, or 18 bytes.
    auto copy = [&](const char16_t* text) {
        const size_t bytes = (std::char_traits<char16_t>::length(text) + 1) * sizeof(char16_t);
        auto* p = static_cast<char16_t*>(memAlloc(block->context, bytes, nullptr));
        std::memcpy(p, text, bytes);
        return p;
    };
    ShList* list = shListCreate(block->context, nullptr);
    // The record used once has no second text; the others have one.
    for (int32_t uses : {0, 1, 3}) {
        auto* record = static_cast<DBIStatementRecord*>(
            memAlloc(block->context, sizeof(DBIStatementRecord), nullptr));
        *record = {copy(u"SELECT 1"), uses == 1 ? nullptr : copy(u"c1"), uses};
        shListAppend(list, record);
    }
    sqlFreeCursorList(block, list);
    // A null list is accepted and does nothing.
    sqlFreeCursorList(block, nullptr);
}

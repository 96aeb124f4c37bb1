// The lists and tables hanging from a block: cached tables refreshed by
// their requests (or cleared when the block wants none), the block's own
// texts, and the lookup in named lists.

#include <gtest/gtest.h>

#include "engine/database/block_lists.h"
#include "runtime/containers/sh_hash_table.h"
#include "runtime/containers/sh_list.h"
#include "runtime/strings/context_strings.h"
#include "tests/engine/database/recording_driver.h"

namespace {

void* firstText(void* data, void*) { return static_cast<DBICachedEntry*>(data)->texts[0]; }

// A table of one entry, made in the block's context as a driver does.
ShHashTable* driverTable(DBITransaction* block, const char16_t* name)
{
    ShHashTable* table = shHashCreate(7, firstText, 1, 0, block->context, nullptr);
    auto* entry =
        static_cast<DBICachedEntry*>(memAlloc(block->context, sizeof(DBICachedEntry), nullptr));
    *entry = {{osStrDup(block->context, name, nullptr), osStrDup(block->context, u"b", nullptr),
        nullptr}};
    shHashInsert(table, entry);
    return table;
}

TEST(BlockLists, CachedTablesComeFromTheirRequestsUnlessSwitchedOff)
{
    RecordingDriver driver;
    DBITransaction* block = driver.block();
    for (int32_t code : {DBI_REQ_CACHE_TABLE_A, DBI_REQ_CACHE_TABLE_B, DBI_REQ_CACHE_TABLE_C})
        driver.answer(code, {.action = [code](DBITransaction* b) {
            b->result = reinterpret_cast<intptr_t>(
                driverTable(b, code == DBI_REQ_CACHE_TABLE_A ? u"a" : u"other"));
        }});
    dbiRefreshCache89(block);
    dbiRefreshCache90(block);
    dbiRefreshCache215(block);
    EXPECT_EQ(driver.codes(), (std::vector<int32_t>{89, 90, 215}));
    ASSERT_NE(block->cachedTables[0], nullptr);
    EXPECT_NE(shHashFind(block->cachedTables[0], u"a"), nullptr);
    EXPECT_NE(block->cachedTables[2], nullptr);

    // A refresh replaces the table; with the switch set nothing is asked.
    driver.clear();
    block->noCachedTables = 1;
    block->error = 5;
    block->result = 9;
    dbiRefreshCache90(block);
    EXPECT_TRUE(driver.codes().empty());
    EXPECT_EQ(block->cachedTables[1], nullptr);
    EXPECT_EQ(block->error, 0);
    EXPECT_EQ(block->result, 0);

    // A failed request keeps no table.
    block->noCachedTables = 0;
    driver.answer(DBI_REQ_CACHE_TABLE_A, {.result = 1, .error = -1});
    dbiRefreshCache89(block);
    EXPECT_EQ(block->cachedTables[0], nullptr);
    dbiFreeCachedTables(block);
    EXPECT_EQ(block->cachedTables[2], nullptr);
}

TEST(BlockLists, OwnedTextsAndNamedEntries)
{
    RecordingDriver driver;
    DBITransaction* block = driver.block();
    EXPECT_EQ(dbiAddText(block, u"first"), 1);
    EXPECT_EQ(dbiAddText(block, nullptr), 1);
    ASSERT_NE(block->textList, nullptr);
    EXPECT_EQ(shListCount(block->textList), 2u);
    EXPECT_EQ(std::u16string(static_cast<char16_t*>(shListFirst(block->textList))), u"first");
    dbiFreeTextList(block);
    EXPECT_EQ(block->textList, nullptr);

    ShList* list = shListCreate(block->context, nullptr);
    for (const char16_t* name : {u"Orders", u"Items", u"ORDERS"}) {
        auto* entry =
            static_cast<DBINamedEntry*>(memAlloc(block->context, sizeof(DBINamedEntry), nullptr));
        *entry = {osStrDup(block->context, name, nullptr), nullptr};
        shListAppend(list, entry);
    }
    DBINamedEntry* found = dbiFindNamed(block, list, u"orders");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::u16string(found->name), u"Orders");  // the first of the two
    EXPECT_EQ(dbiFindNamed(block, list, u"Order"), nullptr);
    dbiFreeNamedList(block, list);
}

}  // namespace

/*
 * Covers the string hash and the chained table built on it, with entries found through a key
 * callback or, without one, through the data pointer itself. The table keeps a current entry:
 * finding and walking set it, and continuing a search or removing works from it, so those calls
 * depend on what ran just before. Tables take their memory from the fixture's context and are
 * freed before it is destroyed.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "runtime/containers/sh_hash_table.h"
#include "runtime/memory/mem_context.h"

namespace {

struct Entry {
    const char16_t* key;
    int value;
};

// The table asks for the key through this callback and does not copy it from the entry here, so an
// entry's key must stay valid while the entry is in the table.
void* keyOfEntry(void* data, void*)
{
    return const_cast<char16_t*>(static_cast<Entry*>(data)->key);
}

class ShHashTest : public ::testing::Test {
protected:
    void SetUp() override { ctx = memContextCreate(0); }
    void TearDown() override { memContextDestroy(ctx); }
    MemContext* ctx = nullptr;
};

}  // namespace

TEST(ShHashString, RotatesAndXorsUnits)
{
    EXPECT_EQ(shHashString(u""), 0u);
    EXPECT_EQ(shHashString(u"a"), 0x61u);
    // For each unit the hash is rotated left by one bit and XORed with the unit: 0xC2 ^ 0x62 =
    // 0xA0.
    EXPECT_EQ(shHashString(u"ab"), (0x61u << 1) ^ 0x62u);
    // A negative hash is made positive; 0x80000000 becomes 0.
    const std::u16string negative(17, u'\x8000');  // 0xFFFF8000
    EXPECT_EQ(shHashString(negative.c_str()), 0x8000u);
    std::u16string lowest(1, u'\x8000');  // exactly 0x80000000
    // Each pair cancels itself, since the 1 rotates to 2 and is XORed with 2, while the high bit
    // moves up two places. Eight pairs carry 0x8000 to 0x80000000.
    for (int i = 0; i < 8; ++i)
        lowest += u"\x0001\x0002";
    EXPECT_EQ(shHashString(lowest.c_str()), 0u);
}

TEST_F(ShHashTest, UniqueTablesRefuseASecondEntryOfAKey)
{
    Entry first{u"key", 1}, second{u"key", 2};
    for (int unique : {1, 0}) {
        ShHashTable* table = shHashCreate(7, keyOfEntry, unique, 0, ctx, nullptr);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(shHashInsert(table, &first), 1);
        // The result 2 means the key was already there and nothing was added; 1 means inserted,
        // and 0, as for a null table below, failure.
        EXPECT_EQ(shHashInsert(table, &second), unique ? 2 : 1);
        EXPECT_EQ(shHashFind(table, u"key"), &first);
        // This continues from the entry the last find stopped at, so it needs that find directly
        // before it. Equal keys come out in insertion order.
        EXPECT_EQ(shHashFindNext(table, u"key"), unique ? nullptr : &second);
        EXPECT_EQ(shHashFindNext(table, u"key"), nullptr);
        EXPECT_EQ(table->count, unique ? 1u : 2u);
        shHashFree(table);
    }
}

TEST_F(ShHashTest, FindWalkAndRemove)
{
    // Fixed arrays keep everything in place: the table points to the entries, and they point into
    // the key strings.
    Entry entries[50];
    std::u16string keys[50];
    // Fifty entries in 13 buckets force chains, so finding and walking have to go beyond the first
    // entry of a bucket.
    ShHashTable* table = shHashCreate(13, keyOfEntry, 1, 0, ctx, nullptr);
    for (int i = 0; i < 50; ++i) {
        keys[i] = u"k" + std::u16string(1, static_cast<char16_t>(u'A' + i));
        entries[i] = {keys[i].c_str(), i};
        ASSERT_EQ(shHashInsert(table, &entries[i]), 1);
    }
    EXPECT_EQ(shHashFind(table, u"kC"), &entries[2]);
    EXPECT_EQ(shHashFind(table, u"nothere"), nullptr);

    std::set<int> walked;
    for (void* d = shHashFirst(table); d != nullptr; d = shHashNext(table))
        walked.insert(static_cast<Entry*>(d)->value);
    EXPECT_EQ(walked.size(), 50u);

    // The find makes the entry current, which is what the removal acts on.
    ASSERT_EQ(shHashFind(table, u"kC"), &entries[2]);
    EXPECT_EQ(shHashRemoveCurrent(table), &entries[2]);
    EXPECT_EQ(shHashFind(table, u"kC"), nullptr);
    EXPECT_EQ(table->count, 49u);
    shHashFree(table);

    ShHashTable* empty = shHashCreate(5, nullptr, 0, 0, ctx, nullptr);
    EXPECT_EQ(shHashFirst(empty), nullptr);
    EXPECT_EQ(shHashRemoveCurrent(empty), nullptr);
    shHashFree(empty);
    EXPECT_EQ(shHashCreate(0, nullptr, 0, 0, ctx, nullptr), nullptr);
    EXPECT_EQ(shHashInsert(nullptr, nullptr), 0);
}

TEST_F(ShHashTest, ListKeysHashAllStringsButCompareStringByString)
{
    ShList* ab = shListCreate(ctx, nullptr);
    shListAppend(ab, const_cast<char16_t*>(u"ab"));
    ShList* aThenB = shListCreate(ctx, nullptr);
    shListAppend(aThenB, const_cast<char16_t*>(u"a"));
    shListAppend(aThenB, const_cast<char16_t*>(u"b"));

    // The data pointer is its own key.
    ShHashTable* table = shHashCreate(31, nullptr, 1, 1, ctx, nullptr);
    ASSERT_EQ(shHashInsert(table, ab), 1);
    EXPECT_EQ(table->currentBucket, shHashString(u"ab") % 31);
    // Hashing runs on across the strings of a list, so "a", "b" hashes like "ab": 0xA0 % 31 = 5
    // for both. The unique table still accepts the second list because the comparison goes string
    // by string.
    ASSERT_EQ(shHashInsert(table, aThenB), 1);
    EXPECT_EQ(table->currentBucket, shHashString(u"ab") % 31);
    EXPECT_EQ(shHashFind(table, aThenB), aThenB);
    EXPECT_EQ(shHashFind(table, ab), ab);
    EXPECT_EQ(table->count, 2u);
    shHashFree(table);
}

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "runtime/memory/mem_context.h"
#include "runtime/memory/mem_context_dense.h"

namespace {

// A report with a table of three columns: a key char(10), a number and a
// long; no rows.
class RowBufferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx = memContextCreate(0);
        report = static_cast<RFReportRecord*>(memAlloc(ctx, sizeof(RFReportRecord), nullptr));
        std::memset(report, 0, sizeof(*report));
        report->context = ctx;
        table = static_cast<RFTableRecord*>(memAlloc(ctx, sizeof(RFTableRecord), nullptr));
        std::memset(table, 0, sizeof(*table));
        table->columnSlots = 4;
        table->layoutSlots = 1;
        table->report = report;
        table->columns = static_cast<RFColumnDef*>(memAlloc(ctx, sizeof(RFColumnDef) * 4, nullptr));
        std::memset(table->columns, 0, sizeof(RFColumnDef) * 4);
        table->columns[1] = column(RF_TYPE_CHAR, 11, RF_COL_KEY);
        table->columns[2] = column(RF_TYPE_NUMBER, 8, 0);
        table->columns[3] = column(RF_TYPE_LONG, 4, 0);
        report->table = table;
        primary = new RFDataBuffer(table, report, true);
        table->primary = primary;
    }
    void TearDown() override
    {
        delete primary;
        memContextDestroy(ctx);
    }
    static RFColumnDef column(uint8_t type, int32_t length, uint16_t flags)
    {
        RFColumnDef c{};
        c.type = type;
        c.length = length;
        c.flags = flags;
        return c;
    }
    int32_t* longValue(int32_t v)
    {
        auto* p = static_cast<int32_t*>(memAlloc(ctx, sizeof(int32_t), nullptr));
        *p = v;
        return p;
    }
    // A row of the primary buffer as it comes from the data source.
    void delivered(int32_t row, int32_t v) { primary->SetItemAt(row, 3, longValue(v)); }

    MemContext* ctx = nullptr;
    RFReportRecord* report = nullptr;
    RFTableRecord* table = nullptr;
    RFDataBuffer* primary = nullptr;
};

TEST_F(RowBufferTest, BuffersGrowByATenthAndAtLeastAHundredSlots)
{
    struct Case {
        RFDataBuffer* buffer;
        int32_t pushes;
        int32_t capacity;
    };
    RFDeleteBuffer deleted(table, report);
    RFFilterBuffer filtered(table, report);
    RFDataBuffer other(table, report, true);
    Case cases[] = {
        {&other, 1, 100},
        {&other, 98, 100},  // 99 rows: one slot stays free
        {&other, 1, 200},   // the 100th row reaches the capacity
        {&deleted, 9, 10},
        {&deleted, 1, 110},  // the 10th row grows a delete buffer by 100
        {&filtered, 1, 100},
    };
    for (const Case& c : cases) {
        for (int32_t i = 0; i < c.pushes; ++i)
            c.buffer->Push(nullptr);
        EXPECT_EQ(c.buffer->Capacity(), c.capacity) << c.buffer->Count();
    }
    other.Grow(1000);
    EXPECT_EQ(other.Capacity(), 1200);
    deleted.Release();  // the delete buffer forgets its array without freeing it
    EXPECT_EQ(deleted.Count(), 0);
    EXPECT_EQ(deleted.Rows(), nullptr);
}

TEST_F(RowBufferTest, RowsTakeIdsInCreationOrder)
{
    for (int32_t row = 0; row < 3; ++row)
        delivered(row, row * 10);
    ASSERT_EQ(primary->Count(), 3);
    for (int32_t row = 0; row < 3; ++row) {
        RFRowTrailer* t = primary->Row(row)->trailer;
        EXPECT_EQ(t->rowId, row + 1);
        EXPECT_NE(t->layouts[0], nullptr);
        EXPECT_EQ(*static_cast<int32_t*>(primary->GetItem(row, 3)), row * 10);
        EXPECT_EQ(primary->GetItem(row, 1), nullptr);  // never set: null
    }
    // Values that skip a row number still make the rows in order.
    primary->SetItemAt(3, 3, longValue(7));
    EXPECT_EQ(primary->Count(), 4);
    EXPECT_EQ(table->rowCounter, 4);
}

TEST_F(RowBufferTest, SetItemKeepsTheDeliveredValueAsTheOriginal)
{
    delivered(0, 1);
    void* first = primary->GetItem(0, 3);
    primary->SetItem(0, 3, longValue(2));
    primary->SetItem(0, 3, longValue(3));  // the intermediate value is freed
    EXPECT_EQ(primary->GetItemOrOriginal(0, 3, true), first);
    EXPECT_EQ(*static_cast<int32_t*>(primary->GetItemOrOriginal(0, 3, false)), 3);
    EXPECT_EQ(primary->RowStatus(1), 1);
    EXPECT_EQ(primary->ItemStatus(1, 3), 1);
    EXPECT_EQ(primary->ItemStatus(1, 2), 0);
    EXPECT_EQ(primary->Row(0)->trailer->changes, 2);
    // Dropping the only original clears modified and the originals table.
    EXPECT_EQ(primary->SetItemStatus(1, 3, 0), 0);
    EXPECT_EQ(primary->RowStatus(1), 0);
    EXPECT_EQ(primary->Row(0)->trailer->originals, nullptr);
}

TEST_F(RowBufferTest, KeyChangesAndNewRows)
{
    delivered(0, 1);
    delivered(1, 1);
    WCHAR* key = static_cast<WCHAR*>(memAlloc(ctx, 8, nullptr));
    std::memcpy(key, u"abc", 8);
    primary->SetItem(0, 1, key);
    EXPECT_TRUE(primary->Row(0)->trailer->status & RF_ROW_KEY_CHANGED);

    // A new row keeps no originals and never marks a key change.
    ASSERT_EQ(primary->SetRowStatus(2, 2), 0);
    WCHAR* other = static_cast<WCHAR*>(memAlloc(ctx, 8, nullptr));
    std::memcpy(other, u"xyz", 8);
    primary->SetItem(1, 1, other);
    RFRowTrailer* t = primary->Row(1)->trailer;
    EXPECT_EQ(t->originals, nullptr);
    EXPECT_FALSE(t->status & RF_ROW_KEY_CHANGED);
    EXPECT_EQ(primary->RowStatus(2), 3);
    EXPECT_EQ(primary->ItemStatus(2, 1), 1);
    // Row status 0 keeps the new bit.
    EXPECT_EQ(primary->SetRowStatus(2, 0), 0);
    EXPECT_EQ(primary->RowStatus(2), 2);
}

TEST_F(RowBufferTest, StatusOperationsCheckTheirArguments)
{
    delivered(0, 1);
    struct Case {
        int32_t result;
        int32_t expected;
    } cases[] = {
        {primary->RowStatus(0), RF_ROW_BAD_ROW},
        {primary->RowStatus(2), RF_ROW_BAD_ROW},
        {primary->ItemStatus(1, 0), RF_ROW_BAD_COLUMN},
        {primary->ItemStatus(1, 4), RF_ROW_BAD_COLUMN},
        {primary->SetRowStatus(1, 4), RF_ROW_BAD_VALUE},
        {primary->SetItemStatus(1, 2, 7), RF_ROW_BAD_VALUE},
        {primary->SetItemStatus(3, 2, 1), RF_ROW_BAD_ROW},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected);
    // Item status 1 keeps a copy of the current value as the original.
    ASSERT_EQ(primary->SetItemStatus(1, 3, 1), 0);
    void* original = primary->GetItemOrOriginal(0, 3, true);
    ASSERT_NE(original, primary->GetItem(0, 3));
    EXPECT_EQ(*static_cast<int32_t*>(original), 1);
    EXPECT_EQ(primary->RowStatus(1), 1);
}

TEST_F(RowBufferTest, RowsMoveByPointerWithTheirPositions)
{
    for (int32_t row = 0; row < 3; ++row)
        delivered(row, row);
    for (int32_t row = 0; row < 3; ++row)
        primary->Row(row)->trailer->layouts[0]->y = row * 20;
    RFRowRecord* moved = primary->Row(2);
    primary->RemoveAt(2);
    EXPECT_EQ(primary->Count(), 2);
    EXPECT_EQ(primary->Rows()[2], nullptr);
    // Put it back first (the caller raises the count): it takes the place
    // and the y of the old first row, and the rows after it move down.
    primary->Push(nullptr);
    EXPECT_EQ(primary->InsertAt(1, moved, 20), 0);
    EXPECT_EQ(primary->Row(0), moved);
    EXPECT_EQ(moved->trailer->layouts[0]->y, 0);
    EXPECT_EQ(primary->Row(1)->trailer->layouts[0]->y, 20);
    EXPECT_EQ(primary->Row(2)->trailer->layouts[0]->y, 40);
    EXPECT_EQ(tblBufferOfArray(table, primary->Rows()), primary);
    EXPECT_EQ(tblBufferByNumber(table, 3), nullptr);
}

}  // namespace

TEST_F(RowBufferTest, RowsMadeInDenseMemoryChangeGrowAndGoLikeAnyOther)
{
    // Row blocks and values one after the other, with nothing between them.
    constexpr int32_t kRows = 3000;
    {
        MemDenseScope dense(ctx);
        for (int32_t row = 0; row < kRows; ++row) {
            delivered(row, row);
            WCHAR* key = static_cast<WCHAR*>(memAlloc(ctx, 8, nullptr));
            std::memcpy(key, u"abc", 8);
            primary->SetItemAt(row, 1, key);
        }
    }
    for (int32_t row = 0; row < kRows; ++row) {
        ASSERT_EQ(memSize(ctx, primary->GetItem(row, 3)), 8u) << row;
        primary->SetItem(row, 3, longValue(-row));
        primary->SetItem(row, 3, longValue(row + 1));  // frees the value before
        // A value grown out of its block keeps its characters.
        auto* key = static_cast<WCHAR*>(memRealloc(ctx, primary->GetItem(row, 1), 64, nullptr));
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(std::u16string(key), u"abc");
        primary->PutItem(row, 1, key);
    }
    RFRowRecord** before = primary->Rows();
    RFRowRecord* first = before[0];
    ASSERT_TRUE(rfRowsAddColumn(report, before, kRows, 4));  // every block moves
    EXPECT_NE(primary->Row(0), first);
    for (int32_t row = 0; row < kRows; ++row) {
        EXPECT_EQ(*static_cast<int32_t*>(primary->GetItemOrOriginal(row, 3, true)), row);
        EXPECT_EQ(*static_cast<int32_t*>(primary->GetItem(row, 3)), row + 1);
        EXPECT_EQ(primary->GetItem(row, 4), nullptr);
    }
}

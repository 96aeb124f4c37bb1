// Dot-notation row operations: rows made for an assignment beyond a
// buffer's end, detached rows freed, and the item type of a reference.

#include "engine/data/dot_rows.h"
#include "engine/data/row_buffer.h"
#include "engine/grouping/aggregate_results.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/grouping/group_breaks.h"
#include "tests/engine/data/item_fixture.h"

namespace {

class DotRows : public ItemFixture {
protected:
    void TearDown() override
    {
        tblDeleteBuffer(table.deleteBuffer);
        tblDeleteBuffer(table.filterBuffer);
        ItemFixture::TearDown();
    }
    static uint16_t status(RFDataBuffer* b, int32_t index)
    {
        return b->Row(index)->trailer->status;
    }
};

TEST_F(DotRows, AnAssignmentBeyondTheEndMakesTheMissingRows)
{
    const int32_t all = table.columnSlots - 1;
    // Delete buffer: made, grown by at least 101 slots, rows new and deleted.
    EXPECT_EQ(rfDotGrowForRow(&report, 3, RF_BUFFER_DELETE, all), 0);
    ASSERT_NE(table.deleteBuffer, nullptr);
    EXPECT_EQ(table.deleteBuffer->Count(), 3);
    EXPECT_GE(table.deleteBuffer->Capacity(), 101);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(status(table.deleteBuffer, i), RF_ROW_NEW | RF_ROW_DELETED);

    // Filter buffer: rows new, the table's rows-changed mark set.
    EXPECT_EQ(rfDotGrowForRow(&report, 2, RF_BUFFER_FILTER, 1), 0);
    ASSERT_NE(table.filterBuffer, nullptr);
    EXPECT_EQ(table.filterBuffer->Count(), 2);
    EXPECT_EQ(status(table.filterBuffer, 1), RF_ROW_NEW);
    EXPECT_NE(table.flags & 0x400000u, 0u);

    // Primary buffer: empty new rows when every column is assigned.
    EXPECT_EQ(rfDotGrowForRow(&report, 4, RF_BUFFER_PRIMARY, all), 0);
    EXPECT_EQ(primary->Count(), 4);
    EXPECT_EQ(status(primary, 0), 0);
    EXPECT_EQ(status(primary, 3), RF_ROW_NEW);
    EXPECT_EQ(primary->GetItem(3, 2), nullptr);

    // Rows assigned only some columns take the others' initial values;
    // rows that exist need none.
    EXPECT_EQ(rfDotGrowForRow(&report, 6, RF_BUFFER_PRIMARY, 2), 0);
    EXPECT_EQ(primary->Count(), 6);
    EXPECT_EQ(status(primary, 5), RF_ROW_NEW);
    EXPECT_EQ(rfDotGrowForRow(&report, 2, RF_BUFFER_PRIMARY, 2), 0);
    EXPECT_EQ(rfDotGrowForRow(&report, 1, 3, all), RF_DOT_BAD_BUFFER);
}

TEST_F(DotRows, DetachedRowsAreFreedWithWhatTheyHold)
{
    // Row 0 keeps an original, a group break record and group results; the
    // results belong to the report's table of them and go with it.
    auto* value = static_cast<double*>(memAlloc(ctx, sizeof(double), nullptr));
    *value = 5;
    primary->SetItem(0, 2, value);
    RFLayoutEntry* entry = rfAggrRowEntry(&table, 0, 2);
    ASSERT_NE(entry, nullptr);
    void** groups = rfAggrGroupSlots(&report, 0, 2);
    ASSERT_NE(groups, nullptr);
    groups[1] = rfAggrNewResults(ctx, 1);
    rfAggrSlotAt(ctx, static_cast<RFAggrResults*>(groups[1]), 0);
    auto* record =
        static_cast<RFGroupBreakRecord*>(memAlloc(ctx, sizeof(RFGroupBreakRecord), nullptr));
    *record = {};
    record->beginLevels = static_cast<int32_t*>(memAlloc(ctx, 8, nullptr));
    entry->groupBreak = record;

    int32_t count = primary->Count();
    RFRowRecord** rows = primary->Rows();
    primary->Detach();
    rfDotFreeRows(&report, &rows, count);
    EXPECT_EQ(rows, nullptr);
    EXPECT_EQ(primary->Count(), 0);
    rfAggrStateFree(&report);
}

TEST_F(DotRows, ItemTypeOfAColumnReference)
{
    int32_t type = 0;
    EXPECT_EQ(rfDotItemType(&report, nullptr, 3, &type), 0);
    EXPECT_EQ(type, RF_TYPE_DECIMAL);
    EXPECT_EQ(rfDotItemType(&report, nullptr, 11, &type), 0);
    EXPECT_EQ(type, -2);
}

}  // namespace

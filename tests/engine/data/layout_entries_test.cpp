// The pool of layout entries: entries handed out one after another in
// chunks, each with the row it belongs to before it, the end of a chunk
// naming no row, and freed entries handed out again.

#include <gtest/gtest.h>

#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/data/layout_entries.h"
#include "runtime/memory/mem_context.h"

namespace {

class LayoutEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        report.context = memContextCreate(0);
        report.table = &table;
        table.report = &report;
    }
    void TearDown() override { memContextDestroy(report.context); }

    RFReportRecord report{};
    RFTableRecord table{};
    RFRowRecord rows[64]{};
};

TEST_F(LayoutEntries, EntriesComeOneAfterAnotherEachWithItsRowAndChunksEndWithNone)
{
    RFLayoutEntry* previous = nullptr;
    int32_t ends = 0;
    for (RFRowRecord& row : rows) {
        RFLayoutEntry* entry = tblNewLayoutEntry(&table);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->y, 0);
        EXPECT_EQ(entry->groupBreak, nullptr);
        EXPECT_EQ(tblLayoutEntryRow(entry), nullptr);
        tblSetLayoutEntryRow(entry, &row);
        if (previous && tblNextLayoutEntry(previous) != entry) {
            // A new chunk: the place after the last entry of the one before
            // names no row, though every entry of it has one.
            EXPECT_EQ(tblLayoutEntryRow(tblNextLayoutEntry(previous)), nullptr);
            ++ends;
        }
        entry->y = 7;
        EXPECT_EQ(tblLayoutEntryRow(entry), &row);
        previous = entry;
    }
    // Chunks of 16 and 32 entries, then a third one.
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(tblLayoutEntryRow(tblNextLayoutEntry(previous)), nullptr);
}

TEST_F(LayoutEntries, AFreedEntryComesBackZeroedWithoutItsRowThroughTheRowsOwner)
{
    RFLayoutEntry* entry = tblNewLayoutEntry(&table);
    RFLayoutEntry* other = tblNewLayoutEntry(&table);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(tblNextLayoutEntry(entry), other);
    tblSetLayoutEntryRow(entry, &rows[0]);
    tblSetLayoutEntryRow(other, &rows[1]);
    entry->y = 5;
    entry->page = 3;
    // A report sharing the rows gives its entries back to the owner's pool.
    RFTableRecord shared{};
    shared.sharePrimary = &report;
    tblFreeLayoutEntry(&shared, entry);
    EXPECT_EQ(tblLayoutEntryRow(entry), nullptr);
    EXPECT_EQ(tblLayoutEntryRow(other), &rows[1]);  // its neighbour keeps its row
    RFLayoutEntry* again = tblNewLayoutEntry(&shared);
    EXPECT_EQ(again, entry);
    EXPECT_EQ(again->y, 0);
    EXPECT_EQ(again->page, 0);
    EXPECT_EQ(tblLayoutEntryRow(again), nullptr);
    // Without a report there is no memory to take entries from.
    RFTableRecord alone{};
    EXPECT_EQ(tblNewLayoutEntry(&alone), nullptr);
    tblFreeLayoutEntry(&alone, nullptr);
}

}  // namespace

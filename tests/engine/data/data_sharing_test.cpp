// Data sharing between reports: the share list and the reports' layout
// slots as reports join and leave, rows that reach the secondaries as they
// are made, and the pending edits of the secondaries before an update.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../model/model_fixture.h"
#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/data_sharing.h"
#include "engine/data/layout_entries.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/data/update_status.h"
#include "engine/database/update.h"

namespace {

// Four rows from the data source, which go to the delete buffer when
// deleted.
std::u16string rowsWith(const char16_t* dayType, const char16_t* height = u"20")
{
    return std::u16string(u"release 11;\r\n"
                          u"table(column=(type=char(20) name=name dbname=\"name\") "
                          u"column=(type=number name=amount dbname=\"amount\") "
                          u"column=(type=") +
        dayType +
        u" name=day dbname=\"day\") "
        u"retrieve=\"SELECT name, amount, day FROM t\" update=\"t\")\r\n"
        u"data(\"Ada\", 100, null, \"Bob\", 200, null, \"Cy\", 300, null, "
        u"\"Dee\", 400, null,)\r\n"
        u"detail(height=" +
        height + u")\r\n";
}

class DataSharing : public model_fixture::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        primary = compileReady(rowsWith(u"date"));
        ASSERT_NE(primary, nullptr);
    }

    // Every row of the three buffers has `slots` layout slots, each entry
    // naming its row and slot.
    static bool slotsOfEveryRow(RFReportRecord* r, int16_t slots)
    {
        RFTableRecord* t = r->table;
        for (RFDataBuffer* b :
            {static_cast<RFDataBuffer*>(t->primary), static_cast<RFDataBuffer*>(t->deleteBuffer),
                static_cast<RFDataBuffer*>(t->filterBuffer)}) {
            for (int32_t i = 0; b && i < b->Count(); ++i) {
                RFRowRecord* row = b->Row(i);
                if (row->trailer->slots != slots)
                    return false;
                for (int16_t s = 0; s < slots; ++s)
                    if (!tblLayoutEntryIsOf(row->trailer->layouts[s], row, s))
                        return false;
            }
        }
        return true;
    }

    RFReportRecord* primary = nullptr;
};

TEST_F(DataSharing, ColumnsMatchWhenDateAndDatetimeMeet)
{
    RFReportRecord* datetime = compileReady(rowsWith(u"datetime"));
    RFReportRecord* text = compileReady(rowsWith(u"char(10)"));
    RFReportRecord* fewer = compileReady(model_fixture::kMinimal);
    ASSERT_TRUE(datetime && text && fewer);
    EXPECT_EQ(tblShareData(primary, text), -5);
    EXPECT_EQ(tblShareData(primary, fewer), -5);
    EXPECT_EQ(tblShareCount(primary), 0);
    EXPECT_EQ(text->table->sharePrimary, nullptr);
    ASSERT_EQ(tblShareData(primary, datetime), 0);
    EXPECT_EQ(tblShareCount(primary), 1);
    EXPECT_EQ(datetime->table->primary->Count(), 4);
    // Sharing again with the same primary changes nothing.
    EXPECT_EQ(tblShareData(primary, datetime), 0);
    EXPECT_EQ(tblShareCount(primary), 1);
    EXPECT_EQ(primary->table->layoutSlots, 2);
}

TEST_F(DataSharing, SlotsFollowTheShareListAsReportsJoinAndLeave)
{
    // Rows in all three buffers: one deleted, one filtered out.
    ASSERT_EQ(primary->object->DeleteRow(1), 1);
    ASSERT_EQ(primary->object->SetFilter(u"amount < 400"), 0);
    ASSERT_EQ(primary->object->Filter(), 1);
    ASSERT_EQ(primary->table->deleteBuffer->Count(), 1);
    ASSERT_EQ(primary->table->filterBuffer->Count(), 1);

    std::vector<RFReportRecord*> secondaries;
    for (int i = 0; i < 3; ++i) {
        secondaries.push_back(compileReady(rowsWith(u"date")));
        ASSERT_NE(secondaries.back(), nullptr);
        ASSERT_EQ(tblShareData(primary, secondaries.back()), 0);
    }
    EXPECT_EQ(tblShareCount(primary), 3);
    EXPECT_EQ(tblShareList(primary), secondaries);
    EXPECT_TRUE(slotsOfEveryRow(primary, 4));
    EXPECT_EQ(secondaries[2]->table->layoutSlot, 3);
    EXPECT_EQ(secondaries[2]->table->deleteBuffer->Count(), 1);
    EXPECT_EQ(secondaries[2]->table->filterBuffer->Count(), 1);

    // The second leaves: the others take slots 1 and 2, in every buffer.
    tblShareDataOff(secondaries[1]);
    EXPECT_EQ(tblShareCount(primary), 2);
    EXPECT_EQ(tblShareList(primary), (std::vector{secondaries[0], secondaries[2]}));
    EXPECT_EQ(secondaries[0]->table->layoutSlot, 1);
    EXPECT_EQ(secondaries[2]->table->layoutSlot, 2);
    EXPECT_EQ(primary->table->layoutSlots, 3);
    EXPECT_TRUE(slotsOfEveryRow(primary, 3));
    // The one that left shares nothing and has no rows; the primary keeps
    // its own.
    RFTableRecord* left = secondaries[1]->table;
    EXPECT_EQ(left->sharePrimary, nullptr);
    EXPECT_EQ(left->layoutSlot, 0);
    EXPECT_EQ(
        left->primary->Count() + left->deleteBuffer->Count() + left->filterBuffer->Count(), 0);
    EXPECT_EQ(primary->table->primary->Count(), 2);

    // Ending the primary's sharing lets every secondary go and frees the
    // list.
    tblShareDataOff(primary);
    EXPECT_EQ(tblShareCount(primary), 0);
    EXPECT_EQ(primary->table->sharePeers, nullptr);
    EXPECT_EQ(primary->table->layoutSlots, 1);
    EXPECT_TRUE(slotsOfEveryRow(primary, 1));
    EXPECT_EQ(secondaries[2]->table->primary->Count(), 0);
}

TEST_F(DataSharing, RowsStoredOneByOneReachEverySecondaryInItsOwnPlace)
{
    // As when stored rows are read: items go in row by row, each new row
    // made with its first item.
    RFReportRecord* secondary = compileReady(rowsWith(u"date", u"30"));
    ASSERT_NE(secondary, nullptr);
    ASSERT_EQ(tblShareData(primary, secondary), 0);
    const int32_t height = rfDetailHeightPixels(secondary);
    ASSERT_NE(height, rfDetailHeightPixels(primary));
    RFDataBuffer* rows = primary->table->primary;
    for (int32_t r = 4; r < 7; ++r)
        rows->SetItemAt(r, 1, nullptr);
    ASSERT_EQ(rows->Count(), 7);
    ASSERT_EQ(secondary->table->primary->Count(), 7);
    EXPECT_EQ(secondary->table->primary->Rows(), rows->Rows());
    for (int32_t r = 4; r < 7; ++r) {
        const RFLayoutEntry* entry = rows->Row(r)->trailer->layouts[1];
        ASSERT_TRUE(tblLayoutEntryIsOf(entry, rows->Row(r), 1)) << r;
        EXPECT_EQ(entry->height, height) << r;
        EXPECT_EQ(entry->y, r * height) << r;
    }
    // A report that shares nothing, or none, hands nothing on.
    tblShareRowAdded(secondary, 0, 0);
    tblShareRowAdded(nullptr, 0, 0);
    EXPECT_EQ(rows->Row(0)->trailer->slots, 2);
}

// The reports asked to accept their pending edit text, in order; the one
// named refuses.
std::vector<RFReportRecord*> g_asked;
RFReportRecord* g_refusing = nullptr;

int32_t recordAccept(RFReportRecord* report)
{
    g_asked.push_back(report);
    return report == g_refusing ? 0 : 1;
}

TEST_F(DataSharing, PendingEditsOfTheSecondariesStopAtTheFirstRefusal)
{
    RFReportRecord* first = compileReady(rowsWith(u"date"));
    RFReportRecord* second = compileReady(rowsWith(u"date"));
    ASSERT_TRUE(first && second);
    ASSERT_EQ(tblShareData(primary, first), 0);
    ASSERT_EQ(tblShareData(primary, second), 0);
    // The reports' views answer through a port of the test's own.
    RFReportPort port = rfPortOf(first);
    port.acceptText = recordAccept;
    for (RFReportRecord* r : {primary, first, second})
        rfSetReportPort(r, &port);

    struct Case {
        RFReportRecord* refusing;
        int32_t answer;
        std::vector<RFReportRecord*> asked;
    };
    const Case cases[] = {
        {nullptr, 1, {first, second}},
        {first, 0, {first}},
        {second, 0, {first, second}},
    };
    for (const Case& c : cases) {
        g_asked.clear();
        g_refusing = c.refusing;
        EXPECT_EQ(tblShareAcceptText(primary), c.answer);
        EXPECT_EQ(g_asked, c.asked);
    }

    // An update takes the primary's pending edit and then the secondaries';
    // a refusal ends it before anything else happens.
    for (RFReportRecord* refusing : {primary, second}) {
        g_asked.clear();
        g_refusing = refusing;
        EXPECT_EQ(tblUpdate(primary, false, false), -1);
        EXPECT_EQ(g_asked.front(), primary);
        EXPECT_EQ(g_asked.back(), refusing);
    }
    g_refusing = nullptr;
    for (RFReportRecord* r : {primary, first, second})
        rfSetReportPort(r, rfEnginePort());
}

TEST_F(DataSharing, AResetOfTheUpdateStatusThroughASecondaryFreesTheOwnersDeletedRows)
{
    RFReportRecord* secondary = compileReady(rowsWith(u"date"));
    ASSERT_NE(secondary, nullptr);
    ASSERT_EQ(tblShareData(primary, secondary), 0);
    ASSERT_EQ(primary->object->DeleteRow(1), 1);
    ASSERT_EQ(secondary->object->DeleteRow(1), 1);
    ASSERT_EQ(primary->table->deleteBuffer->Count(), 2);
    ASSERT_EQ(secondary->table->deleteBuffer->Count(), 2);
    // The update ran on the secondary: the owner's deleted rows are freed and
    // neither report counts them any longer.
    tblResetUpdateStatus(secondary);
    EXPECT_EQ(primary->table->deleteBuffer->Count(), 0);
    EXPECT_EQ(secondary->table->deleteBuffer->Count(), 0);
    EXPECT_EQ(secondary->table->primary->Count(), 2);
    // Run on the primary, the secondaries take the emptied buffer too.
    ASSERT_EQ(primary->object->DeleteRow(1), 1);
    tblResetUpdateStatus(primary);
    EXPECT_EQ(secondary->table->deleteBuffer->Count(), 0);
    EXPECT_EQ(secondary->table->primary->Count(), 1);
}

}  // namespace

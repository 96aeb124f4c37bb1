// Retrieve answers -1: rows come from sources, files, imports and the
// control interface, never from a database.  Its events and the column
// binding a result would use.

#include <gtest/gtest.h>

#include "engine/database/retrieve.h"
#include "recording_driver.h"
#include "runtime/containers/sh_list.h"
#include "update_fixture.h"

namespace {

using update_fixture::ordersSource;
using Retrieve = update_fixture::UpdateTest;

// The refusal is silent: the host gets no event, not even a database error, and the three rows of
// the source stay.
TEST_F(Retrieve, AnswersMinusOneAndLeavesTheRows)
{
    ASSERT_NE(open(ordersSource()), nullptr);
    EXPECT_EQ(tblRetrieve(report), -1);
    EXPECT_EQ(primary()->Count(), 3);
    EXPECT_TRUE(host.events.empty());
}

TEST_F(Retrieve, EventsGoToTheHostButNotFromANestedChild)
{
    ASSERT_NE(open(ordersSource()), nullptr);
    // The number the host returns for this event is passed back as the result of
    // rfRetrieveStartEvent.
    host.answers[RF_EVENT_RETRIEVE_START] = [](RFDatabaseEventArgs&) { return 1; };
    EXPECT_EQ(rfRetrieveStartEvent(report), 1);
    rfRetrieveRowEvent(report);
    // The row event carries 3, which is the number of rows the source was opened with.
    EXPECT_EQ(host.last(RF_EVENT_RETRIEVE_ROW)->args.first, 3);
    rfRetrievePreviewEvent(report, u"SELECT 1");
    EXPECT_EQ(host.last(RF_EVENT_SQL_PREVIEW)->args.first, 1);
    EXPECT_EQ(host.last(RF_EVENT_SQL_PREVIEW)->args.sql, u"SELECT 1");
    // Cleared here, so that the last check sees only events sent after the report became a child.
    host.events.clear();
    report->reportFlags |= RF_REPORT_CHILD;
    // The host's handler would still answer 1, so 0 shows that it was not asked.
    EXPECT_EQ(rfRetrieveStartEvent(report), 0);
    rfRetrieveRowEvent(report);
    rfRetrievePreviewEvent(report, u"SELECT 1");
    EXPECT_TRUE(host.events.empty());
}

// The same four descriptors are bound twice, first with types that fit the report and then with
// one that does not.
TEST_F(Retrieve, ResultColumnsThatDoNotFitAreReported)
{
    ASSERT_NE(open(ordersSource()), nullptr);
    RecordingDriver driver;
    DBIColumnDesc columns[4] = {};
    const int32_t kinds[4] = {DBI_TYPE_INTEGER, DBI_TYPE_VARCHAR, DBI_TYPE_DOUBLE, DBI_TYPE_DATE};
    ShList* list = shListCreate(driver.context(), nullptr);
    for (int i = 0; i < 4; ++i) {
        columns[i].type = kinds[i];
        columns[i].size = 30;
        shListAppend(list, &columns[i]);
    }
    DBITransaction* block = driver.block();
    block->resultList = list;
    EXPECT_EQ(rfRetrieveBindColumns(report, block), 1);
    EXPECT_EQ(columns[0].type, DBI_TYPE_LONG);
    EXPECT_EQ(columns[1].type, DBI_TYPE_CHAR);
    // The size changes from characters to bytes: 30 characters of two bytes each make 60.
    EXPECT_EQ(columns[1].size, 60);
    EXPECT_NE(columns[3].fetchBuffer, nullptr);
    // This releases the fetch buffers and clears their pointers; the descriptors and the list stay
    // usable for the second bind.
    rfRetrieveFreeBuffers(report, block);
    EXPECT_EQ(columns[3].fetchBuffer, nullptr);

    // A binary result has no counterpart in the date column due, so the whole bind is refused.
    columns[3].type = DBI_TYPE_BINARY;
    EXPECT_EQ(rfRetrieveBindColumns(report, block), 0);
    const auto* error = host.last(RF_EVENT_DB_ERROR);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->args.first, -5);
    EXPECT_EQ(error->args.message, u"Select Error: Column lists do not match.");
    // The earlier columns fit, yet no buffer is left behind on them after a failed bind.
    EXPECT_EQ(columns[0].fetchBuffer, nullptr);
    shListFree(list);
}

}  // namespace

// Running an update: the order of the passes, repeated statements, the
// host's answers to the events, failures and what they leave in the rows.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/database/requests.h"
#include "engine/database/update.h"
#include "recording_driver.h"
#include "update_fixture.h"

namespace {

using update_fixture::ordersSource;

class UpdateRun : public update_fixture::UpdateTest {
protected:
    RecordingDriver driver;

    void SetUp() override
    {
        UpdateTest::SetUp();
        driver.answer(DBI_REQ_ROWS_AFFECTED, {.result = 1});
        driver.answerDates();
    }
    RFReportRecord* openWithDriver(const std::u16string& source)
    {
        if (!open(source))
            return nullptr;
        table()->transaction = driver.block();
        return report;
    }
    // The codes the driver got, without the questions of the preparation.
    std::vector<int32_t> work() const
    {
        std::vector<int32_t> out;
        for (int32_t code : driver.codes())
            if (code != DBI_REQ_NO_DATETIME_WHERE && code != DBI_REQ_DECIMAL_CONVERSION &&
                code != DBI_REQ_BIND_STYLE && code != DBI_REQ_MAP_NAME)
                out.push_back(code);
        return out;
    }
};

TEST_F(UpdateRun, DeletedRowsFirstThenKeyChangesThenTheModifiedRows)
{
    ASSERT_NE(openWithDriver(ordersSource()), nullptr);
    deleteRow(1);         // Ada
    setLong(1, 1, 22);    // Bob's key changes
    setDouble(2, 3, 35);  // Cy's amount
    const int32_t added = appendRow();
    setLong(added, 1, 4);
    EXPECT_EQ(tblUpdate(report, false, true), 0);
    EXPECT_EQ(host.previews(),
        (std::vector<std::u16string>{u"DELETE FROM orders WHERE id = 1 ",
            u"DELETE FROM orders WHERE id = 2 ",
            u"INSERT INTO orders ( id, customer, amount, due ) VALUES ( 22, 'Bob', 20, "
            u"D'2024-3-2' )",
            u"UPDATE orders SET amount = 35 WHERE id = 3 ",
            u"INSERT INTO orders ( id ) VALUES ( 4 )"}));
    // The handed-over block's transaction is the host's: no commit.
    for (int32_t code : driver.codes())
        EXPECT_NE(code, DBI_REQ_COMMIT);
    ASSERT_EQ(host.codes().front(), RF_EVENT_UPDATE_START);
    const auto* end = host.last(RF_EVENT_UPDATE_END);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->args.first, 1);   // inserted
    EXPECT_EQ(end->args.second, 2);  // updated (the key change and the amount)
    EXPECT_EQ(end->args.third, 1);   // deleted
    // The update status is reset: no deleted rows, no flags, no originals.
    EXPECT_EQ(table()->deleteBuffer->Count(), 0);
    for (int32_t row = 1; row <= primary()->Count(); ++row)
        EXPECT_EQ(status(primary(), row) & (RF_ROW_NEW | RF_ROW_MODIFIED | RF_ROW_KEY_CHANGED), 0);
    EXPECT_EQ(primary()->ItemStatus(1, 1), 0);
}

TEST_F(UpdateRun, KeyInPlaceUpdatesTheKey)
{
    ASSERT_NE(openWithDriver(ordersSource(u"updatewhere=0 updatekeyinplace=yes")), nullptr);
    setLong(2, 1, 22);
    EXPECT_EQ(tblUpdate(report, false, true), 0);
    EXPECT_EQ(
        host.previews(), std::vector<std::u16string>{u"UPDATE orders SET id = 22 WHERE id = 2 "});
}

TEST_F(UpdateRun, ConsecutiveInsertsRepeatOnePreparedStatement)
{
    driver.answer(DBI_REQ_BIND_STYLE, {.result = DBI_BIND_QUESTION});
    ASSERT_NE(openWithDriver(ordersSource()), nullptr);
    for (int32_t id : {4, 5}) {
        const int32_t row = appendRow();
        setLong(row, 1, id);
    }
    EXPECT_EQ(tblUpdate(report, false, true), 0);
    EXPECT_EQ(work(), (std::vector<int32_t>{243, 244, 245, 244, 245, 246}));

    // An UPDATE between two INSERTs ends the repetition.
    driver.clear();
    ASSERT_NE(openWithDriver(ordersSource()), nullptr);
    int32_t row = appendRow();
    setLong(row, 1, 4);
    setDouble(3, 3, 1);
    // Rows: Ada, Bob, the new row 4, Cy (modified), the new row 5.
    std::swap(primary()->Rows()[2], primary()->Rows()[3]);
    row = appendRow();
    setLong(row, 1, 5);
    EXPECT_EQ(tblUpdate(report, false, true), 0);
    EXPECT_EQ(work(), (std::vector<int32_t>{243, 244, 245, 243, 244, 245, 38, 243, 244, 245, 246}));
}

TEST_F(UpdateRun, TheHostMaySkipOrStopAStatement)
{
    ASSERT_NE(openWithDriver(ordersSource()), nullptr);
    setDouble(1, 3, 1);
    setDouble(2, 3, 2);
    host.answers[RF_EVENT_SQL_PREVIEW] = [](RFDatabaseEventArgs& args) {
        return args.row == 1 ? 2 : 0;  // skip the first statement
    };
    EXPECT_EQ(tblUpdate(report, false, true), 0);
    EXPECT_EQ(driver.statements(DBI_REQ_PREPARE),
        std::vector<std::u16string>{u"UPDATE orders SET amount = 2 WHERE id = 2 "});
    EXPECT_EQ(host.last(RF_EVENT_UPDATE_END)->args.second, 2);

    // The host replaces a statement's text.
    host.events.clear();
    driver.clear();
    setDouble(1, 3, 7);
    host.answers[RF_EVENT_SQL_PREVIEW] = [](RFDatabaseEventArgs& args) {
        args.sql = u"UPDATE orders SET amount = 8 WHERE id = 1";
        return 0;
    };
    EXPECT_EQ(tblUpdate(report, false, true), 0);
    EXPECT_EQ(driver.statements(DBI_REQ_PREPARE),
        std::vector<std::u16string>{u"UPDATE orders SET amount = 8 WHERE id = 1"});

    // Answer 1 stops the update with the statement's text in the message.
    host.events.clear();
    driver.clear();
    setDouble(1, 3, 9);
    host.answers[RF_EVENT_SQL_PREVIEW] = [](RFDatabaseEventArgs&) { return 1; };
    EXPECT_EQ(tblUpdate(report, false, true), -1);
    EXPECT_TRUE(driver.statements(DBI_REQ_PREPARE).empty());
    const auto* error = host.last(RF_EVENT_DB_ERROR);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->args.message,
        u"\r\n\r\nNo changes made to database.\r\n\r\nUPDATE orders SET amount = 9 WHERE id = 1 ");
    EXPECT_EQ(status(primary(), 1) & RF_ROW_MODIFIED, RF_ROW_MODIFIED);
}

TEST_F(UpdateRun, ADeleteThatFindsNoRowFailsAndLeavesTheRowsAsTheyWere)
{
    ASSERT_NE(openWithDriver(ordersSource()), nullptr);
    setDouble(3, 3, 99);
    deleteRow(1);
    deleteRow(1);
    int32_t calls = 0;
    driver.answer(DBI_REQ_ROWS_AFFECTED,
        {.action = [&](DBITransaction* b) { b->result = ++calls == 2 ? 0 : 1; }});
    EXPECT_EQ(tblUpdate(report, false, true), -1);
    const auto* error = host.last(RF_EVENT_DB_ERROR);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->args.first, DBI_ERROR_DECLARED);
    EXPECT_EQ(error->args.message,
        u"Row changed between retrieve and update.\r\n\r\nNo changes made to database.\r\n\r\n"
        u"DELETE FROM orders WHERE id = 2 ");
    EXPECT_EQ(error->args.buffer, 1);
    EXPECT_EQ(error->args.row, 2);
    const auto* end = host.last(RF_EVENT_UPDATE_END);
    EXPECT_EQ(end->args.first + end->args.second + end->args.third, 0);
    // Every written flag is cleared; the delete buffer and the flags stay.
    EXPECT_EQ(table()->deleteBuffer->Count(), 2);
    EXPECT_EQ(status(table()->deleteBuffer, 1) & RF_ROW_WRITTEN, 0);
    EXPECT_EQ(status(primary(), 1) & RF_ROW_MODIFIED, RF_ROW_MODIFIED);
    // The failing statement's row and buffer stay for the host to ask.
    EXPECT_EQ(report->updateRow, 2);
    EXPECT_EQ(report->updateBuffer, 1);
    EXPECT_EQ(table()->transactionInUse, nullptr);
    // With the handed-over block the statement is closed, not rolled back.
    EXPECT_EQ(driver.codes().back(), DBI_REQ_CLOSE_STATEMENT);

    // A negative count is a key that is not unique.
    driver.clear();
    driver.answer(DBI_REQ_ROWS_AFFECTED, {.result = -2});
    EXPECT_EQ(tblUpdate(report, false, true), -1);
    EXPECT_EQ(host.last(RF_EVENT_DB_ERROR)->args.message.substr(0, 18), u"Key is not unique.");
}

TEST_F(UpdateRun, KeepStatusAndNewRowsDeletedBeforeTheyWereWritten)
{
    ASSERT_NE(openWithDriver(ordersSource()), nullptr);
    setDouble(1, 3, 5);
    EXPECT_EQ(tblUpdate(report, true, true), 0);
    EXPECT_EQ(status(primary(), 1) & RF_ROW_MODIFIED, RF_ROW_MODIFIED);
    EXPECT_EQ(status(primary(), 1) & RF_ROW_WRITTEN, RF_ROW_WRITTEN);

    // Only a new row that was deleted: nothing is sent, counts 0, 0, 0.
    driver.clear();
    host.events.clear();
    ASSERT_NE(openWithDriver(ordersSource()), nullptr);
    const int32_t row = appendRow();
    setLong(row, 1, 9);
    deleteRow(row);
    EXPECT_EQ(tblUpdate(report, false, true), 0);
    EXPECT_TRUE(driver.statements(DBI_REQ_PREPARE).empty());
    const auto* end = host.last(RF_EVENT_UPDATE_END);
    EXPECT_EQ(end->args.first + end->args.second + end->args.third, 0);
}

TEST_F(UpdateRun, StartRefusedAndNothingToUpdate)
{
    ASSERT_NE(openWithDriver(ordersSource()), nullptr);
    host.answers[RF_EVENT_UPDATE_START] = [](RFDatabaseEventArgs&) { return 1; };
    EXPECT_EQ(tblUpdate(report, false, true), -9);
    EXPECT_TRUE(driver.requests().empty());

    ASSERT_NE(openWithDriver(u"release 11;\r\ntable(column=(type=long name=id dbname=\"id\"))\r\n"),
        nullptr);
    EXPECT_EQ(tblUpdate(report, false, true), -1);
}

TEST_F(UpdateRun, AFailedUpdateTakesBackTheIdentityItStored)
{
    ASSERT_NE(
        openWithDriver(u"release 11;\r\n"
                       u"table(column=(type=long key=yes identity=yes name=id dbname=\"t.id\")\r\n"
                       u" column=(type=char(9) update=yes name=v dbname=\"t.v\")\r\n"
                       u" retrieve=\"SELECT id, v FROM t\" update=\"t\")\r\n"
                       u"data(1, \"a\",)\r\n"),
        nullptr);
    int32_t nextId = 40;
    driver.answer(DBI_REQ_IDENTITY, {.action = [&](DBITransaction* b) {
        EXPECT_EQ(b->argument6, DBI_TYPE_LONG);
        EXPECT_EQ(std::u16string(b->argument3), u"t");
        EXPECT_EQ(std::u16string(b->argument4), u"id");
        const int32_t id = ++nextId;
        std::memcpy(reinterpret_cast<void*>(b->argument2), &id, sizeof id);
        b->result = 1;
    }});
    const int32_t row = appendRow();
    setString(row, 2, u"new");
    setString(1, 2, u"b");
    // The new row first: its INSERT stores the identity, then the UPDATE
    // of the other row fails.
    std::swap(primary()->Rows()[0], primary()->Rows()[1]);
    driver.answer(DBI_REQ_ROWS_AFFECTED, {.result = 0});
    EXPECT_EQ(tblUpdate(report, false, true), -1);
    EXPECT_EQ(nextId, 41);
    EXPECT_EQ(primary()->GetItem(0, 1), nullptr);

    // The retry fetches the identity again and keeps it.
    driver.answer(DBI_REQ_ROWS_AFFECTED, {.result = 1});
    EXPECT_EQ(tblUpdate(report, false, true), 0);
    int32_t id = 0;
    std::memcpy(&id, primary()->GetItem(0, 1), sizeof id);
    EXPECT_EQ(id, 42);
}

}  // namespace

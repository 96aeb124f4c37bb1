// Reading a row again after an update: the select by key, the column check
// and what the row holds afterwards.

#include <cstring>

#include <gtest/gtest.h>

#include "engine/database/requests.h"
#include "engine/database/reselect.h"
#include "recording_driver.h"
#include "runtime/containers/sh_list.h"
#include "update_fixture.h"

namespace {

using update_fixture::ordersSource;

// The driver is scripted before each test: the describe answer hands over the four descriptors in
// columns and the fetch answer writes one row through them. A test may give a later answer for the
// same request to play a failure.
class Reselect : public update_fixture::UpdateTest {
protected:
    RecordingDriver driver;
    // The list holds pointers to these descriptors, so a test sees what a reselect did to their
    // types and can change a type before the next call.
    DBIColumnDesc columns[4] = {};
    ShList* described = nullptr;

    void SetUp() override
    {
        UpdateTest::SetUp();
        driver.answerDates();
        // The driver describes id, customer, amount and due.
        const int32_t kinds[4] = {
            DBI_TYPE_INTEGER, DBI_TYPE_VARCHAR, DBI_TYPE_DOUBLE, DBI_TYPE_DATE};
        described = shListCreate(driver.context(), nullptr);
        for (int i = 0; i < 4; ++i) {
            columns[i].type = kinds[i];
            columns[i].size = i == 1 ? 41 : 30;
            shListAppend(described, &columns[i]);
        }
        driver.answer(
            DBI_REQ_DESCRIBE, {.action = [this](DBITransaction* b) { b->resultList = described; }});
        // The row as the database holds it now.
        driver.answer(DBI_REQ_FETCH, {.action = [this](DBITransaction* b) {
            // The buffers written below hang on the described columns, so the fetch has to run
            // with that same list. A failed ASSERT leaves only this action, not the test.
            ASSERT_EQ(b->resultList, described);
            // The 32-bit number at the start of a fetch buffer tells null from value: 0 is a
            // value, -1 is null. All are set to 0 first, so that amount alone becomes null.
            for (DBIColumnDesc& c : columns)
                *static_cast<int32_t*>(c.fetchBuffer) = 0;
            const int32_t id = 2;
            std::memcpy(columns[0].data, &id, sizeof id);
            // Five characters and the terminator, two bytes each, make 12 bytes.
            std::memcpy(columns[1].data, u"Bobby", 12);
            *static_cast<int32_t*>(columns[2].fetchBuffer) = -1;  // amount is null
            // The year counts from 1900, so 124 is 2024. DT_NO_TIME in the hour marks a date
            // without a time.
            ShDateTime due{};
            due.year = 124;
            due.day = 9;
            due.hour = DT_NO_TIME;
            std::memcpy(columns[3].data, &due, sizeof due);
        }});
    }
};

// Row 2 is edited first, so the test can tell the database's text from the edit and see the change
// marks go away.
TEST_F(Reselect, ReadsTheRowByItsKeyAndClearsItsChanges)
{
    ASSERT_NE(open(ordersSource()), nullptr);
    // The transaction is attached to the table of the report just opened, so this follows each
    // open.
    table()->transaction = driver.block();
    setString(2, 2, u"changed");
    EXPECT_EQ(tblReselectRow(report, 2), 1);
    EXPECT_EQ(driver.statements(DBI_REQ_PREPARE),
        std::vector<std::u16string>{u"SELECT id, customer, amount, due FROM orders WHERE id = 2"});
    // The fetch buffers were asked for in the column's forms.
    EXPECT_EQ(columns[0].type, DBI_TYPE_LONG);
    // The described VARCHAR is rewritten to CHAR, as INTEGER is to LONG and DOUBLE to NUMBER; DATE
    // already has its form.
    EXPECT_EQ(columns[1].type, DBI_TYPE_CHAR);
    EXPECT_EQ(columns[2].type, DBI_TYPE_NUMBER);
    EXPECT_EQ(columns[3].type, DBI_TYPE_DATE);
    // GetItem counts rows from 0 and columns from 1, so this is row 2, column 2 of the setString
    // call above.
    EXPECT_EQ(std::u16string(static_cast<char16_t*>(primary()->GetItem(1, 2))), u"Bobby");
    // The -1 in the fetch buffer comes back as no item at all, not as the number 0.
    EXPECT_EQ(primary()->GetItem(1, 3), nullptr);
    EXPECT_EQ(static_cast<ShDateTime*>(primary()->GetItem(1, 4))->day, 9);
    // Only these two bits are compared, so other bits in the row's status do not matter.
    EXPECT_EQ(status(primary(), 2) & (RF_ROW_MODIFIED | RF_ROW_KEY_CHANGED), 0);
    for (int32_t column = 1; column <= 4; ++column)
        EXPECT_EQ(primary()->ItemStatus(2, column), 0);
    // The host sees the statement too: first is 2 here, where rfRetrievePreviewEvent passes 1, and
    // row names the row being read.
    const auto* preview = host.last(RF_EVENT_SQL_PREVIEW);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->args.first, 2);
    EXPECT_EQ(preview->args.second, 1);
    EXPECT_EQ(preview->args.row, 2);
}

// A quote in a text key is doubled inside its literal, and a null key becomes IS NULL, because in
// SQL a comparison with = NULL matches no row.
TEST_F(Reselect, KeysWithQuotesAndNulls)
{
    const std::u16string source =
        u"release 11;\r\n"
        u"table(column=(type=char(9) key=yes update=yes name=k dbname=\"t.k\")\r\n"
        u" column=(type=long key=yes update=yes name=n dbname=\"t.n\")\r\n"
        u" retrieve=\"SELECT k, n FROM t\" update=\"t\")\r\n"
        u"data(\"O'Neil\", null,)\r\n";
    ASSERT_NE(open(source), nullptr);
    table()->transaction = driver.block();
    // Only the statement text matters here. This answer replaces the fixture's row of four
    // columns, which does not belong to a source of two.
    driver.answer(DBI_REQ_FETCH, {.error = 1});
    EXPECT_EQ(tblReselectRow(report, 1), -1);
    EXPECT_EQ(driver.statements(DBI_REQ_PREPARE),
        std::vector<std::u16string>{u"SELECT k, n FROM t WHERE k = 'O''Neil' AND n IS NULL"});
}

// Three failures hit the same edited row in turn, and the edit and its mark have to outlive them
// all.
TEST_F(Reselect, FailuresAnswerMinusOneAndKeepTheRow)
{
    ASSERT_NE(open(ordersSource()), nullptr);
    table()->transaction = driver.block();
    setString(1, 2, u"kept");

    // No row came back.
    driver.answer(DBI_REQ_FETCH, {.error = 1});
    EXPECT_EQ(tblReselectRow(report, 1), -1);
    EXPECT_EQ(
        host.last(RF_EVENT_DB_ERROR)->args.message, u"Row changed between retrieve and reselect.");
    // The missing row is reported under the engine's own code, not under the driver's 1.
    EXPECT_EQ(host.last(RF_EVENT_DB_ERROR)->args.first, DBI_ERROR_DECLARED);

    // A driver error.
    driver.answer(DBI_REQ_PREPARE, {.error = -7, .errorText = u"no such table"});
    EXPECT_EQ(tblReselectRow(report, 1), -1);
    EXPECT_EQ(host.last(RF_EVENT_DB_ERROR)->args.message, u"Select Error: no such table");

    // Columns that do not go together.
    driver.answer(DBI_REQ_PREPARE, {});
    // A number is described where customer holds text. The fetch still answers with an error, so
    // getting this message and not the one about a changed row shows that the columns are checked
    // before the fetch.
    columns[1].type = DBI_TYPE_DOUBLE;
    EXPECT_EQ(tblReselectRow(report, 1), -1);
    EXPECT_EQ(
        host.last(RF_EVENT_DB_ERROR)->args.message, u"Select Error: Column lists do not match.");

    EXPECT_EQ(std::u16string(static_cast<char16_t*>(primary()->GetItem(0, 2))), u"kept");
    EXPECT_NE(status(primary(), 1) & RF_ROW_MODIFIED, 0);
    // Even when the columns do not match, the prepared statement is closed as the last request.
    EXPECT_EQ(driver.codes().back(), DBI_REQ_CLOSE_STATEMENT);
}

// A procedure source and a select without an update table are both refused.
TEST_F(Reselect, OnlySelectSourcesWithAnUpdateTable)
{
    ASSERT_NE(open(u"release 11;\r\n"
                   u"table(column=(type=long key=yes update=yes name=id dbname=\"t.id\")\r\n"
                   u" procedure=\"1 execute p\" update=\"t\")\r\ndata(1,)\r\n"),
        nullptr);
    table()->transaction = driver.block();
    EXPECT_EQ(tblReselectRow(report, 1), -1);
    ASSERT_NE(open(u"release 11;\r\n"
                   u"table(column=(type=long key=yes name=id dbname=\"t.id\")\r\n"
                   u" retrieve=\"SELECT id FROM t\")\r\ndata(1,)\r\n"),
        nullptr);
    table()->transaction = driver.block();
    EXPECT_EQ(tblReselectRow(report, 1), -1);
    EXPECT_EQ(tblReselectRow(report, 9), -1);
    // One driver serves both reports, so an empty list shows that each refusal came before
    // anything was sent.
    EXPECT_TRUE(driver.requests().empty());
}

}  // namespace

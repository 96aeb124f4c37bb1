// Updates of a report's rows written into SQLite and PostgreSQL through the
// drivers of this project, checked by reading the tables back with each
// database's own client library.

#include <string>

#include <gtest/gtest.h>

#include "backends.h"
#include "engine/database/driver_loading.h"
#include "engine/database/requests.h"
#include "engine/database/reselect.h"
#include "engine/database/transaction_blocks.h"
#include "engine/database/update.h"
#include "platform/base/utf.h"
#include "runtime/strings/context_strings.h"
#include "tests/engine/database/update_fixture.h"

namespace {

// Runs edits of a report's rows through tblUpdate and tblReselectRow against a real database, then
// reads the tables over a second connection and compares them with the expected rows. SetUp picks
// the Backend by the test parameter and fills the orders table with the three rows of kBefore. A
// test opens a report first, because ownConnection and handOver both write into the table of the
// open report; then it edits rows and updates. With ownConnection the update connects and commits
// by itself, while handOver supplies a block whose transaction the test has to end.
class DatabaseUpdate : public update_fixture::UpdateTest,
                       public ::testing::WithParamInterface<const char*> {
protected:
    std::unique_ptr<Backend> db;
    // Set by handOver and owned by the fixture; it stays null in tests that use the report's own
    // connection.
    DBITransaction* handed = nullptr;

    void SetUp() override
    {
        UpdateTest::SetUp();
        db = makeBackend(GetParam());
        // A server that did not start fails the test here with its own reason, before any SQL is
        // tried.
        ASSERT_EQ(db->Unusable(), "");
        ASSERT_EQ(db->Run("CREATE TABLE orders (id INTEGER PRIMARY KEY, customer VARCHAR(40), "
                          "amount DOUBLE PRECISION, due DATE);"
                          "INSERT INTO orders VALUES (1, 'Ada', 10.5, '2024-03-01');"
                          "INSERT INTO orders VALUES (2, 'Bob', 20.25, '2024-03-02');"
                          "INSERT INTO orders VALUES (3, 'Cy', 30.75, '2024-03-03');"),
            "");
    }
    void TearDown() override
    {
        // The block was connected with the report's context, so it is freed before the base class
        // tears down its part.
        if (handed)
            dbiFreeTransaction(handed);
        UpdateTest::TearDown();
    }
    // The report's own connection texts (parameters as given).
    void ownConnection(const std::u16string& parameters = u"")
    {
        RFConnectionTexts& t = table()->connection;
        // Copies each text into the report's context, because the strings returned by the backend
        // are temporaries that end with their statement.
        auto text = [&](const std::u16string& value) {
            return osStrDup(report->context, value.c_str(), nullptr);
        };
        t.dbms = text(db->Dbms());
        t.serverName = text(db->ServerName());
        t.database = text(db->Database());
        t.logId = text(db->User());
        t.userId = text(u"");
        t.dbPass = text(u"");
        t.logPass = text(u"");
        t.dbParm = text(parameters);
    }
    // A block the host loads and hands over.
    void handOver(const std::u16string& parameters = u"")
    {
        dbiConnect(report->context, db->Dbms(),
            {db->ServerName().c_str(), u"", u"", parameters.c_str()},
            DBI_OPT_HANDSHAKE_A | DBI_OPT_OWN_DIRECTORY, &handed);
        ASSERT_NE(handed, nullptr);
        dbiOpenSession(handed, {db->Database().c_str(), db->User().c_str(), u"", nullptr});
        // The table only borrows the pointer: the update works on this block, and TearDown still
        // frees it.
        table()->transaction = handed;
    }
    std::string orders()
    {
        return db->Query("SELECT id, customer, amount, due FROM orders ORDER BY id");
    }
    std::string errorMessage() const
    {
        // Gives the message of the last database error the host was sent, or an empty text if
        // there was none.
        const auto* error = host.last(RF_EVENT_DB_ERROR);
        return error ? utf16ToUtf8(error->args.message) : std::string();
    }
    void changeRows()
    {
        // Deleting row 1 moves the others up, so row 1 is now Bob, whose amount goes from 20.25 to
        // 21.5. The appended row gets no due date, which is the "~" at the end of kAfter.
        deleteRow(1);
        setDouble(1, 3, 21.5);
        const int32_t row = appendRow();
        setLong(row, 1, 4);
        setString(row, 2, u"Di");
        setDouble(row, 3, 40.5);
    }
};

// The amounts are exact in binary (halves and quarters), so both databases print them with the
// same digits.
const char* kBefore = "1|Ada|10.5|2024-03-01\n2|Bob|20.25|2024-03-02\n3|Cy|30.75|2024-03-03";
const char* kAfter = "2|Bob|21.5|2024-03-02\n3|Cy|30.75|2024-03-03\n4|Di|40.5|~";

TEST_P(DatabaseUpdate, TheReportsOwnConnectionCommits)
{
    for (const char16_t* parameters : {u"", u"DisableBind=1"}) {
        // Turns kAfter back into kBefore for the second pass: row 4 goes, Bob's amount returns to
        // 20.25 and Ada is inserted again. On the first pass it changes nothing, since Ada is
        // still there.
        ASSERT_EQ(db->Run("DELETE FROM orders WHERE id = 4; UPDATE orders SET amount = 20.25 "
                          "WHERE id = 2; INSERT INTO orders SELECT 1, 'Ada', 10.5, '2024-03-01' "
                          "WHERE NOT EXISTS (SELECT 1 FROM orders WHERE id = 1);"),
            "");
        ASSERT_NE(open(update_fixture::ordersSource()), nullptr);
        ownConnection(parameters);
        changeRows();
        EXPECT_EQ(tblUpdate(report, false, true), 0) << errorMessage();
        EXPECT_EQ(orders(), kAfter);
        // The block the update made for itself must not stay attached to the table.
        EXPECT_EQ(table()->transactionInUse, nullptr);
    }
}

TEST_P(DatabaseUpdate, AHandedOverBlockLeavesTheTransactionToTheHost)
{
    ASSERT_NE(open(update_fixture::ordersSource()), nullptr);
    handOver();
    changeRows();
    EXPECT_EQ(tblUpdate(report, false, true), 0) << errorMessage();
    // Another connection sees nothing until the host commits.
    EXPECT_EQ(orders(), kBefore);
    // The query above has finished its statement, so on SQLite it holds no read lock that would
    // block this commit.
    dbiCommit(handed);
    EXPECT_EQ(handed->error, 0);
    EXPECT_EQ(orders(), kAfter);
}

TEST_P(DatabaseUpdate, AFailingStatementRollsBackWithTheRowsAsBefore)
{
    ASSERT_NE(open(update_fixture::ordersSource()), nullptr);
    ownConnection();
    // A valid change next to the failing INSERT: it must not reach the table either, although
    // nothing is wrong with it.
    setDouble(2, 3, 99.5);
    const int32_t row = appendRow();
    setLong(row, 1, 1);  // the key is taken: the INSERT fails
    EXPECT_EQ(tblUpdate(report, false, true), -1);
    EXPECT_EQ(orders(), kBefore);
    EXPECT_NE(errorMessage().find("No changes made to database."), std::string::npos);
    EXPECT_NE(errorMessage().find("INSERT INTO orders"), std::string::npos);
    // The flags must survive the failure, or the second update would find nothing to write for row
    // 2.
    EXPECT_EQ(status(primary(), 2) & RF_ROW_MODIFIED, RF_ROW_MODIFIED);
    // Masking with both flags and expecting RF_ROW_NEW alone also proves that RF_ROW_WRITTEN is
    // not set.
    EXPECT_EQ(status(primary(), row) & (RF_ROW_NEW | RF_ROW_WRITTEN), RF_ROW_NEW);

    // With the key mended the same update goes through.
    setLong(row, 1, 5);
    EXPECT_EQ(tblUpdate(report, false, true), 0) << errorMessage();
    EXPECT_EQ(
        db->Query("SELECT id, amount FROM orders WHERE id IN (2, 5) ORDER BY id"), "2|99.5\n5|~");
}

TEST_P(DatabaseUpdate, TextsSurviveUnchanged)
{
    // Holds what an SQL literal or a conversion could spoil: an apostrophe, a comment start,
    // quotes, and an emoji that takes two UTF-16 units and four UTF-8 bytes. Its 25 characters fit
    // the VARCHAR(40) column.
    const std::u16string text = u"O'Brien ~ \"q\" \u00fcn\u00ef \u4e2d\u6587 \U0001F600 --";
    for (const char16_t* parameters : {u"", u"DisableBind=1"}) {
        ASSERT_NE(open(update_fixture::ordersSource()), nullptr);
        ownConnection(parameters);
        setString(2, 2, text.c_str());
        EXPECT_EQ(tblUpdate(report, false, true), 0) << errorMessage();
        EXPECT_EQ(db->Query("SELECT customer FROM orders WHERE id = 2"), utf16ToUtf8(text));
        // Without this reset the second pass could succeed on the text that the first pass had
        // left behind.
        ASSERT_EQ(db->Run("UPDATE orders SET customer = 'Bob' WHERE id = 2"), "");
    }
}

TEST_P(DatabaseUpdate, ReselectReadsWhatTheDatabaseHolds)
{
    ASSERT_NE(open(update_fixture::ordersSource()), nullptr);
    handOver();
    ASSERT_EQ(db->Run("UPDATE orders SET customer = 'Zed', amount = NULL WHERE id = 2"), "");
    // An edit that was not saved; the reselect has to replace it with the value from the database.
    setString(2, 2, u"mine");
    EXPECT_EQ(tblReselectRow(report, 2), 1) << errorMessage();
    // GetItem counts rows from 0 and columns from 1, so (1, 2) is the customer of row 2.
    EXPECT_EQ(std::u16string(static_cast<char16_t*>(primary()->GetItem(1, 2))), u"Zed");
    EXPECT_EQ(primary()->GetItem(1, 3), nullptr);
    EXPECT_EQ(status(primary(), 2) & RF_ROW_MODIFIED, 0);
    // A row the database no longer holds (the host ends its transaction
    // first, so that SQLite lets another connection write).
    dbiCommit(handed);
    ASSERT_EQ(db->Run("DELETE FROM orders WHERE id = 3"), "");
    EXPECT_EQ(tblReselectRow(report, 3), -1);
    EXPECT_EQ(errorMessage(), "Row changed between retrieve and reselect.");
}

TEST_P(DatabaseUpdate, IdentityValuesComeBackIntoTheRows)
{
    // The row inserted here takes id 1 from the database, so the next two generated keys are 2 and
    // 3.
    ASSERT_EQ(db->Run("CREATE TABLE notes (id " + db->IdentityKey() +
                  ", body VARCHAR(20));"
                  "INSERT INTO notes (body) VALUES ('first');"),
        "");
    ASSERT_NE(open(u"release 11;\r\n"
                   u"table(column=(type=long key=yes identity=yes name=id dbname=\"notes.id\")\r\n"
                   u" column=(type=char(20) update=yes name=body dbname=\"notes.body\")\r\n"
                   u" retrieve=\"SELECT id, body FROM notes\" update=\"notes\")\r\n"
                   u"data(1, \"first\",)\r\n"),
        nullptr);
    ownConnection();
    for (const char16_t* body : {u"second", u"third"}) {
        const int32_t row = appendRow();
        // Only the body is set; the key stays empty until the update fills it with the generated
        // value.
        setString(row, 2, body);
    }
    EXPECT_EQ(tblUpdate(report, false, true), 0) << errorMessage();
    EXPECT_EQ(*static_cast<int32_t*>(primary()->GetItem(1, 1)), 2);
    EXPECT_EQ(*static_cast<int32_t*>(primary()->GetItem(2, 1)), 3);
    EXPECT_EQ(db->Query("SELECT id, body FROM notes ORDER BY id"), "1|first\n2|second\n3|third");
}

TEST_P(DatabaseUpdate, AKeyThatIsNotUniqueChangesNothing)
{
    // Both rows have k = 1 while the report holds just the first, so a change found by its key
    // would hit two rows.
    ASSERT_EQ(db->Run("CREATE TABLE dup (k INTEGER, v VARCHAR(5));"
                      "INSERT INTO dup VALUES (1, 'a'); INSERT INTO dup VALUES (1, 'b');"),
        "");
    ASSERT_NE(open(u"release 11;\r\n"
                   u"table(column=(type=long key=yes update=yes name=k dbname=\"dup.k\")\r\n"
                   u" column=(type=char(5) update=yes name=v dbname=\"dup.v\")\r\n"
                   u" retrieve=\"SELECT k, v FROM dup\" update=\"dup\")\r\n"
                   u"data(1, \"a\",)\r\n"),
        nullptr);
    ownConnection();
    setString(1, 2, u"c");
    EXPECT_EQ(tblUpdate(report, false, true), -1);
    // Compares the 18 characters of the first sentence, whatever text follows it.
    EXPECT_EQ(errorMessage().substr(0, 18), "Key is not unique.");
    EXPECT_EQ(db->Query("SELECT v FROM dup ORDER BY v"), "a\nb");
}

INSTANTIATE_TEST_SUITE_P(Drivers, DatabaseUpdate, ::testing::Values("LITE", "PGSQL"),
    [](const ::testing::TestParamInfo<const char*>& info) {
        // The parameter is a char pointer, so it is made a string to compare the text and not the
        // address.
        return std::string(info.param) == "LITE" ? "SQLite" : "PostgreSQL";
    });

}  // namespace

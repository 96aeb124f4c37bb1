// The statement texts of an update, by key setting and marker style, with
// the values written as the database reads them.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/database/requests.h"
#include "engine/database/update.h"
#include "recording_driver.h"
#include "runtime/containers/sh_list.h"
#include "runtime/strings/context_strings.h"
#include "runtime/values/date_time.h"
#include "tests/support/locale_settings.h"
#include "update_fixture.h"

namespace {

using update_fixture::ordersSource;

// Runs tblUpdate against a recording driver and compares the exact text of the statements it was
// asked to prepare. A test opens a report with openWithDriver, changes rows through the fixture's
// helpers, updates, and reads the texts back with prepared(). The driver's answers steer the run,
// so they are registered before tblUpdate is called. Loops call driver.clear() before each case
// and still count on the answers given in SetUp. Trailing and double spaces in the expected texts
// are part of the comparison.
class UpdateStatements : public update_fixture::UpdateTest {
protected:
    RecordingDriver driver;

    void SetUp() override
    {
        UpdateTest::SetUp();
        // An update succeeds only if a statement reports one affected row: zero is taken as a row
        // changed since the retrieve and a negative count as a key that is not unique. Both make
        // tblUpdate return -1.
        driver.answer(DBI_REQ_ROWS_AFFECTED, {.result = 1});
        driver.answerDates();
    }
    // Tests that do not call this expect values written as literals. With one of the marker styles
    // the values travel separately in a DBI_REQ_BIND request.
    void bindStyle(int32_t style) { driver.answer(DBI_REQ_BIND_STYLE, {.result = style}); }
    // Each call compiles a new report, so changes made to an earlier one do not carry over. The
    // result is null when the source does not compile, which is why callers assert on it before
    // touching rows.
    RFReportRecord* openWithDriver(const std::u16string& source)
    {
        if (!open(source))
            return nullptr;
        // The table exists only once the report is compiled, so the driver's block can be attached
        // no earlier than this.
        table()->transaction = driver.block();
        return report;
    }
    // The statements the driver was asked to prepare, literal or bound.
    std::vector<std::u16string> prepared() const
    {
        std::vector<std::u16string> out;
        // Both prepare codes are collected in request order. A reselect that follows an UPDATE is
        // prepared too and therefore counts as a statement here.
        for (const RecordedRequest& r : driver.requests())
            if (r.code == DBI_REQ_PREPARE || r.code == DBI_REQ_PREPARE_BOUND)
                out.push_back(r.statement);
        return out;
    }
};

TEST_F(UpdateStatements, WhereClauseByKeySetting)
{
    struct Case {
        const char16_t* settings;
        const char16_t* expected;
    } cases[] = {
        {u"updatewhere=0", u"UPDATE orders SET amount = 25 WHERE id = 2 "},
        {u"updatewhere=1",
            u"UPDATE orders SET amount = 25 WHERE id = 2 AND customer = 'Bob' AND amount = 20 "
            u"AND due = D'2024-3-2' "},
        {u"updatewhere=2", u"UPDATE orders SET amount = 25 WHERE id = 2 AND amount = 20 "},
    };
    // Bob's amount goes from 20 to 25 in each case. The WHERE clause compares with the original,
    // so it says amount = 20 while SET says 25. Setting 0 uses the key alone, 1 adds the other
    // updatable columns, and 2 adds just the changed one, which leaves customer and due out.
    for (const Case& c : cases) {
        driver.clear();
        ASSERT_NE(openWithDriver(ordersSource(c.settings)), nullptr);
        setDouble(2, 3, 25);
        EXPECT_EQ(tblUpdate(report, false, true), 0);
        EXPECT_EQ(prepared(), std::vector<std::u16string>{c.expected});
    }
}

TEST_F(UpdateStatements, KeySettingTwoWithOnlyKeysAndTwoKeyColumns)
{
    ASSERT_NE(
        openWithDriver(u"release 11;\r\n"
                       u"table(column=(type=long key=yes update=yes name=a dbname=\"t.a\")\r\n"
                       u" column=(type=long key=yes update=yes name=b dbname=\"t.b\")\r\n"
                       u" column=(type=char(5) update=yes name=c dbname=\"t.c\")\r\n"
                       u" retrieve=\"SELECT a, b, c FROM t\" update=\"t\" updatewhere=2)\r\n"
                       u"data(1, 2, \"x\",)\r\n"),
        nullptr);
    // A deleted row with no changed columns gives setting 2 nothing to add to the keys, so c is
    // not compared. Both key columns appear, in column order, joined by AND.
    deleteRow(1);
    EXPECT_EQ(tblUpdate(report, false, true), 0);
    EXPECT_EQ(prepared(), std::vector<std::u16string>{u"DELETE FROM t WHERE a = 1 AND b = 2 "});
}

TEST_F(UpdateStatements, LiteralValuesAreWrittenAsTheDatabaseReadsThem)
{
    ASSERT_NE(openWithDriver(ordersSource()), nullptr);
    // Quotes doubled, an empty string, numbers in the general format up to
    // 2147483647 and in the float format above it, with a point also where
    // the international settings write a comma.
    for (const char16_t* decimal : {u".", u","}) {
        ScopedLocaleSettings locale({{u"sDecimal", decimal}});
        driver.clear();
        ASSERT_NE(openWithDriver(ordersSource()), nullptr);
        setString(1, 2, u"O'Brien ~ \u00e9\u4e2d");
        setString(2, 2, u"");
        // This lies above 2147483647 and so comes out as 3.00000000125e+9. It shares one UPDATE
        // with the customer change of the same row.
        setDouble(2, 3, 3000000001.25);
        // The sum is not exactly 0.3 as a double (about 0.30000000000000004), so the expected 0.3
        // checks that the rounding noise stays out of the statement.
        setDouble(3, 3, 0.1 + 0.2);
        EXPECT_EQ(tblUpdate(report, false, true), 0);
        EXPECT_EQ(prepared(),
            (std::vector<std::u16string>{
                u"UPDATE orders SET customer = 'O''Brien ~ \u00e9\u4e2d' WHERE id = 1 ",
                u"UPDATE orders SET customer = '', amount = 3.00000000125e+9 WHERE id = 2 ",
                u"UPDATE orders SET amount = 0.3 WHERE id = 3 "}))
            << std::string(1, static_cast<char>(decimal[0]));
    }
}

TEST_F(UpdateStatements, InsertWithLiteralsLeavesNullsOutAndKeyNullStopsRepetition)
{
    ASSERT_NE(openWithDriver(ordersSource()), nullptr);
    // Only id and customer are set below. Amount and due stay null and must be missing from both
    // the column list and the value list.
    const int32_t row = appendRow();
    setLong(row, 1, 4);
    setString(row, 2, u"Di");
    EXPECT_EQ(tblUpdate(report, false, true), 0);
    EXPECT_EQ(prepared(),
        std::vector<std::u16string>{u"INSERT INTO orders ( id, customer ) VALUES ( 4, 'Di' )"});

    // A key whose original is null: " IS NULL ", no marker.
    driver.clear();
    // Markers are switched on so that the next part can show a null key doing without one.
    bindStyle(DBI_BIND_QUESTION);
    ASSERT_NE(
        openWithDriver(ordersSource(u"updatewhere=0", u"null, \"Ed\", 1, 2024-01-01,")), nullptr);
    deleteRow(1);
    EXPECT_EQ(tblUpdate(report, false, true), 0);
    EXPECT_EQ(prepared(), std::vector<std::u16string>{u"DELETE FROM orders WHERE id IS NULL "});
    // The text has no marker and nothing to bind, so it goes out through the plain prepare request
    // even though the driver offers a bind style.
    EXPECT_EQ(driver.statements(DBI_REQ_PREPARE).size(), 1u);  // not as a bound statement
}

TEST_F(UpdateStatements, MarkerStylesAndBindRecords)
{
    struct Case {
        int32_t style;
        const char16_t* expected;
    } cases[] = {
        {DBI_BIND_COLON, u"UPDATE orders SET amount = :1 WHERE id = :2 "},
        {DBI_BIND_QUESTION, u"UPDATE orders SET amount = ? WHERE id = ? "},
        {DBI_BIND_ATPARM, u"UPDATE orders SET amount = @Parm1 WHERE id = @Parm2 "},
    };
    for (const Case& c : cases) {
        driver.clear();
        bindStyle(c.style);
        std::vector<std::pair<int32_t, std::u16string>> bound;
        double amount = 0;
        // The lambda refers to this pass's bound and amount, so it has to be registered again in
        // every pass, before the update runs.
        driver.answer(DBI_REQ_BIND, {.action = [&](DBITransaction* b) {
            auto* list = reinterpret_cast<ShList*>(b->argument2);
            for (void* p = shListFirst(list); p; p = shListNext(list)) {
                auto* param = static_cast<DBIBindParam*>(p);
                bound.emplace_back(param->bindType, param->name);
                if (param->bindType == DBI_TYPE_NUMBER)
                    std::memcpy(&amount, param->value, sizeof amount);
            }
        }});
        ASSERT_NE(openWithDriver(ordersSource()), nullptr);
        setDouble(2, 3, 25);
        EXPECT_EQ(tblUpdate(report, false, true), 0);
        EXPECT_EQ(prepared(), std::vector<std::u16string>{c.expected});
        // Parameters arrive in marker order: the SET value first, then the key. Their names are :1
        // and :2 whatever marker style the text uses.
        EXPECT_EQ(bound,
            (std::vector<std::pair<int32_t, std::u16string>>{
                {DBI_TYPE_NUMBER, u":1"}, {DBI_TYPE_LONG, u":2"}}));
        EXPECT_EQ(amount, 25);
    }
}

TEST_F(UpdateStatements, TimestampTablesUseTheKeyAndTsequal)
{
    // The expected statements are the same for all three settings: with a timestamp column, the
    // key and tsequal replace the column comparisons.
    for (const char16_t* settings : {u"updatewhere=0", u"updatewhere=1", u"updatewhere=2"}) {
        driver.clear();
        driver.answer(DBI_REQ_QUOTE_TIMESTAMP, {.result = 1});
        ASSERT_NE(openWithDriver(
                      u"release 11;\r\n"
                      u"table(column=(type=long key=yes update=yes name=id dbname=\"t.id\")\r\n"
                      u" column=(type=char(9) update=yes name=v dbname=\"t.v\")\r\n"
                      u" column=(type=timestamp name=ts dbname=\"t.ts\")\r\n"
                      u" retrieve=\"SELECT id, v, ts FROM t\" update=\"t\" " +
                      std::u16string(settings) +
                      u")\r\n"
                      u"data(1, \"a\", null, 2, \"b\", null,)\r\n"),
            nullptr);
        // Timestamps as a database gives them (the source has no form for them).
        primary()->PutItem(0, 3, osStrDup(report->context, u"x'1", nullptr));
        // PutItem counts rows from 0, unlike the setters, so this is the row with id 2. Both
        // timestamps are stored before deleteRow shifts the rows.
        primary()->PutItem(1, 3, osStrDup(report->context, u"0002", nullptr));
        deleteRow(1);
        // After the deletion the row with id 2 has become row 1.
        setString(1, 2, u"c");
        // The timestamp comes back with the reselect the UPDATE needs.
        driver.answer(DBI_REQ_FETCH, {.action = [](DBITransaction* b) {
            // The descriptor is the one the describe answer below puts in resultList, so a
            // describe has to come before the fetch.
            auto* desc = static_cast<DBIColumnDesc*>(shListFirst(b->resultList));
            *static_cast<int32_t*>(desc->fetchBuffer) = 0;
            // Ten bytes are the four UTF-16 characters and their terminator.
            std::memcpy(desc->data, u"0003", 10);
        }});
        driver.answer(DBI_REQ_DESCRIBE, {.action = [](DBITransaction* b) {
            // The descriptor and its list are static because resultList still points to them after
            // the lambda returns. The descriptor is reset on each describe, while the list is
            // built once, so it keeps a single entry through all the passes.
            static DBIColumnDesc desc{};
            static ShList* list = nullptr;
            desc = DBIColumnDesc{};
            desc.type = DBI_TYPE_TIMESTAMP;
            desc.size = 64;
            if (!list) {
                list = shListCreate(b->context, nullptr);
                shListAppend(list, &desc);
            }
            b->resultList = list;
        }});
        EXPECT_EQ(tblUpdate(report, false, true), 0) << model_fixture::narrow(settings);
        const std::vector<std::u16string> statements = prepared();
        // One DELETE, one UPDATE and the reselect of the timestamp, in that order. The deleted row
        // needs no reselect.
        ASSERT_EQ(statements.size(), 3u);
        // The timestamp text is a literal with its quote doubled.
        EXPECT_EQ(statements[0], u"DELETE FROM t WHERE id = 1  AND tsequal(ts, 'x''1') ");
        EXPECT_EQ(statements[1], u"UPDATE t SET v = 'c' WHERE id = 2  AND tsequal(ts, '0002') ");
        EXPECT_EQ(statements[2], u"select ts from t where id = 2 ");
        // The reselected value has replaced 0002 in the remaining row, which now has index 0.
        EXPECT_EQ(std::u16string(static_cast<char16_t*>(primary()->GetItem(0, 3))), u"0003");
    }
}

TEST_F(UpdateStatements, AChangeOfColumnsThatAreNotUpdatableSendsNothing)
{
    ASSERT_NE(
        openWithDriver(u"release 11;\r\n"
                       u"table(column=(type=long key=yes update=yes name=id dbname=\"t.id\")\r\n"
                       u" column=(type=char(9) name=note dbname=\"t.note\")\r\n"
                       u" retrieve=\"SELECT id, note FROM t\" update=\"t\")\r\n"
                       u"data(1, \"a\",)\r\n"),
        nullptr);
    // The note column lacks update=yes, so the row is modified but has nothing to write.
    setString(1, 2, u"b");
    EXPECT_EQ(tblUpdate(report, false, true), 0);
    EXPECT_TRUE(prepared().empty());
    // The update still counts as successful and resets the row's modified flag, although no
    // statement was sent.
    EXPECT_EQ(status(primary(), 1) & RF_ROW_MODIFIED, 0);
}

TEST_F(UpdateStatements, AValueTheDriverCannotConvertIsNotSent)
{
    ASSERT_NE(
        openWithDriver(u"release 11;\r\n"
                       u"table(column=(type=long key=yes update=yes name=id dbname=\"t.id\")\r\n"
                       u" column=(type=char(9) update=yes binaryhex=yes name=h dbname=\"t.h\")\r\n"
                       u" retrieve=\"SELECT id, h FROM t\" update=\"t\")\r\n"
                       u"data(1, \"0A\",)\r\n"),
        nullptr);
    // The text of a binaryhex column is converted by the driver while the statement is being
    // built. An error here therefore ends the update before any prepare request.
    driver.answer(DBI_REQ_HEX_LITERAL, {.error = -1, .errorText = u"not hexadecimal"});
    setString(1, 2, u"zz");
    EXPECT_EQ(tblUpdate(report, false, true), -1);
    EXPECT_TRUE(prepared().empty());
    const auto* error = host.last(RF_EVENT_DB_ERROR);
    ASSERT_NE(error, nullptr);
    // Only the first 15 characters, the length of the driver's own text, are compared, so whatever
    // the message adds after them does not matter.
    EXPECT_EQ(error->args.message.substr(0, 15), u"not hexadecimal");
}

}  // namespace

// The connection of a report's database work: the host's block, the
// report's own texts, and the report of a connection that fails.

#include <gtest/gtest.h>

#include "engine/database/connect.h"
#include "recording_driver.h"
#include "runtime/strings/context_strings.h"
#include "update_fixture.h"

namespace {

using update_fixture::ordersSource;
using Connect = update_fixture::UpdateTest;

// The handed-over block is enough for a connection: no connection texts are filled in, and the
// host sees a single event.
TEST_F(Connect, AHandedOverBlockConnectsWithoutAskingTheDriver)
{
    RecordingDriver driver;
    ASSERT_NE(open(ordersSource()), nullptr);
    // The host hands its block over when the report asks for one.
    host.answers[RF_EVENT_NEED_TRANSACTION] = [&](RFDatabaseEventArgs&) {
        table()->transaction = driver.block();
        return 0;
    };
    DBIConnection connection{};
    // Success answers the address of the caller's own record, filled with the block and the
    // report; failure answers null, as the next two tests show.
    EXPECT_EQ(rfDbConnect(report, &connection), &connection);
    EXPECT_EQ(connection.block, driver.block());
    EXPECT_EQ(connection.report, report);
    EXPECT_EQ(host.codes(), std::vector<int32_t>{RF_EVENT_NEED_TRANSACTION});
    EXPECT_TRUE(driver.requests().empty());
}

// The host has no answer registered for the transaction event, so the table stays without a block,
// and it holds no texts to connect with either.
TEST_F(Connect, NoBlockAndNoTextsFailsWithItsMessage)
{
    ASSERT_NE(open(ordersSource()), nullptr);
    report->stateB |= RF_B_NO_MESSAGE_BOXES;
    DBIConnection connection{};
    EXPECT_EQ(rfDbConnect(report, &connection), nullptr);
    ASSERT_EQ(host.codes(), (std::vector<int32_t>{RF_EVENT_NEED_TRANSACTION, RF_EVENT_DB_ERROR}));
    const auto* error = host.last(RF_EVENT_DB_ERROR);
    EXPECT_EQ(error->args.first, -1);
    EXPECT_EQ(error->args.message,
        u"Database transaction information not available.\r\n\r\nCall SetTrans or "
        u"SetTransObject function.");
    // The message reaches the host through the event's arguments and is not left behind on the
    // table.
    EXPECT_EQ(table()->dbErrorText, nullptr);
}

// With its texts filled in, the report does not ask the host for a block first: the error is the
// only event, where the test above sees two.
TEST_F(Connect, TextsNamingNoDriverAreARefusedConnection)
{
    ASSERT_NE(open(ordersSource()), nullptr);
    RFConnectionTexts& texts = table()->connection;
    for (WCHAR** text : {&texts.userId, &texts.dbPass, &texts.serverName, &texts.database,
             &texts.logId, &texts.logPass})
        *text = osStrDup(report->context, u"", nullptr);
    texts.dbms = osStrDup(report->context, u"SQL Server", nullptr);
    // The host handles the error: no box, still no connection.
    host.answers[RF_EVENT_DB_ERROR] = [](RFDatabaseEventArgs&) { return 1; };
    DBIConnection connection{};
    EXPECT_EQ(rfDbConnect(report, &connection), nullptr);
    EXPECT_EQ(host.codes(), std::vector<int32_t>{RF_EVENT_DB_ERROR});
    EXPECT_EQ(host.last(RF_EVENT_DB_ERROR)->args.message,
        u"Cannot connect!\r\n\r\nNo database driver has the DBMS name \"SQL Server\".");
}

// The passwords are blanked in the report's own texts by a successful connect, so whatever reads
// the report later finds none. This connection must therefore be able to open again without them.
TEST_F(Connect, OnceConnectedTheReportKeepsNoPassword)
{
    ASSERT_NE(open(ordersSource()), nullptr);
    RFConnectionTexts& texts = table()->connection;
    texts.dbms = osStrDup(report->context, u"LITE", nullptr);
    texts.database = osStrDup(report->context, u":memory:", nullptr);
    texts.dbPass = osStrDup(report->context, u"secret", nullptr);
    texts.logPass = osStrDup(report->context, u"secret too", nullptr);
    // Two of the three parameters carry a password. The quoted value holds a comma, so cutting the
    // text at each comma would leave b' behind; the whole DbPassword part has to go, and
    // DisableBind=1 stays without stray commas.
    texts.dbParm = osStrDup(report->context, u"PWD=x,DisableBind=1,DbPassword='a,b'", nullptr);
    for (WCHAR** text : {&texts.userId, &texts.serverName, &texts.logId})
        *text = osStrDup(report->context, u"", nullptr);
    DBIConnection connection{};
    ASSERT_EQ(rfDbConnect(report, &connection), &connection);
    EXPECT_EQ(std::u16string(texts.dbPass), u"");
    EXPECT_EQ(std::u16string(texts.logPass), u"");
    EXPECT_EQ(std::u16string(texts.dbParm), u"DisableBind=1");
    // The same connection record is used for the second connect, so the first connection is closed
    // before it is filled again.
    rfDbDisconnect(&connection);
    // The report connects again without them.
    ASSERT_EQ(rfDbConnect(report, &connection), &connection);
    rfDbDisconnect(&connection);
}

}  // namespace

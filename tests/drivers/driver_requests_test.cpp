// The requests of the transaction block as the drivers of this project
// answer them.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "backends.h"
#include "engine/database/driver_loading.h"
#include "engine/database/requests.h"
#include "engine/database/statement_cache.h"
#include "engine/database/transaction_blocks.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"
#include "runtime/values/date_time.h"

namespace {

// Sends single requests to a driver through the dbi functions and checks the answers left in the
// transaction block: error, result, resultList and the result text. SetUp creates an empty table
// t, connects a block, opens its session and finishes with dbiPostConnect, so a test starts with a
// working connection. The block's statements run in a transaction, and db looks at the same
// database over a connection of its own, which shows what was really committed. The statement
// cache tests put sqlCache functions on top of the same block. Loading a driver by name is tested
// at the end without a database.
class DriverRequests : public ::testing::TestWithParam<const char*> {
protected:
    std::unique_ptr<Backend> db;
    MemContext* memory = nullptr;
    DBITransaction* block = nullptr;

    void SetUp() override
    {
        db = makeBackend(GetParam());
        ASSERT_EQ(db->Unusable(), "");
        ASSERT_EQ(db->Run("CREATE TABLE t (k INTEGER, v VARCHAR(10))"), "");
        memory = memContextCreate(0);
        dbiConnect(memory, db->Dbms(), {db->ServerName().c_str(), u"", u"", u""},
            DBI_OPT_HANDSHAKE_A | DBI_OPT_OWN_DIRECTORY, &block);
        ASSERT_NE(block, nullptr);
        dbiOpenSession(block, {db->Database().c_str(), db->User().c_str(), u"", nullptr});
        dbiPostConnect(block);
        // Copies 80 units whatever the length of the message, narrowing each to a char, so
        // errorText has to be at least that long.
        ASSERT_EQ(block->error, 0) << std::string(block->errorText, block->errorText + 80);
    }
    void TearDown() override
    {
        // The block was connected with this memory context, so it must go before the context is
        // destroyed.
        dbiFreeTransaction(block);
        memContextDestroy(memory);
    }
};

TEST_P(DriverRequests, PrepareDescribeExecuteFetch)
{
    dbiPrepare(block, u"INSERT INTO t VALUES (7, 'seven')", 1);
    dbiExecute(block, nullptr, false);
    ASSERT_EQ(block->error, 0);
    dbiRowsAffected(block);
    // The count of affected rows comes back in result, here the one inserted row.
    EXPECT_EQ(block->result, 1);

    dbiPrepare(block, u"SELECT k, v FROM t", 1);
    dbiDescribe(block, 1);
    ASSERT_EQ(block->error, 0);
    ASSERT_EQ(shListCount(block->resultList), 2u);
    auto* k = static_cast<DBIColumnDesc*>(shListFirst(block->resultList));
    auto* v = static_cast<DBIColumnDesc*>(shListNext(block->resultList));
    EXPECT_EQ(std::u16string(k->name), u"k");
    EXPECT_EQ(k->type, DBI_TYPE_LONG);
    EXPECT_EQ(v->type, DBI_TYPE_VARCHAR);
    // VARCHAR(10) is described with room for the terminator: 10 + 1 = 11.
    EXPECT_EQ(v->size, 11);
    int32_t kBuffer[4] = {};
    char16_t vBuffer[16] = {};
    // The caller supplies the buffers between describe and execute. The value goes to data, here 8
    // bytes behind the start of fetchBuffer.
    k->fetchBuffer = &kBuffer[0];
    k->data = &kBuffer[2];
    v->type = DBI_TYPE_CHAR;
    // The size of a DBI_TYPE_CHAR buffer is in bytes: 20 bytes are 10 UTF-16 units, or 9
    // characters and the terminator.
    v->size = 20;
    int32_t vIndicator = 0;
    v->fetchBuffer = &vIndicator;
    v->data = vBuffer;
    dbiExecute(block, nullptr, true);
    dbiFetch(block);
    ASSERT_EQ(block->error, 0);
    EXPECT_EQ(kBuffer[2], 7);
    EXPECT_EQ(std::u16string(vBuffer), u"seven");  // cut to 9 characters and a terminator
    dbiFetch(block);
    // Running out of rows is reported as error 1 with its own status, so a fetch loop can tell the
    // end from a failure.
    EXPECT_EQ(block->error, 1);
    EXPECT_EQ(block->sqlStatus, DBI_SQL_NOT_FOUND);
    dbiCloseStatement(block);
    dbiRollback(block);
    // The fetch saw the row because it ran in the same transaction as the INSERT; after the
    // rollback the table is empty again.
    EXPECT_EQ(db->Query("SELECT COUNT(*) FROM t"), "0");
}

TEST_P(DriverRequests, ErrorsCarryTheDatabasesText)
{
    // The error comes with the prepare or with the execution.
    dbiPrepare(block, u"SELECT missing FROM nowhere", 1);
    if (block->error == 0)
        dbiExecute(block, nullptr, true);
    EXPECT_NE(block->error, 0);
    EXPECT_NE(std::u16string(block->errorText).find(u"nowhere"), std::u16string::npos);
    // PostgreSQL refuses further statements in a transaction after an error. Without the rollback
    // the next check would pass for that reason alone.
    dbiRollback(block);
    // A second statement after the first is refused, not dropped.
    dbiPrepare(block, u"SELECT 1; DELETE FROM t", 1);
    // SQLite's own prepare compiles the first statement and leaves the rest as a tail, so the
    // driver has to notice the DELETE itself.
    if (block->error == 0)
        dbiExecute(block, nullptr, false);
    EXPECT_NE(block->error, 0);
    dbiRollback(block);
}

TEST_P(DriverRequests, NamesLiteralsAndHandshake)
{
    char16_t out[139];
    dbiMapName(block, u"customer", out, 139);
    // An empty result means that the name can be used as it is, without quotes.
    EXPECT_EQ(std::u16string(out), u"");
    dbiMapName(block, u"order", out, 139);
    EXPECT_EQ(std::u16string(out), u"\"order\"");
    dbiMapName(block, u"s.weird \"name\"", out, 139);
    // Each part of a qualified name is judged separately: s stays plain, the second part is quoted
    // and its inner quotes are doubled.
    EXPECT_EQ(std::u16string(out), u"s.\"weird \"\"name\"\"\"");
    dbiMapName(block, u"abcdefghij", out, 5);  // cut to the buffer
    EXPECT_EQ(std::u16string(out), u"");
    dbiMapName(block, u"order by", out, 5);
    // Five units hold four characters and the terminator, so the closing quote is cut off.
    EXPECT_EQ(std::u16string(out), u"\"ord");

    ShDateTime date{};
    dbiDateTimeToSQL(block, dtSet(&date, 2024, 2, 29, 13, 5, 9, 250000));
    const std::u16string literal = dbiResultText(block);
    // Searches for the quoted part only, which leaves a driver free to write something around it.
    EXPECT_NE(literal.find(u"'2024-02-29 13:05:09.250000'"), std::u16string::npos);
    // A date, a time, no fraction, a small fraction, a year before 1000 and
    // one before year 0.
    const struct {
        int16_t year;
        uint8_t hour;
        uint32_t microseconds;
        const char16_t* text;
    } forms[] = {
        {124, DT_NO_TIME, 0, u"'2024-03-07'"},
        {DT_NO_DATE, 4, 0, u"'04:05:06'"},
        {DT_NO_DATE, 23, 7, u"'23:05:06.000007'"},
        {124, 0, 0, u"'2024-03-07 00:05:06'"},
        {-1895, 1, 999999, u"'0005-03-07 01:05:06.999999'"},
        {-1905, 1, 0, u"'-005-03-07 01:05:06'"},
    };
    for (const auto& form : forms) {
        // The raw fields count years from 1900 and months from 0: 124 and 2 give 2024-03, and
        // -1895 gives year 5. The year is padded to four places including a sign, so -1905 becomes
        // -005. Hour 0 is a real time, unlike DT_NO_TIME.
        ShDateTime value{form.microseconds, form.year, 2, 7, form.hour, 5, 6};
        dbiDateTimeToSQL(block, &value);
        EXPECT_NE(std::u16string(dbiResultText(block)).find(form.text), std::u16string::npos)
            << std::string(form.text, form.text + 12);
    }
    char16_t hex[32];
    dbiHexLiteral(block, u"0A1b", hex, 32);
    EXPECT_EQ(block->error, 0);
    // G is not a hex digit, so the literal is refused; the mixed case above is accepted.
    dbiHexLiteral(block, u"0G", hex, 32);
    EXPECT_NE(block->error, 0);

    // The caller states the size of its block in argument1. A size that does not match is answered
    // with 0 instead of the interface version.
    block->argument1 = 12;
    EXPECT_EQ(dbiAsk(block, DBI_REQ_HANDSHAKE), 0);
    block->argument1 = sizeof(DBITransaction);
    EXPECT_EQ(dbiAsk(block, DBI_REQ_HANDSHAKE), DBI_INTERFACE_VERSION);
}

TEST_P(DriverRequests, StatementCacheLetsTheDriverDropStatements)
{
    char16_t parm[] = u"SQLCache=1";
    block->dbParm = parm;
    sqlCacheOpen(block);
    // The parameter text is a local array, needed only while the cache opens; the block outlives
    // it until TearDown.
    block->dbParm = nullptr;
    for (const char16_t* sql : {u"SELECT k FROM t", u"SELECT v FROM t"}) {
        dbiPrepare(block, sql, 1);
        intptr_t handle = 0;
        dbiStatementHandle(block, &handle);
        ASSERT_NE(handle, 0);
        sqlCacheInsert(block, sqlCacheNewEntry(block, sql, handle), block->statementCache);
        EXPECT_EQ(block->error, 0);
    }
    // The cache has room for one statement, so inserting the second pushed out the first, and the
    // driver had to drop it without an error.
    EXPECT_EQ(shListCount(block->statementCache->entries), 1u);
    sqlCacheClose(block);
    EXPECT_EQ(block->error, 0);
}

// A statement kept in the cache runs again when its text comes back, also
// after another statement ran in between and after a commit; a cache entry
// whose statement the driver no longer holds is refused, and the cache
// prepares the text anew.
TEST_P(DriverRequests, AKeptStatementRunsAgainWhenItsTextComesBack)
{
    char16_t parm[] = u"SQLCache=2";
    block->dbParm = parm;
    sqlCacheOpen(block);
    block->dbParm = nullptr;
    const char16_t* insert = u"INSERT INTO t VALUES (1, 'one')";
    const char16_t* update = u"UPDATE t SET v = 'uno' WHERE k = 1";
    // The first insert and the first update are misses, the other three runs are hits. Each update
    // turns all rows with k = 1 into uno, and the last insert comes after it, which leaves one,
    // uno, uno.
    for (const char16_t* sql : {insert, update, insert, update, insert}) {
        sqlCachePrepare(block, sql, false);
        ASSERT_EQ(block->error, 0) << std::string(block->errorText, block->errorText + 80);
        dbiExecute(block, nullptr, false);
        ASSERT_EQ(block->error, 0) << std::string(block->errorText, block->errorText + 80);
        // Comparing pointers is enough, because the list holds the same two pointers.
        if (sql == update)
            dbiCommit(block);
    }
    dbiCommit(block);
    EXPECT_EQ(block->statementCache->hits, 3u);
    EXPECT_EQ(block->statementCache->misses, 2u);
    EXPECT_EQ(db->Query("SELECT k, v FROM t ORDER BY v"), "1|one\n1|uno\n1|uno");

    // 9999 stands for a handle that the driver did not give out.
    DBICacheEntry* stale = sqlCacheNewEntry(block, update, 9999);
    dbiPrepareKept(block, update, stale, false);
    EXPECT_NE(block->error, 0);
    sqlCacheRelease(block, stale, true);
    // The same stale handle again, this time inside the cache, where sqlCachePrepare must recover
    // from the refusal.
    sqlCacheInsert(block, sqlCacheNewEntry(block, update, 9999), block->statementCache);
    sqlCachePrepare(block, update, false);
    EXPECT_EQ(block->error, 0);
    dbiExecute(block, nullptr, false);
    EXPECT_EQ(block->error, 0);
    sqlCacheClose(block);
    EXPECT_EQ(block->error, 0);
}

TEST_P(DriverRequests, OuterJoinsBecomeTheFromClause)
{
    ASSERT_EQ(db->Run("CREATE TABLE u (k INTEGER, w VARCHAR(10));"
                      "INSERT INTO t VALUES (1, 'one'); INSERT INTO t VALUES (2, 'two');"
                      "INSERT INTO u VALUES (1, 'uno');"),
        "");
    EXPECT_EQ(dbiAsk(block, DBI_REQ_OUTER_JOIN_LIST), 1);
    RFJoinRecord join{};
    join.leftColumn = const_cast<char16_t*>(u"t.k");
    join.rightColumn = const_cast<char16_t*>(u"u.k");
    // Naming the left column as the outer one keeps the rows of t that have no partner in u.
    join.outerColumn = join.leftColumn;
    join.leftTable = const_cast<char16_t*>(u"t");
    join.rightTable = const_cast<char16_t*>(u"u");
    ShList* list = shListCreate(memory, nullptr);
    shListAppend(list, &join);
    char16_t* from = nullptr;
    dbiOuterJoinText(block, list, &from);
    shListFree(list);
    ASSERT_NE(from, nullptr);
    // The join gives (1, uno) and (2, null), so the count is 1. An inner join, or one that kept
    // the rows of u instead, would give 0.
    const std::u16string sql =
        u"SELECT COUNT(*) FROM " + std::u16string(from) + u" WHERE w IS NULL";
    // The text was allocated in the block's memory context and belongs to the caller.
    memFree(memory, from);
    dbiPrepare(block, sql.c_str(), 1);
    dbiDescribe(block, 1);
    ASSERT_EQ(block->error, 0) << std::string(sql.begin(), sql.end());
    auto* count = static_cast<DBIColumnDesc*>(shListFirst(block->resultList));
    int32_t buffer[4] = {};
    // Asks for a 32-bit value whatever type the database describes for COUNT, so that it fits the
    // buffer.
    count->type = DBI_TYPE_LONG;
    count->fetchBuffer = &buffer[0];
    count->data = &buffer[2];
    dbiExecute(block, nullptr, true);
    dbiFetch(block);
    ASSERT_EQ(block->error, 0);
    EXPECT_EQ(buffer[2], 1);  // the row of t without a partner in u
    dbiRollback(block);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DriverRequests, ::testing::Values("LITE", "PGSQL"),
    [](const ::testing::TestParamInfo<const char*>& info) {
        return std::string(info.param) == "LITE" ? "SQLite" : "PostgreSQL";
    });

TEST(DriverLoading, ByDbmsNameFromTheDriverFolder)
{
    MemContext* memory = memContextCreate(0);
    for (const char16_t* dbms : {u"LITE", u"Lite", u"PGSQL"}) {
        DBITransaction* block = nullptr;
        dbiLoadDriver(memory, DBI_OPT_HANDSHAKE_A, dbms, nullptr, &block);
        ASSERT_NE(block, nullptr);
        EXPECT_NE(block->callback, nullptr);
        // The driver is found whatever the case of the name, and the block keeps the spelling it
        // was given.
        EXPECT_EQ(std::u16string(block->dbms), dbms);
        dbiFreeTransaction(block);
    }
    std::u16string longName(200, u'L');
    DBITransaction* block = nullptr;
    dbiLoadDriver(memory, 0, (u"LIT" + longName).c_str(), nullptr, &block);
    ASSERT_NE(block, nullptr);
    // The name has 3 + 200 = 203 characters and is cut to 127, leaving one unit of 128 for the
    // terminator.
    EXPECT_EQ(std::u16string(block->dbms).size(), 127u);
    dbiFreeTransaction(block);
    memContextDestroy(memory);
}

}  // namespace

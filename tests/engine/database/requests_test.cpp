/*
 * Checks what the request functions send to a driver and what they leave in the block, and how a
 * DBMS name becomes a driver's file name. Most tests set the answers of a RecordingDriver, make
 * one call, then read the recorded codes, the block's error fields or the caller's buffer. The
 * driver finds its instance through one static pointer, set on construction and cleared on
 * destruction, so two must not be in use at once.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/database/driver_loading.h"
#include "engine/database/requests.h"
#include "recording_driver.h"
#include "runtime/memory/mem_context.h"
#include "runtime/values/date_time.h"

namespace {

TEST(DatabaseRequests, ExecuteSendsTheExecutionAfterAMinorError)
{
    // Errors 0 to 2 let the execution (102) follow the query request (25); 3 and -1 end the work
    // after the query.
    for (int32_t error : {0, 1, 2, 3, -1}) {
        RecordingDriver driver;
        driver.answer(DBI_REQ_EXECUTE_QUERY, {.error = error});
        dbiExecute(driver.block(), u"select 1", true);
        const bool minor = error >= 0 && error <= 2;
        const std::vector<int32_t> expected =
            minor ? std::vector<int32_t>{25, 102} : std::vector<int32_t>{25};
        EXPECT_EQ(driver.codes(), expected) << error;
    }
    // Made only after the loop's drivers are gone, since destroying one of them would clear the
    // pointer this one depends on.
    RecordingDriver driver;
    // Without the query flag request 25 is left out and the execution carries the statement
    // itself.
    dbiExecute(driver.block(), u"update t set a = 1", false);
    EXPECT_EQ(driver.codes(), std::vector<int32_t>{102});
    EXPECT_EQ(driver.requests()[0].statement, u"update t set a = 1");
}

TEST(DatabaseRequests, MapNameAndItsSwitch)
{
    RecordingDriver driver;
    DBITransaction* block = driver.block();
    driver.answer(DBI_REQ_MAP_NAME, {.action = [](DBITransaction* b) {
        auto* out = reinterpret_cast<char16_t*>(b->argument2);
        std::u16string mapped = u"[" + std::u16string(b->statement) + u"]";
        // The capacity travels with the buffer.
        ASSERT_GE(b->argument5, static_cast<intptr_t>(mapped.size() + 1));
        std::copy(mapped.begin(), mapped.end(), out);
        out[mapped.size()] = 0;
    }});
    char16_t buffer[139] = u"stale";
    dbiMapName(block, u"qty", buffer, 139);
    EXPECT_EQ(std::u16string(buffer), u"[qty]");
    block->noNameMapping = 1;
    driver.clear();
    // Six characters are the five letters and the terminator. The old content shows that the
    // switched-off mapping empties the buffer instead of leaving it alone.
    std::copy_n(u"stale", 6, buffer);
    dbiMapName(block, u"qty", buffer, 139);
    EXPECT_EQ(std::u16string(buffer), u"");
    EXPECT_TRUE(driver.requests().empty());
}

TEST(DatabaseRequests, QualifiedNamesEscapeTheQuote)
{
    RecordingDriver driver;
    DBITransaction* block = driver.block();
    // The quote inside the owner gets a tilde in front, and a dot joins owner and name.
    char16_t* name = dbiQualifyName(block, u"o\"wn", u"proc");
    EXPECT_EQ(std::u16string(name), u"o~\"wn.proc");
    memFree(block->context, name);
}

TEST(DatabaseRequests, NumberTextsAndDeclaredErrors)
{
    RecordingDriver driver;
    DBITransaction* block = driver.block();
    // A writable array, because the comma is replaced in place; the 4 passed below is its size
    // with the terminator.
    char16_t number[] = u"1,5";
    dbiNumberToSQL(block, number, 4, u',', false, false);
    EXPECT_EQ(std::u16string(number), u"1.5");
    EXPECT_TRUE(driver.requests().empty());
    dbiDeclareError(block, u"Row changed between retrieve and update.");
    EXPECT_EQ(block->error, DBI_ERROR_DECLARED);
    EXPECT_EQ(std::u16string(block->errorText), u"Row changed between retrieve and update.");

    // A block without a callback gets an error of its own instead of a call through a null
    // pointer.
    DBITransaction bare{};
    dbiCommit(&bare);
    EXPECT_EQ(bare.error, -1);
    EXPECT_EQ(std::u16string(bare.errorText), u"No database driver.");
}

TEST(DriverLoading, FileNamesFromTheDbmsName)
{
    // The accepted names give their first three letters in lower case, between "vx" and "110":
    // PGSQL becomes vxpgs110. For "Trace LITE" that is the word Trace, not the driver named after
    // it.
    struct Case {
        const char16_t* dbms;
        const char16_t* file;  // empty: refused
    } cases[] = {
        {u"LITE", u"vxlit110"},
        {u"PGSQL", u"vxpgs110"},
        {u"Trace LITE", u"vxtra110"},
        {u"SQL Server", u""},  // the "sql" names are refused in any case
        {u"sQl", u""},
        {u"../evil", u""},  // only letters and digits make a file name
        {u"a/b", u""},
        {u"O7", u""},
        {u"", u""},
        {nullptr, u""},
    };
    for (const Case& c : cases) {
        char16_t out[DBI_DRIVER_NAME_CHARS];
        const bool ok = dbiDriverFileName(c.dbms, out);
        EXPECT_EQ(ok, c.file[0] != 0) << (c.dbms ? std::string(c.dbms, c.dbms + 3) : "null");
        // A refused name must also leave an empty text in the buffer, which starts uninitialized.
        EXPECT_EQ(std::u16string(out), c.file);
    }
    MemContext* context = memContextCreate(0);
    // Starts as a non-null value that is never dereferenced here, so the null afterwards proves
    // that the failed load wrote it.
    DBITransaction* block = reinterpret_cast<DBITransaction*>(1);
    dbiLoadDriver(context, 0, u"NOPE", nullptr, &block);
    EXPECT_EQ(block, nullptr);
    memContextDestroy(context);
}

}  // namespace

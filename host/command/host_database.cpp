/*
 * Opens a database connection for a host and lends its transaction block to a report. open turns
 * the KEY=VALUE options into connection texts, connects, and opens the session; attach then stores
 * the block in the report's table, and commit or rollback ends the work. The block belongs to this
 * object, so a report must not use it after the destructor has run.
 */
#include "host/command/host_database.h"

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/database/requests.h"
#include "engine/database/statement_cache.h"
#include "engine/database/transaction_blocks.h"
#include "platform/base/ascii_case.h"
#include "platform/base/utf.h"
#include "runtime/memory/mem_context.h"

namespace {

std::string errorOf(const DBITransaction* block) { return utf16ToUtf8(block->errorText); }

}  // namespace

HostDatabase::HostDatabase() : memory_(memContextCreate(0)) { }

HostDatabase::~HostDatabase()
{
    // The block goes before the memory context it was connected with.
    if (block_)
        dbiFreeTransaction(block_);
    memContextDestroy(memory_);
}

std::string HostDatabase::open(
    const std::string& dbms, const std::string& database, const std::vector<std::string>& connect)
{
    std::u16string server;
    std::u16string user;
    std::u16string parameters;
    for (const std::string& item : connect) {
        const size_t equals = item.find('=');
        // Only the first equals sign splits, so a value may contain more of them, but an empty key
        // is refused.
        if (equals == std::string::npos || equals == 0)
            return "--connect takes KEY=VALUE, not \"" + item + "\"";
        const std::string key = vx::asciiLowered(item.substr(0, equals));
        const std::u16string value = utf8ToUtf16(item.substr(equals + 1));
        if (key == "password" || key == "pwd" || key == "logpass" || key == "dbpass")
            return "a password is not taken on the command line (the PostgreSQL driver reads "
                   "PGPASSWORD or the password file)";
        if (key == "host" || key == "server") {
            server = value;
        } else if (key == "user") {
            user = value;
        } else {
            // The other options are joined as quoted pairs with quotes doubled: Port=5433 and
            // Name=O'Neil give Port='5433',Name='O''Neil'.
            if (!parameters.empty())
                parameters += u",";
            parameters += utf8ToUtf16(item.substr(0, equals)) + u"='";
            for (char16_t c : value) {
                parameters += c;
                if (c == u'\'')
                    parameters += u'\'';
            }
            parameters += u"'";
        }
    }
    const std::u16string name = utf8ToUtf16(dbms);
    char16_t reason[512] = {};
    dbiConnect(memory_, name.c_str(), {server.c_str(), u"", u"", parameters.c_str()},
        DBI_OPT_HANDSHAKE_A | DBI_OPT_OWN_DIRECTORY, &block_, reason);
    if (!block_)
        return utf16ToUtf8(reason);
    const std::u16string base = utf8ToUtf16(database);
    dbiOpenSession(block_, {base.c_str(), user.c_str(), u"", nullptr});
    dbiPostConnect(block_);
    // The block is kept on an error too; the destructor frees it.
    if (block_->error != 0)
        return errorOf(block_);
    return {};
}

void HostDatabase::attach(RFReportRecord* report)
{
    if (report && report->table)
        report->table->transaction = block_;
}

std::string HostDatabase::commit()
{
    // Needs a block, so open must have got one first.
    dbiCommit(block_);
    return block_->error == 0 ? std::string() : errorOf(block_);
}

void HostDatabase::rollback() { dbiRollback(block_); }

std::string HostDatabase::cacheStatistics()
{
    if (!block_)
        return {};
    // The returned text is freed at once; the answer is read from the block's statisticsText.
    if (char16_t* text = sqlCacheStatistics(block_, true))
        memFree(block_->context, text);
    return block_->statisticsText ? utf16ToUtf8(block_->statisticsText) : std::string();
}

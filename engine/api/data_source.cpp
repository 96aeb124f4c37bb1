// Connection texts, the database error, the transaction block and the SQL
// syntax.

#include "engine/api/data_source.h"

#include <algorithm>
#include <string>

#include "engine/api/control_results.h"
#include "engine/api/interface_state.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/database/connect_parameters.h"
#include "engine/database/requests.h"
#include "engine/model/table_section.h"
#include "engine/sql/select_to_sql.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"

namespace {

// These numbers are the places, counted from 1, in the list that slot builds: dbPass is third,
// logPass seventh and dbParm eighth. A change of that order must be made here as well.
constexpr int32_t kDbPass = 3;
constexpr int32_t kLogPass = 7;
constexpr int32_t kParameters = 8;

// Table flags of the transaction: a single-instance table, a retrieve
// strategy under way, and the transaction released.
constexpr uint32_t kSingleInstance = 0x01000000;
constexpr uint32_t kRetrieveRunning = 0x04000000;
constexpr uint32_t kTransactionReleased = 0x10000000;

// Gives the address of the text's pointer, not the text, so that the setter can replace it. Null
// means a number outside 1 to 8, or a table that retrieves by neither a select nor a procedure.
WCHAR** slot(RFReportRecord* report, int32_t n)
{
    RFTableRecord* table = report->table;
    if (!table || n < 1 || n > 8 ||
        (table->retrieveKind != RF_RETRIEVE_SELECT && table->retrieveKind != RF_RETRIEVE_PROCEDURE))
        return nullptr;
    RFConnectionTexts& c = table->connection;
    WCHAR** slots[] = {
        &c.dbms, &c.userId, &c.dbPass, &c.serverName, &c.database, &c.logId, &c.logPass, &c.dbParm};
    return slots[n - 1];
}

// What a host may read of text n: nothing of a password.
std::u16string shown(int32_t n, const WCHAR* text)
{
    if (!text || n == kDbPass || n == kLogPass)
        return {};
    return n == kParameters ? dbiWithoutSecrets(text) : std::u16string(text);
}

}  // namespace

// A password is answered as an empty text with result 0, just like a text that is not set, so a
// caller cannot tell the two apart. A longer text is cut to length - 1 characters.
int32_t rfCtlGetConnectionText(RFReportRecord* report, int32_t n, WCHAR* text, int32_t length)
{
    WCHAR** s = slot(report, n);
    if (!s || !text || length < 1)
        return RF_CTL_UNUSABLE;
    const std::u16string value = shown(n, *s);
    const size_t count = std::min(value.size(), static_cast<size_t>(length - 1));
    std::copy_n(value.data(), count, text);
    text[count] = 0;
    return 0;
}

int32_t rfCtlConnectionTextLength(RFReportRecord* report, int32_t n)
{
    WCHAR** s = slot(report, n);
    // Measured on what may be shown, so it agrees with what rfCtlGetConnectionText copies: 0 for a
    // password, and the shortened text for the parameters.
    return s ? static_cast<int32_t>(shown(n, *s).size()) : RF_CTL_UNUSABLE;
}

int32_t rfCtlSetConnectionText(RFReportRecord* report, int32_t n, const WCHAR* text)
{
    WCHAR** s = slot(report, n);
    if (!s || !text)
        return RF_CTL_UNUSABLE;
    // The copy is made before the old text is freed, so a failed allocation keeps the old one.
    WCHAR* copy = osStrDup(report->context, text, nullptr);
    if (!copy)
        return RF_CTL_BAD_ROW;
    if (*s)
        memFree(report->context, *s);
    *s = copy;
    return 0;
}

int32_t rfCtlGetDbError(RFReportRecord* report, WCHAR* text, int32_t length)
{
    RFTableRecord* table = report->table;
    if (!table)
        return RF_CTL_UNUSABLE;
    // The text is optional: a null pointer or a length below 1 skips the copy, and the error code
    // is answered either way.
    if (text && length > 0) {
        const std::u16string value = table->dbErrorText ? table->dbErrorText : u"";
        const size_t count = std::min(value.size(), static_cast<size_t>(length - 1));
        std::copy_n(value.data(), count, text);
        text[count] = 0;
    }
    return table->dbErrorCode;
}

int32_t rfCtlDbErrorTextLength(RFReportRecord* report)
{
    RFTableRecord* table = report->table;
    if (!table)
        return RF_CTL_UNUSABLE;
    return table->dbErrorText ? static_cast<int32_t>(std::u16string_view(table->dbErrorText).size())
                              : 0;
}

int32_t rfCtlSetTransaction(RFReportRecord* report, DBITransaction* block)
{
    if (!report->table)
        return RF_CTL_UNUSABLE;
    // Only the pointer is kept, so the caller's block must stay valid for as long as the table
    // refers to it.
    report->table->transaction = block;
    return 0;
}

int32_t rfCtlReleaseTransaction(RFReportRecord* report)
{
    RFTableRecord* table = report->table;
    // The block in use goes before the one that was set, as the two can differ.
    DBITransaction* block = !table ? nullptr
        : table->transactionInUse  ? table->transactionInUse
                                   : table->transaction;
    if (!block)
        return RF_CTL_WRONG_STATE;
    dbiCloseStatement(block);
    table->flags |= kTransactionReleased;
    // RF_CTL_BAD_EXPRESSION stands here for an error on the block that does not count as minor; it
    // has nothing to do with an expression.
    return dbiErrorIsMinor(block) ? 1 : RF_CTL_BAD_EXPRESSION;
}

int32_t rfCtlClearTransaction(RFReportRecord* report)
{
    RFTableRecord* table = report->table;
    if (!table)
        return RF_CTL_UNUSABLE;
    // The release reads both pointers, so it has to come before they are cleared.
    if (table->flags & (kSingleInstance | kRetrieveRunning))
        rfCtlReleaseTransaction(report);
    table->transaction = nullptr;
    table->transactionInUse = nullptr;
    return 0;
}

// The text is built on the first call and kept in the state, which owns it. While it is kept,
// later calls answer it without building it again.
const WCHAR* rfCtlGetSqlSyntax(RFInterfaceState* state)
{
    if (state->sqlSyntax)
        return state->sqlSyntax;
    RFReportRecord* report = state->record;
    RFTableRecord* table = report->table;
    if (!table ||
        (table->retrieveKind != RF_RETRIEVE_SELECT && table->retrieveKind != RF_RETRIEVE_PROCEDURE))
        return nullptr;
    // A select is written with the criteria of query mode.
    WCHAR* statement = table->retrieveKind == RF_RETRIEVE_SELECT
        ? rfSelectTextWithArgs(report, 0)
        : rfTableStatementText(report->context, table);
    if (!statement)
        return nullptr;
    WCHAR* sql = nullptr;
    rfSelectToSQL(statement, report->context, nullptr, table->transaction, &sql);
    memFree(report->context, statement);
    if (sql) {
        state->sqlSyntax = sql;
        // The room counts the closing zero: a statement of 20 characters has room 21.
        state->sqlSyntaxRoom = static_cast<int32_t>(std::u16string_view(sql).size()) + 1;
    }
    return sql;
}

int32_t rfCtlSetSqlSyntax(RFInterfaceState* state, const WCHAR* text)
{
    // Asking for the syntax first makes sure that a buffer exists to write to; a report that
    // yields no statement cannot be given one.
    if (!text || !rfCtlGetSqlSyntax(state))
        return RF_CTL_UNUSABLE;
    const std::u16string_view value(text);
    // Keeps length + 1 below within 32 bits.
    if (value.size() >= static_cast<size_t>(INT32_MAX))
        return RF_CTL_UNUSABLE;
    const auto length = static_cast<int32_t>(value.size());
    // With room 21, a text of 20 characters is written in place and one of 21 needs a new buffer.
    // Writing in place leaves the room as it was and pointers answered earlier usable; a new
    // buffer ends their life.
    if (length < state->sqlSyntaxRoom) {
        std::copy(value.begin(), value.end(), state->sqlSyntax);
        state->sqlSyntax[length] = 0;
        return 0;
    }
    WCHAR* copy = osStrDup(state->record->context, text, nullptr);
    if (!copy)
        return RF_CTL_BAD_ROW;
    memFree(state->record->context, state->sqlSyntax);
    state->sqlSyntax = copy;
    state->sqlSyntaxRoom = length + 1;
    return 0;
}

int32_t rfCtlSqlBufferCode(RFReportRecord* report)
{
    // updateRow counts from 1; at 0 there is no row to report, so the buffer code means nothing
    // and is not answered.
    return report->updateRow > 0 ? report->updateBuffer : RF_CTL_UNUSABLE;
}

int32_t rfCtlSqlRow(RFReportRecord* report)
{
    return report->updateRow > 0 ? report->updateRow : RF_CTL_UNUSABLE;
}

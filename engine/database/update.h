#pragma once
// RFUpdate: one update run, which writes the changes of a report's row
// buffers back to the database table its update settings name: a DELETE
// for every deleted row, an INSERT for every new row, an UPDATE for every
// modified row, or a stored-procedure call per kind of change when the
// settings name procedures.  This header holds the object; the statement
// texts are built in update_statements.cpp and run in update_run.cpp.
//
// Values are written as literals (strings quoted with inner quotes doubled,
// numbers in the general format or, above 2147483647, the float format,
// date-times and binary values by the
// driver), or as parameter markers when the driver binds (":n", "?" or
// "@Parmn").  A prepared statement with markers is run again for the next
// row only when the next statement's text is the same.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/database/sql_literals.h"
#include "engine/database/transaction.h"

struct RFReportRecord;
struct RFTableRecord;
struct RFUpdateMethod;
class RFDataBuffer;

class RFUpdate {
public:
    RFUpdate(RFReportRecord* report, RFTableRecord* table);
    ~RFUpdate();
    RFUpdate(const RFUpdate&) = delete;
    RFUpdate& operator=(const RFUpdate&) = delete;

    // Takes the connection (the table's handed-over block, else one of the
    // report's own) and asks the driver how to write statements; 1 when the
    // update can go on, 0 when no connection was had.  *postConnectFailed
    // is set when the report's own connection refused request 58.
    int32_t Prepare(DBIConnection* connection, bool* postConnectFailed);
    // The passes over the buffers; 0 or -1.
    int32_t Run(bool keepStatus);

    // Statement builders for one row (index from 0) of a buffer; each builds
    // the statement and executes it: 1 written, 0 failed.
    int32_t Delete(RFDataBuffer* rows, int32_t row);
    int32_t Insert(RFDataBuffer* rows, int32_t row);
    int32_t UpdateRowSql(RFDataBuffer* rows, int32_t row);
    int32_t DeleteByProc(RFDataBuffer* rows, int32_t row);
    int32_t InsertByProc(RFDataBuffer* rows, int32_t row);
    int32_t UpdateByProc(RFDataBuffer* rows, int32_t row);
    int32_t CallProcedure(RFUpdateMethod* method, RFDataBuffer* rows, int32_t row, char16_t kind);
    int32_t DeleteRow(RFDataBuffer* rows, int32_t row);
    int32_t InsertRow(RFDataBuffer* rows, int32_t row);
    int32_t UpdateRow(RFDataBuffer* rows, int32_t row);

    // Appends the WHERE clause's terms; the number of " IS NULL " terms, or
    // -1 when a value failed.
    int32_t AppendWhere(RFDataBuffer* rows, int32_t row);
    // Appends one value (the kept original with `useOriginal`); 0 when a
    // conversion failed (the block holds why), else 1.
    int32_t AppendValue(
        RFDataBuffer* rows, int32_t row, int32_t column, bool useOriginal, bool allowMarker);
    // Appends a marker and fills its bind parameter (null `value`: null).
    void AppendBind(const void* value, uint8_t type, int32_t declaredLength, bool binary);
    void AppendText(const char16_t* text) { statement_ += text; }
    void AppendChar(char16_t c) { statement_ += c; }
    bool HasOriginal(RFDataBuffer* rows, int32_t row, int32_t column) const;
    bool IsItemNull(RFDataBuffer* rows, int32_t row, int32_t column, bool useOriginal) const;

    int32_t DeleteIsProcedure() const;
    int32_t InsertIsProcedure() const;
    int32_t UpdateIsProcedure() const;
    int32_t HasDeleteMethod() const;
    int32_t HasInsertMethod() const;
    int32_t HasUpdateMethod() const;
    void RestartParameters() { parameter_ = 1; }

    // Shows the statement to the host and executes it ("D", "I", "U" or
    // "S"): 0 failed, 1 executed, 2 skipped by the host.
    int32_t Execute(char16_t kind);
    // The identity value of a row after its INSERT; the timestamp a row has
    // in the database after its INSERT or UPDATE.  1, or 0 on failure.
    int32_t FetchIdentity(RFDataBuffer* rows, int32_t row);
    int32_t Reselect(RFDataBuffer* rows, int32_t row);
    // The select that reads a row's timestamp back.
    void BuildTimestampSelect(RFDataBuffer* rows, int32_t row);
    void ReportDbError();
    // Releases a connection the run opened itself; the table keeps no block
    // in use afterwards.
    void Close();
    void NotifyUpdateEnd(int32_t inserted, int32_t updated, int32_t deleted);
    void ReportMissingMethod(int32_t number);

    const std::u16string& Statement() const { return statement_; }
    void ClearStatement() { statement_.clear(); }
    DBITransaction* Block() const { return connection_.block; }
    int32_t BindStyle() const { return bindStyle_; }
    const std::u16string& ColumnName(int32_t column) const { return columnNames_[column]; }

private:
    // A row item the run replaced with a value from the database, with the
    // value it held before.
    struct StoredItem {
        RFDataBuffer* rows;
        int32_t row;
        int32_t column;
        void* previous;
    };
    // Shows the statement to the host (event 2319); the host's answer, or
    // RF_EVENT_NOT_WANTED.  The statement is what the host left in it.
    int32_t Preview(char16_t kind);

    void ResolveColumns();
    void SetUpTimestamp();
    void SetUpIdentity();
    std::u16string MappedName(const char16_t* name, int32_t capacity);
    bool Batching() const { return bindStyle_ != DBI_BIND_LITERALS; }
    // Literal forms of the values of each type.
    int32_t AppendLiteral(const void* value, int32_t column);
    int32_t AppendTimestampTerm(RFDataBuffer* rows, int32_t row);
    // After a DELETE, UPDATE or procedure: the rows affected must be one.
    int32_t CheckRowsAffected();
    int32_t AfterInsert(RFDataBuffer* rows, int32_t row);
    // Stores a value the database gave into a row's item, keeping the old
    // one until the run ends (restored when the run fails).
    void StoreItem(RFDataBuffer* rows, int32_t row, int32_t column, void* value);
    void SettleStoredItems(bool success);
    void TrimBinds();
    void FreeBinds();
    // The rows of a buffer as DELETEs (all but new rows, or only those whose
    // key changed), counted in *deleted and marked written when it is given;
    // the modified rows of a buffer as INSERTs and UPDATEs.  False when a
    // row failed.
    bool DeleteRows(RFDataBuffer* rows, int32_t bufferNumber, bool keyChanged, int32_t* deleted);
    bool WriteModified(RFDataBuffer* rows, int32_t bufferNumber, int32_t& inserted,
        int32_t& updated, bool& lastWasInsert);
    void EndBatch();
    // The end of a pass: a run of executions ends (request 246) when rows
    // were tried with markers and none failed.
    void EndPass(bool tried, bool ok);
    void ResetUpdateStatus();
    void ClearWrittenFlags();

    RFReportRecord* report_;
    RFTableRecord* table_;
    DBIConnection connection_{};
    std::u16string statement_;
    int32_t quoteTimestamp_ = 0;
    // How literals are written: the decimal separator read at preparation
    // and the driver's decimal conversion.
    RFSqlLiteralForms literalForms_;
    int32_t ownConnection_ = 0;
    std::u16string tableName_;
    int32_t parameter_ = 1;
    std::vector<std::u16string> columnNames_;  // index from 1; empty: no name
    std::u16string timestampName_;
    int16_t timestampColumn_ = 0;
    int32_t whereMode_ = 0;
    ShList* binds_ = nullptr;
    void* identityBuffer_ = nullptr;
    int16_t identityColumn_ = 0;
    int16_t identityType_ = 0;
    int32_t identitySize_ = 0;
    int32_t identityCopySize_ = 0;
    int16_t identityScale_ = 0;
    int32_t leaveOutDatetime_ = 0;
    int32_t keyInPlace_ = 0;
    int32_t batchPending_ = 0;
    int32_t bindStyle_ = DBI_BIND_LITERALS;
    std::u16string preparedText_;  // the text of the statement a batch repeats
    int32_t usedBinds_ = 0;        // parameters of the statement being built
    bool repeatable_ = false;      // the last DELETE can run again with new values
    std::vector<StoredItem> stored_;
};

// The update of a report: 0 success, -1 failure, -9 cancelled by the host.
int32_t tblUpdate(RFReportRecord* report, bool keepStatus, bool skipAccept);

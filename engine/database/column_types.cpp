/*
 * Maps a column type code to the types and sizes used when such a column is described, bound,
 * passed to a procedure or read back as an identity. A linear search over a constant table finds
 * the row, and the caller gets a pointer into that table, so it must not free it.
 */
#include "engine/database/column_types.h"

#include "engine/base/table_record.h"
#include "engine/database/transaction.h"

namespace {

struct Entry {
    uint8_t columnType;
    DBIColumnForm form;
};

// Zeros carry meaning for callers: describeColumn in connect.cpp turns a character column's
// describeSize of 0 into length + 1, so a new row needs a real size or a deliberate 0.
constexpr Entry kForms[] = {
    {RF_TYPE_CHAR, {DBI_TYPE_CHAR, 0, DBI_TYPE_VARCHAR, DBI_TYPE_VARCHAR, 0, DBI_TYPE_CHAR, 0, 0}},
    {RF_TYPE_NUMBER,
        {DBI_TYPE_NUMBER, 80, DBI_TYPE_NUMBER, DBI_TYPE_NUMBER, 8, DBI_TYPE_NUMBER, 80, 8}},
    {RF_TYPE_DATETIME,
        {DBI_TYPE_DATETIME, 30, DBI_TYPE_DATETIME, DBI_TYPE_DATETIME, 12, DBI_TYPE_DATETIME, 30,
            12}},
    {RF_TYPE_DATE, {DBI_TYPE_DATE, 30, DBI_TYPE_DATE, DBI_TYPE_DATE, 12, DBI_TYPE_DATE, 30, 12}},
    {RF_TYPE_TIME, {DBI_TYPE_TIME, 30, DBI_TYPE_TIME, DBI_TYPE_TIME, 12, DBI_TYPE_TIME, 30, 12}},
    {RF_TYPE_TIMESTAMP,
        {DBI_TYPE_TIMESTAMP, 64, 0, DBI_TYPE_TIMESTAMP, 0, DBI_TYPE_TIMESTAMP, 64, 0}},
    {RF_TYPE_DECIMAL,
        {DBI_TYPE_DECIMAL, 160, DBI_TYPE_DECIMAL, DBI_TYPE_VARCHAR, 16, DBI_TYPE_DECIMAL, 80, 16}},
    {RF_TYPE_REAL, {DBI_TYPE_REAL, 80, DBI_TYPE_REAL, DBI_TYPE_REAL, 4, DBI_TYPE_REAL, 80, 4}},
    {RF_TYPE_LONG, {DBI_TYPE_LONG, 80, DBI_TYPE_LONG, DBI_TYPE_INTEGER, 4, DBI_TYPE_LONG, 80, 4}},
    {RF_TYPE_ULONG, {DBI_TYPE_ULONG, 80, DBI_TYPE_ULONG, DBI_TYPE_ULONG, 4, DBI_TYPE_ULONG, 80, 4}},
};

}  // namespace

const DBIColumnForm* dbiColumnForm(uint8_t columnType)
{
    for (const Entry& entry : kForms)
        if (entry.columnType == columnType)
            return &entry.form;
    return nullptr;
}

#pragma once
// A report whose table has a column of every value type and two rows, for
// the typed item operations.

#include <cstring>

#include <gtest/gtest.h>

#include "runtime/memory/mem_context.h"
#include "tests/engine/data/typed_table.h"

// Columns: 1 char, 2 number, 3 decimal(2), 4 real, 5 long, 6 ulong,
// 7 date, 8 time, 9 datetime, 10 blob; two rows.
class ItemFixture : public ::testing::Test {
protected:
    MemContext* ctx = nullptr;
    RFReportRecord report{};
    RFTableRecord table{};
    RFColumnDef columns[11] = {};
    RFDataBuffer* primary = nullptr;

    void SetUp() override
    {
        ctx = memContextCreate(0);
        report.context = ctx;
        primary = makeTypedTable(report, table, columns,
            {0, RF_TYPE_CHAR, RF_TYPE_NUMBER, RF_TYPE_DECIMAL, RF_TYPE_REAL, RF_TYPE_LONG,
                RF_TYPE_ULONG, RF_TYPE_DATE, RF_TYPE_TIME, RF_TYPE_DATETIME, RF_TYPE_BLOB});
        columns[3].scale = 2;
        double zero = 0;
        for (int row = 0; row < 2; ++row) {
            void* item = memAlloc(ctx, sizeof zero, nullptr);
            std::memcpy(item, &zero, sizeof zero);
            primary->SetItemAt(row, 2, item);
        }
        primary->Row(0)->trailer->status = 0;
        primary->Row(1)->trailer->status = 0;
    }
    void TearDown() override
    {
        delete primary;
        memContextDestroy(ctx);
    }
};

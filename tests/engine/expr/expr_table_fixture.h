#pragma once
// The expression fixture's symbols over a report whose table has the same
// ten columns (X, Y, Name, b, d, t, dt, amount, s, n) and an empty primary
// buffer, for evaluations that read rows.

#include <cstring>
#include <string>

#include "tests/engine/data/typed_table.h"
#include "tests/engine/expr/expr_fixture.h"

inline std::string narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

class ExprTableFixture : public ExprFixture {
protected:
    RFReportRecord report{};
    RFTableRecord table{};
    RFColumnDef columns[11] = {};
    RFDataBuffer* primary = nullptr;

    void SetUp() override
    {
        ExprFixture::SetUp();
        report.context = context;
        primary = makeTypedTable(report, table, columns,
            {0, RF_TYPE_NUMBER, RF_TYPE_NUMBER, RF_TYPE_CHAR, RF_TYPE_NUMBER, RF_TYPE_DATE,
                RF_TYPE_TIME, RF_TYPE_DATETIME, RF_TYPE_DECIMAL, RF_TYPE_CHAR, RF_TYPE_LONG});
    }
    void TearDown() override
    {
        delete primary;
        ExprFixture::TearDown();
    }

    // A copy of the bytes in the report's memory, as an item.
    void* copy(const void* bytes, size_t size)
    {
        void* p = memAlloc(context, size, nullptr);
        std::memcpy(p, bytes, size);
        return p;
    }
    template <typename T>
    void* item(const T& v)
    {
        return copy(&v, sizeof(T));
    }
};

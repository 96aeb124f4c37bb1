/*
 * Lets expression tests evaluate column references against typed rows: SetUp builds the table and
 * its buffer on top of EvalFixture, value and textItem make raw items in the fixture's memory, and
 * column makes the nodes that refer to them.
 */
#pragma once
// A report with a table of six columns (number, string, date, decimal,
// unsigned long, real) and an empty primary buffer, for evaluations that
// read rows.

#include <cstring>
#include <string>

#include "tests/engine/data/typed_table.h"
#include "tests/engine/expr/eval_fixture.h"

class EvalTableFixture : public EvalFixture {
protected:
    RFTableRecord table{};
    // Seven entries for six columns: columns count from 1 and entry 0 has type 0.
    RFColumnDef columns[7] = {};
    RFDataBuffer* primary = nullptr;

    void SetUp() override
    {
        EvalFixture::SetUp();
        primary = makeTypedTable(report, table, columns,
            {0, RF_TYPE_NUMBER, RF_TYPE_CHAR, RF_TYPE_DATE, RF_TYPE_DECIMAL, RF_TYPE_ULONG,
                RF_TYPE_REAL});
    }
    void TearDown() override
    {
        // The buffer goes first, since it was made from the report of the base fixture.
        delete primary;
        EvalFixture::TearDown();
    }
    template <typename T>
    void* value(const T& v, size_t size = sizeof(T))
    {
        void* p = memAlloc(memory, size, nullptr);
        std::memcpy(p, &v, size);
        return p;
    }
    void* textItem(const std::u16string& v)
    {
        // Two bytes for each unit, with one more unit for the terminator.
        void* p = memAlloc(memory, (v.size() + 1) * 2, nullptr);
        std::memcpy(p, v.c_str(), (v.size() + 1) * 2);
        return p;
    }
    N column(int16_t kind, int16_t number, int16_t offset = 0, int16_t original = 0)
    {
        auto* n = node<RFExprColumnRef>(kind);
        n->column = number;
        n->rowOffset = offset;
        n->original = original;
        return n;
    }
};

/*
 * Follows the values of a data clause from the source text to the row buffer and back. Compiling
 * keeps the rows aside with the table, making the report ready moves them into the primary buffer,
 * and describing "reportflow.syntax.data" writes them out again. Buffer items can be read only
 * after that middle step. The last tests turn to the sparse clause, whose names are resolved to a
 * list of controls that has to follow changes of names, controls and columns.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/control_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "model_fixture.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

using model_fixture::narrow;

// Columns: s char(10), n number, d decimal(1), l long, dt datetime, da date.
const char16_t* const kTable =
    u"release 11;\ntable(column=(type=char(10) name=s dbname=\"s\") "
    u"column=(type=number name=n dbname=\"n\") column=(type=decimal(1) name=d dbname=\"d\") "
    u"column=(type=long name=l dbname=\"l\") column=(type=datetime name=dt dbname=\"dt\") "
    u"column=(type=date name=da dbname=\"da\") column=(compute=\"l * 2\" name=c))\n";

class DataClauseTest : public model_fixture::ReportTest {
protected:
    // Compiles the table with a data clause and makes the report ready.
    RFReportRecord* ready(const std::u16string& data)
    {
        // A failed compile answers null, which the tests also use to check that bad data is
        // refused. The argument is only what stands between the parentheses.
        RFReportRecord* r = compile(std::u16string(kTable) + u"data(" + data + u")\n");
        if (!r)
            return nullptr;
        RFWindowlessSetup setup{r, nullptr};
        rfPrepareWindowless(&setup);
        return r;
    }
    // Rows count from 0 but columns from 1. A null pointer is a null value; otherwise the caller
    // casts to the type of the column.
    static const void* item(RFReportRecord* r, int32_t row, int32_t column)
    {
        return r->table->primary->GetItem(row, column);
    }
};

TEST_F(DataClauseTest, RowsReachThePrimaryBufferWhenTheReportIsMadeReady)
{
    RFReportRecord* r = compile(std::u16string(kTable) +
        u"data(\"a\", 1.5, -12.50, 7, 2001-03-05 10:20:30:000040, 2001-03-05, "
        u"\"b\" 2 3 4 null null \"c\" -1e3)\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    // Six columns take a value, as the computed one takes none. The 14 values fill two rows and
    // start a third, and the unfinished row counts as well.
    EXPECT_EQ(r->table->heldRowCount, 3);
    EXPECT_EQ(r->table->primary->Count(), 0);
    RFWindowlessSetup setup{r, nullptr};
    ASSERT_EQ(rfPrepareWindowless(&setup), 1);
    ASSERT_EQ(r->table->primary->Count(), 3);
    EXPECT_EQ(r->table->heldRowCount, 0);

    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(item(r, 0, 1))), u"a");
    EXPECT_EQ(*static_cast<const double*>(item(r, 0, 2)), 1.5);
    WCHAR text[SHDEC_TEXT_SIZE + 1] = {};
    shDecToAscii(text, static_cast<const ShDecimal*>(item(r, 0, 3)));
    EXPECT_EQ(std::u16string(text), u"-12.5");
    EXPECT_EQ(*static_cast<const int32_t*>(item(r, 0, 4)), 7);
    const auto* dt = static_cast<const ShDateTime*>(item(r, 0, 5));
    // The part after the last colon counts microseconds, so "000040" is 40.
    EXPECT_EQ(dt->microseconds, 40u);
    EXPECT_EQ(dt->second, 30);
    EXPECT_EQ(item(r, 1, 5), nullptr);
    EXPECT_EQ(item(r, 0, 7), nullptr);  // computed columns hold no value
    // The values ran out in the middle of the third row.
    EXPECT_EQ(*static_cast<const double*>(item(r, 2, 2)), -1000.0);
    EXPECT_EQ(item(r, 2, 3), nullptr);
    EXPECT_EQ(item(r, 2, 6), nullptr);

    // The writer uses its own form: -12.50 becomes -12.5 and the decimal 3 becomes 3.0. Nulls are
    // followed by a blank and not a comma. The third row, which had only two values, is written
    // out in full with four nulls.
    EXPECT_EQ(describe(r, u"reportflow.syntax.data"),
        u"data(\"a\", 1.5, -12.5, 7,2001-03-05 10:20:30:000040,2001-03-05,"
        u"\"b\", 2, 3.0, 4,null null "
        u"\"c\", -1000,null null null null ) ");
}

// Values are matched to columns by position, so the first one that doesn't fit its column fails
// the whole compile. Too few values are no error, not even none at all, and a trailing comma is
// allowed.
TEST_F(DataClauseTest, ValuesMustFitTheirColumns)
{
    struct Case {
        const char16_t* data;
        bool compiles;
    } cases[] = {
        {u"\"a\" 1 2 3", true},
        {u"\"a\", 1, 2, 3,", true},
        {u"1", false},                                          // a number in a char column
        {u"\"a\" \"b\"", false},                                // a string in a number column
        {u"\"a\" 1 2 3 4", false},                              // a number in a datetime column
        {u"\"a\" 1 2 99999999999", false},                      // beyond a long
        {u"\"a\" 1 2 3 2001-03-05 2001-03-05 10:20:30", true},  // datetime in a date column
        {u"\"a\" 1 2 3 10:20:30", true},                        // a time in a datetime column
        {u"\"a\" 1 2 3 null 10:20:30", false},                  // a time in a date column
        {u"\"a\" 1 2 3 null 2001-02-30", false},
        {u"NULL Null null", true},
        {u"\"a\" other", false},
        {u"\"a\" - \"b\"", false},
        {u"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ready(c.data) != nullptr, c.compiles) << narrow(c.data) << narrow(error);
}

TEST_F(DataClauseTest, WrittenRowsReadBackTheSame)
{
    RFReportRecord* r = ready(u"\"q~\"uote~~\" 0.1 -0.5 -2147483648 1999-12-31 23:59:59:999999 "
                              u"1900-01-01 null 1e300");
    ASSERT_NE(r, nullptr) << narrow(error);
    std::u16string data = describe(r, u"reportflow.syntax.data");
    // The answer has the form "data(...) ". ready() adds its own "data(" and ")", so the 5
    // characters in front and the 2 at the end, 7 in all, are cut off.
    RFReportRecord* again = ready(data.substr(5, data.size() - 7));
    ASSERT_NE(again, nullptr) << narrow(error) << narrow(data);
    EXPECT_EQ(describe(again, u"reportflow.syntax.data"), data);
    // A tilde escapes the character after it: q~"uote~~ is stored as q"uote~.
    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(item(again, 0, 1))), u"q\"uote~");
}

// Every column type a data clause holds, and the values at their edges:
// what the writer writes, the reader reads back as the same items.
TEST_F(DataClauseTest, EveryColumnTypeReadsBackWhatWasWritten)
{
    const char16_t* table =
        u"release 11;\ntable(column=(type=char(20) name=s dbname=\"s\") "
        u"column=(type=number name=n dbname=\"n\") column=(type=decimal(2) name=d dbname=\"d\") "
        u"column=(type=long name=l dbname=\"l\") column=(type=ulong name=u dbname=\"u\") "
        u"column=(type=real name=r dbname=\"r\") column=(type=datetime name=dt dbname=\"dt\") "
        u"column=(type=date name=da dbname=\"da\") column=(type=time name=t dbname=\"t\") "
        u"column=(type=timestamp name=ts dbname=\"ts\") "
        u"column=(type=blob name=b dbname=\"b\"))\n";
    // Each row has ten values for eleven columns, because the blob column takes none. The comma
    // after a date matters: without it, the time that follows would be read with the date as one
    // datetime. The last row is all nulls.
    const std::u16string rows =
        u"\"tab\tline\nq~\"~~~\\\" 0.1 -12345678901234567.89 -2147483648 4294967295 "
        u"0.3 0001-01-01 00:00:00:000000 9999-12-31, 23:59:59:999999 \"2024-02-29 12:00:00.123\" "
        u"\"\" -0 0.00 2147483647 0 -3.4e38 10:20:30 1970-01-01, 00:00:00:000001 \"~\"x~\"\" "
        u"null null null null null null null null null null";
    RFReportRecord* r = compile(std::u16string(table) + u"data(" + rows + u")\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    RFWindowlessSetup setup{r, nullptr};
    ASSERT_EQ(rfPrepareWindowless(&setup), 1);
    ASSERT_EQ(r->table->primary->Count(), 3);
    const std::u16string data = describe(r, u"reportflow.syntax.data");
    // The answer is a complete clause already, so it goes behind the table as it is.
    RFReportRecord* again = compile(std::u16string(table) + data + u"\n");
    ASSERT_NE(again, nullptr) << narrow(error) << narrow(data);
    RFWindowlessSetup setupAgain{again, nullptr};
    ASSERT_EQ(rfPrepareWindowless(&setupAgain), 1);
    EXPECT_EQ(describe(again, u"reportflow.syntax.data"), data);
    ASSERT_EQ(again->table->primary->Count(), 3);
    // Stops at column 10, as the blob in column 11 holds no value to compare.
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 1; column <= 10; ++column) {
            const void* a = item(r, row, column);
            const void* b = item(again, row, column);
            // Fatal, so that a value lost on one side isn't read through a null pointer below.
            ASSERT_EQ(a == nullptr, b == nullptr) << row << " " << column;
            if (!a)
                continue;
            const RFColumnDef& def = r->table->columns[column];
            if (def.type == RF_TYPE_CHAR || def.type == RF_TYPE_TIMESTAMP) {
                EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(a)),
                    std::u16string(static_cast<const WCHAR*>(b)))
                    << row << " " << column;
            } else {
                // Other items are compared byte by byte over the size of their type; long, ulong
                // and real take 4 bytes. This is stricter than comparing values: it would tell -0
                // from 0, and the second row has a -0 in the number column.
                const size_t size = def.type == RF_TYPE_NUMBER ? sizeof(double)
                    : def.type == RF_TYPE_DECIMAL              ? sizeof(ShDecimal)
                    : def.type == RF_TYPE_DATETIME || def.type == RF_TYPE_DATE ||
                        def.type == RF_TYPE_TIME
                    ? sizeof(ShDateTime)
                    : 4;
                EXPECT_EQ(std::memcmp(a, b, size), 0) << row << " " << column;
            }
        }
    EXPECT_EQ(
        std::u16string(static_cast<const WCHAR*>(item(again, 0, 10))), u"2024-02-29 12:00:00.123");
    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(item(again, 1, 10))), u"\"x\"");
    EXPECT_EQ(*static_cast<const float*>(item(again, 0, 6)), 0.3f);
}

// With two names entries the later one wins. The sparse clause needs at least one entry with its
// "=", whereas an empty combine clause is accepted.
TEST_F(DataClauseTest, SparseKeepsTheLastNames)
{
    RFReportRecord* r = compile(std::u16string(kTable) + u"sparse(names=\"x\" names=\"s\t2\")\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    EXPECT_EQ(std::u16string(r->sparseNames), u"s\t2");
    EXPECT_EQ(compile(std::u16string(kTable) + u"sparse()\n"), nullptr);
    EXPECT_EQ(compile(std::u16string(kTable) + u"sparse(names \"x\")\n"), nullptr);
    EXPECT_NE(compile(std::u16string(kTable) + u"combine()\n"), nullptr);
}

TEST_F(DataClauseTest, SparseListFollowsTheNamesAndTheControls)
{
    // The object named t_a, column 2's control, then names that resolve to
    // nothing (no such object, column 9 does not exist, column 1 has no
    // control).
    RFReportRecord* r = compile(std::u16string(kTable) +
        u"sparse(names=\"T_A\t2\tnobody\t9\t1\")\n"
        u"text(band=detail text=\"a\" x=\"1\" y=\"1\" height=\"10\" width=\"5\" name=t_a)\n"
        u"column(band=detail id=2 x=\"1\" y=\"1\" height=\"10\" width=\"5\" name=n_col)\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    // Five names give two entries. Objects are matched without regard to case, so T_A finds t_a,
    // and the number 2 stands for the control of column 2, n_col.
    ASSERT_EQ(r->sparseCount, 2);
    EXPECT_EQ(std::u16string(r->sparseList[0]->name), u"t_a");
    EXPECT_EQ(std::u16string(r->sparseList[1]->name), u"n_col");

    RFObjectRecord* text = r->sparseList[0];
    text->flags |= RF_GOB_SUPPRESSED;  // as a painted row left it
    EXPECT_EQ(modify(r, u"reportflow.sparse=\"n_col\""), u"");
    // The new names no longer include t_a, yet its flag is cleared: changing the names resets the
    // controls of the old list before they are dropped. Otherwise the control would stay
    // suppressed.
    EXPECT_EQ(text->flags & RF_GOB_SUPPRESSED, 0);
    ASSERT_EQ(r->sparseCount, 1);
    EXPECT_EQ(std::u16string(r->sparseList[0]->name), u"n_col");
    EXPECT_EQ(describe(r, u"reportflow.sparse"), u"n_col");
    // A destroyed control leaves the list, also when a new table section
    // drops its column.
    EXPECT_EQ(modify(r, u"destroy n_col"), u"");
    EXPECT_EQ(r->sparseCount, 0);
    // An empty list has no array, so code that walks it has to go by the count.
    EXPECT_EQ(r->sparseList, nullptr);
    EXPECT_EQ(modify(r, u"reportflow.sparse=\"t_a\t1\""), u"");
    EXPECT_EQ(modify(r,
                  u"create column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" "
                  u"width=\"5\" name=s_col)"),
        u"");
    ASSERT_EQ(r->sparseCount, 1);  // the list is built when the names change
    // Gives the same names again to have the list rebuilt. Column 1 has a control by now, so both
    // names resolve.
    EXPECT_EQ(modify(r, u"reportflow.sparse=\"t_a\t1\""), u"");
    ASSERT_EQ(r->sparseCount, 2);
    // The new table has only the column n. The control made for the old column 1 goes with that
    // column, while t_a, a plain text, stays in the list.
    EXPECT_EQ(modify(r, u"table(column=(type=number name=n dbname=\"n\"))"), u"");
    ASSERT_EQ(r->sparseCount, 1);
    EXPECT_EQ(std::u16string(r->sparseList[0]->name), u"t_a");
}

}  // namespace

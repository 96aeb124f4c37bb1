// Typed item reads and writes: conversions by column type, result codes and
// the status bookkeeping of SetItem.

#include <cstring>
#include <string>

#include "engine/data/item_access.h"
#include "tests/engine/data/item_fixture.h"

namespace {

// Writes and reads items of the two-row fixture, whose columns each have another value type. Rows
// and columns are one-based in these calls, while the fixture's own Row(0) is the first row.
class ItemAccess : public ItemFixture {
protected:
    // Gives the item of row 1 as decimal text, or the result code as text when the read fails, so
    // a failure shows up in the comparison instead of an unset decimal.
    std::string decimalAt(int32_t column)
    {
        ShDecimal d;
        int32_t status = tblGetItemDecimal(&report, 0, 1, column, &d, false);
        if (status)
            return std::to_string(status);
        char16_t text[SHDEC_TEXT_SIZE];
        shDecToAscii(text, &d);
        std::u16string w = text;
        return std::string(w.begin(), w.end());
    }
};

TEST_F(ItemAccess, NumbersConvertByColumnType)
{
    // A value that a double, a two-digit decimal and a float all hold exactly, so only the integer
    // columns may change it.
    const double value = -2.75;
    for (int32_t column = 2; column <= 5; ++column)
        EXPECT_EQ(tblSetItemDouble(&report, 0, 1, column, &value), 0) << column;
    // An unsigned long takes no negative number (it would wrap).
    EXPECT_EQ(tblSetItemDouble(&report, 0, 1, 6, &value), RF_ITEM_NO_BUFFER);
    const double two = 2.75;
    EXPECT_EQ(tblSetItemDouble(&report, 0, 1, 6, &two), 0);
    double out = 0;
    struct Case {
        int32_t column;
        double expected;
    };
    // The long column cuts toward zero: -2.75 is read back as -2, not -3, and 2.75 in the unsigned
    // column as 2.
    const Case cases[] = {{2, -2.75}, {3, -2.75}, {4, -2.75}, {5, -2}, {6, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(tblGetItemDouble(&report, 0, 1, c.column, &out, false), 0);
        EXPECT_EQ(out, c.expected) << c.column;
    }
    EXPECT_EQ(decimalAt(5), "-2");

    ShDecimal precise;
    shAsciiToDec(&precise, u"1.23456");
    EXPECT_EQ(tblSetItemDecimal(&report, 0, 1, 3, &precise), 0);
    EXPECT_EQ(decimalAt(3), "1.23");  // rounded to the column's scale
    // Unlike the double write above, the long write does not refuse a negative number here: the
    // bits of -1 are read back as 2^32 - 1.
    const int32_t negative = -1;
    EXPECT_EQ(tblSetItemLong(&report, 0, 1, 6, &negative), 0);
    EXPECT_EQ(tblGetItemDouble(&report, 0, 1, 6, &out, false), 0);
    EXPECT_EQ(out, 4294967295.0);
    // Beyond a long's range: refused, the item keeps its value.
    for (const double outside : {1e300, 5e9, -2147483649.0}) {
        // 5e9 lies above 2147483647 and -2147483649 one below the smallest long. The -2 read after
        // each refusal is what the first loop stored.
        EXPECT_EQ(tblSetItemDouble(&report, 0, 1, 5, &outside), RF_ITEM_NO_BUFFER) << outside;
        EXPECT_EQ(tblGetItemDouble(&report, 0, 1, 5, &out, false), 0);
        EXPECT_EQ(out, -2);
    }
}

TEST_F(ItemAccess, ResultCodes)
{
    double out = 0;
    ShDateTime when{};
    const double value = 1;
    EXPECT_EQ(tblGetItemDouble(&report, 0, 1, 11, &out, false), RF_ITEM_BAD_COLUMN);
    EXPECT_EQ(tblGetItemDouble(&report, 1, 1, 2, &out, false), RF_ITEM_NO_BUFFER);
    // Rows run from 1 to 2 here, so 3 and 0 are the nearest ones outside on either side.
    EXPECT_EQ(tblGetItemDouble(&report, 0, 3, 2, &out, false), RF_ITEM_BAD_ROW);
    EXPECT_EQ(tblGetItemDouble(&report, 0, 0, 2, &out, false), RF_ITEM_BAD_ROW);
    EXPECT_EQ(tblGetItemDouble(&report, 0, 1, 1, &out, false), RF_ITEM_BAD_TYPE);
    // The type fits, but nothing has been stored in this column, so the answer is null and not a
    // number.
    EXPECT_EQ(tblGetItemDouble(&report, 0, 1, 4, &out, false), RF_ITEM_NULL);
    EXPECT_EQ(tblGetItemDateTime(&report, 0, 1, 2, &when, false), RF_ITEM_BAD_TYPE);
    EXPECT_EQ(tblSetItemDouble(&report, 0, 1, 1, &value), RF_ITEM_BAD_TYPE);
    EXPECT_EQ(tblSetItemString(&report, 0, 1, 2, u"1"), RF_ITEM_BAD_TYPE);
    // The typed read reports a row past the end as a missing buffer, where the direct read above
    // reports a bad row. Callers can't compare the two codes alike.
    EXPECT_EQ(tblGetItemTyped(&report, 0, RF_VALUE_DOUBLE, 3, 2, &out, false), RF_ITEM_NO_BUFFER);
    EXPECT_EQ(tblGetItemType(&report, 3), RF_TYPE_DECIMAL);
    EXPECT_EQ(tblGetItemType(&report, 0), RF_ITEM_BAD_COLUMN);
    // Column 10 exists but holds blobs: asking its length counts as a bad column, setting it to
    // null as a bad type.
    EXPECT_EQ(tblGetItemLength(&report, 0, 1, 10, false), RF_ITEM_BAD_COLUMN);
    EXPECT_EQ(tblSetItemNull(&report, 0, 1, 10), RF_ITEM_BAD_TYPE);

    // Query mode takes text into any column.
    report.stateA |= RF_A_QUERYMODE;
    EXPECT_EQ(tblSetItemString(&report, 0, 1, 2, u"> 5"), 0);
}

TEST_F(ItemAccess, StringsDatesNullsAndOriginals)
{
    // A string item without a value has length 0, not an error code.
    EXPECT_EQ(tblGetItemLength(&report, 0, 1, 1, false), 0);
    EXPECT_EQ(tblSetItemTyped(&report, 0, RF_VALUE_STRING, 1, 1, u"hello"), 0);
    EXPECT_EQ(tblGetItemLength(&report, 0, 1, 1, false), 5);
    // The datetime column answers 12 although nothing has been stored in it yet: its length does
    // not depend on the item.
    EXPECT_EQ(tblGetItemLength(&report, 0, 1, 9, false), 12);
    // The fixture set the status to 0, so the mark can only come from the write above.
    EXPECT_EQ(primary->Row(0)->trailer->status & RF_ROW_MODIFIED, RF_ROW_MODIFIED);

    ShDateTime moment;
    dtSet(&moment, 2024, 5, 1, 10, 20, 30, 5);
    ShDateTime day = moment;
    // A date without a time of day, to see what the datetime column makes of the missing part.
    day.hour = DT_NO_TIME;
    ShDateTime out{};
    // Each column keeps the part it has room for: the date column drops the time, the time column
    // drops the date, and the datetime column fills the missing time with midnight.
    ASSERT_EQ(tblSetItemDateTime(&report, 0, 1, 7, &moment), 0);
    ASSERT_EQ(tblSetItemDateTime(&report, 0, 1, 8, &moment), 0);
    ASSERT_EQ(tblSetItemDateTime(&report, 0, 1, 9, &day), 0);
    tblGetItemDateTime(&report, 0, 1, 7, &out, false);
    EXPECT_EQ(out.hour, DT_NO_TIME);
    tblGetItemDateTime(&report, 0, 1, 8, &out, false);
    EXPECT_EQ(out.year, DT_NO_DATE);
    EXPECT_EQ(out.second, 30);
    tblGetItemDateTime(&report, 0, 1, 9, &out, false);
    EXPECT_EQ(out.hour, 0);
    EXPECT_EQ(out.microseconds, 0u);

    // The first change keeps the delivered value as the original.
    const double seven = 7;
    EXPECT_EQ(tblSetItemDouble(&report, 0, 2, 2, &seven), 0);
    double value = -1;
    EXPECT_EQ(tblGetItemDouble(&report, 0, 2, 2, &value, false), 0);
    EXPECT_EQ(value, 7);
    // The last argument asks for the original, here the 0 that the fixture put into the row.
    EXPECT_EQ(tblGetItemDouble(&report, 0, 2, 2, &value, true), 0);
    EXPECT_EQ(value, 0);

    int32_t isNull = -1;
    // A second change must not replace the original: it stays 0, not 7, and so is not null even
    // though the item now is.
    EXPECT_EQ(tblSetItemNull(&report, 0, 2, 2), 0);
    EXPECT_EQ(tblIsItemNull(&report, 0, 2, 2, false, &isNull), 0);
    EXPECT_EQ(isNull, 1);
    EXPECT_EQ(tblIsItemNull(&report, 0, 2, 2, true, &isNull), 0);
    EXPECT_EQ(isNull, 0);
}

}  // namespace

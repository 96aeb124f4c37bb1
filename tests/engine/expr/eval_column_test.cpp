// Column items read by the evaluators: types, row offsets, kept originals,
// the string-column-equals-constant comparison and the row functions.

#include "tests/engine/expr/eval_table_fixture.h"

namespace {

using EvalColumn = EvalTableFixture;

TEST_F(EvalColumn, ItemsByTypeAndRow)
{
    ShDecimal amount;
    shAsciiToDec(&amount, u"12.50");
    ShDateTime day;
    dtSet(&day, 2024, 5, 1, 0, 0, 0, 0);
    day.hour = DT_NO_TIME;
    primary->SetItemAt(0, 1, value(2.5));
    primary->SetItemAt(0, 2, textItem(u"abc  "));
    primary->SetItemAt(0, 3, value(day));
    primary->SetItemAt(0, 4, value(amount));
    primary->SetItemAt(0, 5, value(uint32_t{4000000000u}));
    primary->SetItemAt(0, 6, value(1.5f));
    primary->SetItemAt(1, 2, textItem(u" abc"));  // row 2 has no number

    EXPECT_EQ(number(column(RFK_COLUMN_NUMBER, 1)), 2.5);
    EXPECT_EQ(number(column(RFK_COLUMN_NUMBER, 4)), 12.5);  // a decimal read as a number
    EXPECT_EQ(number(column(RFK_COLUMN_NUMBER, 5)), 4000000000.0);
    EXPECT_EQ(number(column(RFK_COLUMN_NUMBER, 6)), 1.5);
    EXPECT_TRUE(rfIsNullNumber(number(column(RFK_COLUMN_NUMBER, 1, -1))));
    EXPECT_TRUE(rfIsNullNumber(number(column(RFK_COLUMN_NUMBER, 9))));
    EXPECT_EQ(text(column(RFK_COLUMN_STRING, 2)), u"abc  ");
    // len and asc read a column's text in place; a column of another type is null.
    EXPECT_EQ(number(un(97, column(RFK_COLUMN_STRING, 2))), 5);
    EXPECT_EQ(number(un(92, column(RFK_COLUMN_STRING, 2))), u'a');
    EXPECT_TRUE(rfIsNullNumber(number(un(97, column(RFK_COLUMN_STRING, 1)))));
    EXPECT_TRUE(rfIsNullNumber(number(un(97, column(RFK_COLUMN_STRING, 9)))));
    EXPECT_EQ(dt(column(RFK_COLUMN_DATE, 3)).day, 1);
    EXPECT_EQ(decimalText(column(RFK_COLUMN_DECIMAL, 4)), u"12.50");
    EXPECT_EQ(number(bin(RFK_ADD, column(RFK_COLUMN_NUMBER, 1), column(RFK_COLUMN_NUMBER, 1, 1))),
        RF_NULL_NUMBER);

    // A plain string column equals a constant: trailing blanks only.
    N equalsAbc = bin(RFK_STRING_COLUMN_EQ, column(RFK_COLUMN_STRING, 2), str(u"abc"));
    EXPECT_EQ(boolean(equalsAbc), 1);
    context.row = 1;
    EXPECT_EQ(boolean(equalsAbc), 0);
    EXPECT_TRUE(rfIsNullNumber(number(column(RFK_COLUMN_NUMBER, 1))));
    EXPECT_EQ(number(column(RFK_COLUMN_NUMBER, 1, -1)), 2.5);
    context.row = 5;
    EXPECT_EQ(boolean(equalsAbc), 0);
    EXPECT_EQ(text(column(RFK_COLUMN_STRING, 2)), u"<null>");
    EXPECT_TRUE(rfIsNullNumber(number(un(97, column(RFK_COLUMN_STRING, 2)))));
}

TEST_F(EvalColumn, OriginalsAndRowFunctions)
{
    EXPECT_EQ(number(node<RFExprNode>(190)), 0);
    EXPECT_EQ(boolean(un(246, nullptr)), 0);  // no rows
    primary->SetItemAt(0, 1, value(1.0));
    primary->SetItemAt(1, 1, value(2.0));
    primary->Row(1)->trailer->status |= RF_ROW_NEW;
    primary->SetItem(0, 1, value(10.0));  // keeps 1 as the original

    EXPECT_EQ(number(node<RFExprNode>(190)), 2);
    EXPECT_EQ(number(column(RFK_COLUMN_NUMBER, 1)), 10);
    EXPECT_EQ(number(column(RFK_COLUMN_NUMBER, 1, 0, 1)), 1);
    EXPECT_EQ(number(column(RFK_COLUMN_NUMBER, 1, 1, 1)), 2);  // unchanged: the current value
    EXPECT_EQ(boolean(un(245, nullptr)), 1);
    EXPECT_EQ(boolean(un(246, nullptr)), 0);
    EXPECT_EQ(boolean(un(246, num(2))), 1);
    EXPECT_EQ(boolean(un(245, num(0))), 0);  // row index -1
}

}  // namespace

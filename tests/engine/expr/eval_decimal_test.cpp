// The decimal evaluator, checked against Python's decimal module on random
// operands (tests/data/expr/decimal_cases.txt) and on its null rules.

#include <fstream>
#include <sstream>

#include "tests/engine/expr/eval_fixture.h"

namespace {

// Runs the decimal evaluator on operands read from a data file and compares the results by value,
// then checks nulls, text conversion, cell defaults and CASE on hand-built trees.
class EvalDecimal : public EvalFixture { };

TEST_F(EvalDecimal, ArithmeticAgreesWithReference)
{
    std::ifstream in(VX_TEST_DATA_DIR "/expr/decimal_cases.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    // Counts the rows, so that a file without any cannot pass unnoticed.
    int checked = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string op, a, b, expected;
        fields >> op >> a >> b >> expected;
        int16_t kind = op == "+" ? RFK_ADD_DECIMAL
            : op == "-"          ? RFK_SUBTRACT_DECIMAL
            : op == "*"          ? RFK_MULTIPLY_DECIMAL
            : op == "/"          ? RFK_DIVIDE_DECIMAL
                                 : 324;
        std::u16string wa(a.begin(), a.end()), wb(b.begin(), b.end());
        ShDecimal got, want;
        // The evaluator is called directly, because the comparison needs the decimal itself and
        // not its text.
        rfExprEvalDecimal(&got, bin(kind, dec(wa), dec(wb)), &context);
        std::u16string we(expected.begin(), expected.end());
        shAsciiToDec(&want, we.c_str());
        // Compare values, not spellings: trailing zeros may differ.
        WCHAR buffer[SHDEC_TEXT_SIZE];
        // The null flag is tested first; the values are compared only when there is a result.
        EXPECT_TRUE(!(got.flags & SHDEC_NULL) && shCompareDec(&got, &want) == 0)
            << a << " " << op << " " << b << " gave " << narrow(shDecToAscii(buffer, &got))
            << ", expected " << expected;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(EvalDecimal, NullsAndConversions)
{
    EXPECT_EQ(decimalText(bin(RFK_DIVIDE_DECIMAL, dec(u"1"), dec(u"0"))), u"<null>");
    EXPECT_EQ(decimalText(bin(RFK_DIVIDE_DECIMAL, dec(u"0"), dec(u"0"))), u"<null>");
    EXPECT_EQ(decimalText(bin(324, dec(u"5"), dec(u"0"))), u"<null>");
    EXPECT_EQ(decimalText(bin(RFK_ADD_DECIMAL, dec(u"1"), un(284, nullStr()))), u"<null>");
    // Surrounding blanks and an exponent are accepted: -1.50e2 comes out as -150.
    EXPECT_EQ(decimalText(un(284, str(u"  -1.50e2 "))), u"-150");
    // Negating zero must not leave a minus sign.
    EXPECT_EQ(decimalText(un(RFK_NEGATE_DECIMAL, dec(u"0"))), u"0");
    EXPECT_EQ(decimalText(un(310, dec(u"-2.5"))), u"2.5");
    EXPECT_EQ(decimalText(num(2.5)), u"2.5");
    EXPECT_EQ(decimalText(nullNum()), u"<null>");
    EXPECT_EQ(decimalText(str(u"12.25")), u"12.25");
    EXPECT_EQ(decimalText(ter(318, bin(RFK_GT, num(1), num(0)), dec(u"1"), dec(u"2"))), u"1");

    // A cell whose expression gives null is null, default or not.
    auto* cell = node<RFValueCell>(RFK_CELL_DECIMAL);
    shAsciiToDec(&cell->decimalDefault, u"9");
    EXPECT_EQ(decimalText(cell), u"9");
    // The default of 9 counts only while the cell has no expression. A real cell differs: it falls
    // back to its default when its expression gives null.
    cell->expression = un(284, nullStr());
    EXPECT_EQ(decimalText(cell), u"<null>");

    // The selector 2.0 matches the element 2 by value, so the second pair supplies the result.
    N choice = caseOf(RFK_CASE_DECIMAL, RFT_DECIMAL, dec(u"2.0"),
        {list({dec(u"1")}), dec(u"10"), list({dec(u"2")}), dec(u"20")}, nullptr);
    EXPECT_EQ(decimalText(choice), u"20");
    // As a number.
    EXPECT_EQ(number(bin(RFK_ADD_DECIMAL, dec(u"1.25"), dec(u"1"))), 2.25);
}

}  // namespace

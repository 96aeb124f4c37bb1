// The number evaluator: arithmetic, the numeric functions, their nulls and
// the conversions of text.

#include <pthread.h>

#include "tests/engine/expr/eval_fixture.h"

namespace {

// Evaluates hand-built trees with rfExprEvalNumber and checks the long double that comes back,
// with nulls tested apart from ordinary values. Beyond arithmetic it covers text conversion, cells
// and their defaults, CASE, and trees too deep for the stack, including one run on a thread with a
// small stack.
class EvalNumber : public EvalFixture { };

constexpr long double kNull = RF_NULL_NUMBER;

TEST_F(EvalNumber, OperatorsAndFunctions)
{
    struct Case {
        const char* name;
        N tree;
        long double expected;
    };
    // A negative base works with an exponent of 1/3, although that is not exact in binary, but not
    // with 0.5, 0.25 or 1.5. mod takes the sign of its first operand. round moves halves away from
    // zero, int goes down to the next whole number and truncate cuts toward zero. rgb(1,2,3) is 1
    // + 2*256 + 3*65536, and a part above 255 gives 0, not null. Results beyond the range of a
    // double are null even where a long double could hold them: 1e308*10 and 171! are examples.
    const Case cases[] = {
        {"1/0", bin(RFK_DIVIDE, num(1), num(0)), kNull},
        {"7-2*3", bin(RFK_SUBTRACT, num(7), bin(RFK_MULTIPLY, num(2), num(3))), 1},
        {"-null", un(RFK_NEGATE, nullNum()), kNull},
        {"null+1", bin(RFK_ADD, nullNum(), num(1)), kNull},
        {"(-8)^(1/3)", bin(RFK_POWER, num(-8), bin(RFK_DIVIDE, num(1), num(3))), -2},
        {"(-8)^0.5", bin(RFK_POWER, num(-8), num(0.5)), kNull},
        {"(-8)^0.25", bin(RFK_POWER, num(-8), num(0.25)), kNull},
        {"(-8)^1.5", bin(RFK_POWER, num(-8), num(1.5)), kNull},
        {"2^10", bin(RFK_POWER, num(2), num(10)), 1024},
        {"mod(1,0)", bin(115, num(1), num(0)), kNull},
        {"mod(-7,3)", bin(115, num(-7), num(3)), -1},
        {"log(0)", un(113, num(0)), kNull},
        {"log(-1)", un(113, num(-1)), kNull},
        {"logten(1000)", un(114, num(1000)), 3},
        {"acos(2)", un(275, num(2)), kNull},
        {"asin(1)", un(274, num(1)), 1.5707963267948966L},
        {"exp(1e6)", un(110, num(1e6)), kNull},
        {"fact(0)", un(111, num(0)), 1},
        {"fact(1)", un(111, num(1)), 1},
        {"fact(5)", un(111, num(5)), 120},
        {"fact(-1)", un(111, num(-1)), kNull},
        {"fact(2.5)", un(111, num(2.5)), kNull},
        {"fact(171)", un(111, num(171)), kNull},
        {"round(2.5,0)", bin(118, num(2.5), num(0)), 3},
        {"round(-2.5,0)", bin(118, num(-2.5), num(0)), -3},
        {"round(1.005,2)", bin(118, num(1.005), num(2)), 1.01L},
        {"round(1234.5,-2)", bin(118, num(1234.5), num(-2)), 1200},
        {"truncate(-1.99,1)", bin(123, num(-1.99), num(1)), -1.9L},
        {"truncate(1.99,0)", bin(123, num(1.99), num(0)), 1},
        {"int(-0.5)", un(112, num(-0.5)), -1},
        {"int(-2.5)", un(112, num(-2.5)), -3},
        {"ceiling(1.2)", un(108, num(1.2)), 2},
        {"sign(-3)", un(119, num(-3)), -1},
        {"sign(0)", un(119, num(0)), 0},
        {"sqrt(-1)", un(121, num(-1)), kNull},
        {"sqrt(16)", un(121, num(16)), 4},
        {"abs(-2)", un(138, num(-2)), 2},
        {"pi(2)", un(116, num(2)), 6.283185307179586L},
        {"rand(0)", un(117, num(0)), kNull},
        {"rgb(255,0,0)", ter(269, num(255), num(0), num(0)), 255},
        {"rgb(256,0,0)", ter(269, num(256), num(0), num(0)), 0},
        {"rgb(1,2,3)", ter(269, num(1), num(2), num(3)), 1 + 512 + 196608},
        {"rgb(null,0,0)", ter(269, nullNum(), num(0), num(0)), kNull},
        {"1e308*10", bin(RFK_MULTIPLY, num(1e308), num(10)), kNull},
    };
    for (const Case& c : cases) {
        long double value = number(c.tree);
        // Nulls need their own test, since a tolerance has no meaning for them. Otherwise the
        // margin is 1e-12 of the expected value, plus 1e-15 so that an expected 0 still has some
        // room.
        if (rfIsNullNumber(c.expected))
            EXPECT_TRUE(rfIsNullNumber(value)) << c.name << " gave " << static_cast<double>(value);
        else
            EXPECT_NEAR(static_cast<double>(value), static_cast<double>(c.expected),
                1e-12 * std::fabs(static_cast<double>(c.expected)) + 1e-15)
                << c.name;
    }
}

TEST_F(EvalNumber, LargeFactorialAndRandomRange)
{
    // 170! is the largest factorial that fits a double; the margin of 1e294 is about 1.4e-13 of
    // it.
    EXPECT_NEAR(static_cast<double>(number(un(111, num(170)))), 7.257415615307994e306, 1e294);
    // The draws vary, so only the rule is checked: whole numbers from 0 to 6, both ends allowed.
    for (int i = 0; i < 200; ++i) {
        long double r = number(un(117, num(6)));
        EXPECT_GE(r, 0);
        EXPECT_LE(r, 6);
        EXPECT_EQ(r, std::floor(r));
    }
    // The ceiling of -0.5 is a negative zero. It compares equal to 0, so only the sign bit can
    // show it.
    EXPECT_TRUE(std::signbit(static_cast<double>(number(un(108, num(-0.5))))));
}

TEST_F(EvalNumber, TextToNumber)
{
    struct Case {
        int16_t kind;
        std::u16string text;
        long double expected;
    };
    // Kind 163 gives 0 for 3000000000, which exceeds the 32-bit maximum of 2147483647, and kind
    // 165 gives 0 for 40000, above the 16-bit maximum of 32767. Kind 142 accepts a thousands comma
    // and reads leading digits, so "12abc" is 12, where kind 164 gives 0. Hexadecimal and "inf"
    // are not read as numbers.
    const Case cases[] = {
        {163, u"12.5", kNull}, {163, u"abc", 0}, {163, u"3000000000", 0}, {163, u"-42", -42},
        {163, u"1e3", kNull}, {165, u"40000", 0}, {165, u"-32768", -32768},
        {142, u"1,234.5", 1234.5}, {142, u"abc", 0}, {142, u"12abc", 12}, {164, u"12abc", 0},
        {164, u"2.5", 2.5}, {142, u"0x10", 0}, {142, u"1e999", kNull}, {142, u"inf", 0},
        {142, std::u16string(300, u'1'), kNull},  // longer than the conversion buffer
    };
    for (const Case& c : cases) {
        long double value = number(un(c.kind, str(c.text)));
        if (rfIsNullNumber(c.expected))
            EXPECT_TRUE(rfIsNullNumber(value)) << c.kind << " " << narrow(c.text);
        else
            EXPECT_EQ(value, c.expected) << c.kind << " " << narrow(c.text);
    }
    // Null text stays null, unlike unreadable text, which gives 0.
    EXPECT_TRUE(rfIsNullNumber(number(un(142, nullStr()))));
}

TEST_F(EvalNumber, ConditionalsCellsAndCase)
{
    // A null condition chooses the first branch.
    N nullCondition = bin(RFK_EQ, nullNum(), num(1));
    EXPECT_EQ(number(ter(143, bin(RFK_GT, num(2), num(1)), num(10), num(20))), 10);
    EXPECT_EQ(number(ter(143, bin(RFK_LT, num(2), num(1)), num(10), num(20))), 20);
    EXPECT_EQ(number(ter(143, nullCondition, num(10), num(20))), 20);  // a false comparison
    // Branches that are comparisons have no number value.
    EXPECT_TRUE(rfIsNullNumber(
        number(ter(143, bin(RFK_GT, num(2), num(1)), bin(RFK_GT, num(2), num(1)), num(0)))));
    // Decimal branches and operands are read as numbers.
    EXPECT_EQ(number(ter(143, bin(RFK_GT, num(2), num(1)), dec(u"2.25"), num(0))), 2.25);

    auto* cell = node<RFValueCell>(RFK_CELL_REAL);
    cell->realDefault = 7;
    EXPECT_EQ(number(cell), 7);
    // The default serves twice: when there is no expression and when the expression gives null.
    // Any other result, such as 3 below, replaces it.
    cell->expression = nullNum();
    EXPECT_EQ(number(cell), 7);
    cell->expression = num(3);
    EXPECT_EQ(number(cell), 3);
    auto* longCell = node<RFValueCell>(RFK_CELL_LONG);
    longCell->longDefault = -4;
    EXPECT_EQ(number(longCell), -4);
    auto* textCell = node<RFValueCell>(RFK_CELL_STRING);
    EXPECT_TRUE(rfIsNullNumber(number(textCell)));
    // Text in a cell is converted on reading, thousands comma included.
    textCell->expression = str(u"1,500.25");
    EXPECT_EQ(number(textCell), 1500.25);

    N choice = caseOf(RFK_CASE_NUMBER, RFT_NUMBER, num(4),
        {list({num(1), num(2)}), num(100), list({bin(RFK_CASE_RANGE, num(3), num(5))}), num(200)},
        num(300));
    EXPECT_EQ(number(choice), 200);
    // Without an else branch, a selector that matches nothing gives null.
    N noElse = caseOf(RFK_CASE_NUMBER, RFT_NUMBER, num(9), {list({num(1)}), num(100)}, nullptr);
    EXPECT_TRUE(rfIsNullNumber(number(noElse)));

    // Rows count from 0 in the context but from 1 in expressions, so row 4 reads as 5.
    context.row = 4;
    auto* row = node<RFExprRowOffset>(RFK_GETROW);
    EXPECT_EQ(number(row), 5);
    EXPECT_TRUE(rfIsNullNumber(number(nullptr)));
}

}  // namespace

namespace {

// A tree deeper than the thread's stack allows gives null instead of
// overflowing it, on the main thread and on a thread with a small stack; a
// chain of operators of the same length is worked through in a loop.
TEST_F(EvalNumber, TreesDeeperThanTheStackGiveNull)
{
    // Both trees get a million levels. The additions lean to the left, with a plain 1 on every
    // right side, so a loop can follow them; the negations offer no such path.
    N nested = num(1);
    N chain = num(0);
    for (int i = 0; i < 1000000; ++i) {
        nested = un(RFK_NEGATE, nested);
        chain = bin(RFK_ADD, chain, num(1));
    }
    // A full evaluation would give 1, as the number of negations is even, so null shows that the
    // descent was stopped.
    EXPECT_EQ(number(nested), kNull);
    EXPECT_EQ(number(chain), 1000000);

    // The thread only stores its results here, and the checks run on the main thread. Both start
    // at 0, which neither check accepts, so a thread that wrote nothing would fail the test.
    struct Job {
        const RFEvalContext* context;
        N nested, shallow;
        long double deepValue = 0, shallowValue = 0;
    } job{&context, nested, un(RFK_NEGATE, num(2))};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // With only 512 KiB, a depth chosen to suit the main thread's stack could be too much here.
    pthread_attr_setstacksize(&attributes, 512 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void* {
                      auto* j = static_cast<Job*>(argument);
                      j->deepValue = rfExprEvalNumber(j->nested, j->context);
                      // A second evaluation on the same thread shows that giving up on the deep
                      // tree does not spoil later calls.
                      j->shallowValue = rfExprEvalNumber(j->shallow, j->context);
                      return nullptr;
                  },
                  &job),
        0);
    // The join must come before the results are read, and it also keeps job, a local variable,
    // alive while the thread uses it.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(job.deepValue, kNull);
    EXPECT_EQ(job.shallowValue, -2);
}

}  // namespace

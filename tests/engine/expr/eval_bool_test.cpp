// The boolean evaluator: comparisons with their one tolerance and one date
// rule, LIKE, IN, BETWEEN, the value tests and the CASE selection.

#include <chrono>

#include "engine/expr/like_pattern.h"
#include "tests/engine/expr/eval_fixture.h"

namespace {

// Evaluates small hand-built trees with rfExprEvalBool and compares the int16_t answer with 0 or
// 1. The builders and the memory they use come from EvalFixture, which is set up afresh for each
// test. Only the long LIKE test leaves the trees aside and calls the pattern compiler and matcher
// directly.
class EvalBool : public EvalFixture { };

TEST_F(EvalBool, NumberComparisonsShareOneTolerance)
{
    // The doubles nearest 0.1 and 0.2 add up to slightly more than the double nearest 0.3, so an
    // exact comparison would answer 1 for <> and >.
    N sum = bin(RFK_ADD, num(0.1), num(0.2));
    // 0.1 + 0.2 and 0.3 are equal for every operator.
    const int16_t expected[] = {0, 1, 0, 1, 0, 1};  // <, <=, <>, =, >, >=
    // The counter itself is the node kind, so the number comparisons must keep kinds 0 to 5 in the
    // order of the table.
    for (int16_t op = 0; op < 6; ++op)
        EXPECT_EQ(boolean(bin(op, sum, num(0.3))), expected[op]) << op;
    EXPECT_EQ(boolean(bin(RFK_LT, num(1), num(2))), 1);
    EXPECT_EQ(boolean(bin(RFK_NE, num(1), num(2))), 1);

    // With x null every comparison is false and NOT turns it true.
    for (int16_t op = 0; op < 6; ++op)
        EXPECT_EQ(boolean(bin(op, nullNum(), num(5))), 0) << op;
    // Logic has two values here: the comparison with null is plain 0, and NOT makes it 1.
    EXPECT_EQ(boolean(un(RFK_NOT, bin(RFK_EQ, nullNum(), num(5)))), 1);
    EXPECT_EQ(boolean(un(151, nullNum())), 1);
    EXPECT_EQ(boolean(un(151, num(0))), 0);
}

TEST_F(EvalBool, LogicAndStrings)
{
    N t = bin(RFK_EQ, num(1), num(1));
    N f = bin(RFK_EQ, num(1), num(2));
    EXPECT_EQ(boolean(bin(RFK_AND, t, f)), 0);
    EXPECT_EQ(boolean(bin(RFK_AND, t, t)), 1);
    EXPECT_EQ(boolean(bin(RFK_OR, f, t)), 1);
    EXPECT_EQ(boolean(bin(RFK_OR, f, f)), 0);

    // Strings repeat the order of the number operators from their own base, so +3 is equality and
    // +0 is less-than.
    const int16_t eq = RFK_STRING_COMPARE + 3, lt = RFK_STRING_COMPARE;
    // Blanks at both ends are ignored, while case counts.
    EXPECT_EQ(boolean(bin(eq, str(u" abc "), str(u"abc"))), 1);
    EXPECT_EQ(boolean(bin(eq, str(u"abc"), str(u"ABC"))), 0);
    EXPECT_EQ(boolean(bin(lt, str(u"abc"), str(u"abd"))), 1);
    // Two nulls are not equal; kind 152 is what detects a null string.
    EXPECT_EQ(boolean(bin(eq, nullStr(), nullStr())), 0);
    EXPECT_EQ(boolean(un(152, nullStr())), 1);

    // Order follows character codes: 'a' is 97 and 'Z' is 90, so 'a' lies above the range.
    EXPECT_EQ(boolean(ter(RFK_BETWEEN_STRING, str(u"a"), str(u"A"), str(u"Z"))), 0);
    EXPECT_EQ(boolean(ter(RFK_BETWEEN_STRING, str(u"B"), str(u"A"), str(u"Z"))), 1);
    EXPECT_EQ(boolean(ter(RFK_BETWEEN, num(5), num(1), num(5))), 1);
    // One null bound makes the answer 0, even though 5 is below the other bound.
    EXPECT_EQ(boolean(ter(RFK_BETWEEN, num(5), nullNum(), num(9))), 0);

    // A null element does not end the search: 2 is still found behind it.
    EXPECT_EQ(boolean(bin(RFK_IN, num(2), list({num(1), nullNum(), num(2)}))), 1);
    EXPECT_EQ(boolean(bin(RFK_IN, nullNum(), list({nullNum()}))), 0);
    EXPECT_EQ(boolean(bin(RFK_IN_STRING, str(u"b"), list({str(u"a"), str(u"b")}))), 1);
    // Decimals match by value, so 1.50 finds 1.5.
    EXPECT_EQ(boolean(bin(RFK_IN_DECIMAL, dec(u"1.50"), list({dec(u"1.5")}))), 1);
    EXPECT_EQ(boolean(ter(RFK_BETWEEN_DECIMAL, dec(u"2"), dec(u"1"), dec(u"3"))), 1);
    EXPECT_EQ(boolean(bin(RFK_DECIMAL_COMPARE + 4, dec(u"2"), dec(u"1.99"))), 1);

    EXPECT_EQ(boolean(un(149, str(u"12.5"))), 1);
    EXPECT_EQ(boolean(un(149, str(u"x1"))), 0);
    EXPECT_EQ(boolean(un(154, str(u"2024-05-01"))), 1);
    EXPECT_EQ(boolean(un(154, str(u"nonsense"))), 0);
    EXPECT_EQ(boolean(un(150, str(u"10:20:30"))), 1);
    // The pattern may match just a part of the text, here the digits at its end.
    EXPECT_EQ(boolean(bin(146, str(u"abc123"), str(u"[0-9]+$"))), 1);
    // An unclosed bracket cannot be compiled and answers 0.
    EXPECT_EQ(boolean(bin(146, str(u"abc"), str(u"[0-9"))), 0);
    EXPECT_EQ(boolean(nullptr), 0);
}

TEST_F(EvalBool, DatesFollowOneRuleEverywhere)
{
    N day = date(2024, 5, 1);
    N midnight = dateTime(RFK_CONST_DATETIME, 2024, 5, 1, 0, 0, 0);
    N later = dateTime(RFK_CONST_DATETIME, 2024, 5, 1, 0, 0, 1);
    // A date without a time counts as midnight: it equals 00:00:00 and is less than 00:00:01.
    EXPECT_EQ(boolean(bin(RFK_DATE_COMPARE + 3, day, midnight)), 1);
    EXPECT_EQ(boolean(bin(RFK_DATE_COMPARE, day, later)), 1);
    EXPECT_EQ(boolean(bin(RFK_IN_DATE, day, list({midnight}))), 1);
    EXPECT_EQ(boolean(ter(RFK_BETWEEN_DATE, day, midnight, midnight)), 1);
    // The selector type says how to compare, the node kind what to return: a date selector picks a
    // number.
    N choice = caseOf(RFK_CASE_NUMBER, RFT_DATE, day, {list({midnight}), num(1)}, num(2));
    EXPECT_EQ(number(choice), 1);
    EXPECT_EQ(boolean(bin(RFK_DATE_COMPARE + 3, day, nullStr())), 0);

    // The last argument is microseconds, so a difference of one is enough.
    EXPECT_EQ(boolean(bin(RFK_TIME_COMPARE, time(10, 0, 0, 5), time(10, 0, 0, 6))), 1);
    EXPECT_EQ(boolean(bin(RFK_TIME_COMPARE + 3, time(10, 0, 0), time(10, 0, 0))), 1);
    EXPECT_EQ(boolean(ter(RFK_BETWEEN_TIME, time(11, 0, 0), time(10, 0, 0), time(12, 0, 0))), 1);
}

TEST_F(EvalBool, Like)
{
    struct Case {
        std::u16string text, pattern, escape;
        int16_t expected;
    };
    // "%ab_" must pass over the first "ab" in "xabcabd", because "c" does not end the text, and
    // settle on the second. "_%_%_" needs at least three characters.
    const Case cases[] = {
        {u"abc", u"a%", u"", 1}, {u"abc", u"%c", u"", 1}, {u"abc", u"%_c", u"", 1},
        {u"a%b", u"a~%b", u"~", 1}, {u"axb", u"a~%b", u"~", 0}, {u"ab", u"a%%b", u"", 0},
        {u"ABC", u"abc", u"", 0}, {u"abc", u"abc", u"", 1}, {u"abc", u"ab", u"", 0},
        {u"", u"%", u"", 1}, {u"", u"", u"", 1}, {u"abc", u"_%_%_", u"", 1},
        {u"ab", u"_%_%_", u"", 0}, {u"xabcabd", u"%ab_", u"", 1}, {u"abab", u"%ab%ab", u"", 1},
        {u"aXbXc", u"a%b%c", u"", 1}, {u"acb", u"a%b%c", u"", 0}, {u"a_b", u"a!_b", u"!", 1},
        {u"a", u"a!", u"!", 0},  // an escape at the end is an error
    };
    for (const Case& c : cases) {
        // An absent escape is a null pointer; an escape node that yields null is another case and
        // makes the answer 0, as checked below.
        N escape = c.escape.empty() ? nullptr : str(c.escape);
        EXPECT_EQ(boolean(ter(RFK_LIKE, str(c.text), str(c.pattern), escape)), c.expected)
            << narrow(c.text) << " LIKE " << narrow(c.pattern);
    }
    EXPECT_EQ(boolean(ter(RFK_LIKE, nullStr(), str(u"%"), nullptr)), 0);
    EXPECT_EQ(boolean(ter(RFK_LIKE, str(u"a"), str(u"%"), nullStr())), 0);
}

// The answers over a long text with a pattern that makes a backtracking
// matcher try every split (its time is measured in bench/pattern_match).
TEST_F(EvalBool, LikeOverALongTextOfManySplits)
{
    std::u16string text(200000, u'a');
    std::u16string pattern;
    for (int i = 0; i < 12; ++i)
        pattern += u"%a";
    pattern += u"%b";
    RFLikePattern compiled;
    ASSERT_TRUE(rfLikeCompile(&compiled, pattern.c_str(), RF_LIKE_NO_ESCAPE));
    EXPECT_FALSE(rfLikeMatch(compiled, text.c_str(), text.size()));
    // The pattern ends in "%b", so changing the last character alone turns the failure into a
    // match.
    text.back() = u'b';
    EXPECT_TRUE(rfLikeMatch(compiled, text.c_str(), text.size()));
}

TEST_F(EvalBool, CaseSelection)
{
    // Lists and results alternate: 1 or 2 gives 10, 3 to 5 gives 20, above 10 gives 30, anything
    // else 40. The selector 5 shows that the range includes its upper bound, and 10 that "above"
    // is strict.
    auto pick = [&](N selector) {
        return number(caseOf(RFK_CASE_NUMBER, RFT_NUMBER, selector,
            {list({num(1), num(2)}), num(10), list({bin(RFK_CASE_RANGE, num(3), num(5))}), num(20),
                list({un(RFK_CASE_IS_GT, num(10))}), num(30)},
            num(40)));
    };
    EXPECT_EQ(pick(num(2)), 10);
    EXPECT_EQ(pick(num(5)), 20);
    EXPECT_EQ(pick(num(11)), 30);
    EXPECT_EQ(pick(num(10)), 40);
    EXPECT_EQ(pick(nullNum()), 40);
    // A null range bound makes the range fail.
    EXPECT_EQ(number(caseOf(RFK_CASE_NUMBER, RFT_NUMBER, num(4),
                  {list({bin(RFK_CASE_RANGE, nullNum(), num(5))}), num(1)}, num(2))),
        2);
    EXPECT_EQ(text(caseOf(RFK_CASE_STRING, RFT_STRING, str(u"b"),
                  {list({str(u"a")}), str(u"A"), list({str(u"b")}), str(u"B")}, nullptr)),
        u"B");
}

}  // namespace

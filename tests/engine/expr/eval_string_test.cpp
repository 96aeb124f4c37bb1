// The string evaluator: concatenation, the string functions and the
// conversions of values to text.

#include "tests/engine/expr/eval_fixture.h"

namespace {

class EvalString : public EvalFixture { };

// Each row evaluates one tree, and the function is chosen by the number given to un, bin, ter or
// quad. Positions count from 1, and a null result is seen as the text "<null>".
TEST_F(EvalString, Functions)
{
    struct Case {
        const char* name;
        N tree;
        std::u16string expected;
    };
    // Counts out of range are not treated alike. A left count of 10 on abc stops at the end, but a
    // right count of -1 gives the whole string. A mid start of 0 counts as 1, so 0 and 2 on abcdef
    // give ab. A replace start past the end appends, and a negative length removes nothing. Fill
    // repeats its text up to the length, so ab to 5 is ababa; a length of -1 is null for fill,
    // while -3 is empty for space.
    const Case cases[] = {
        {"left 0", bin(96, str(u"abc"), num(0)), u""},
        {"left 10", bin(96, str(u"abc"), num(10)), u"abc"},
        {"right 0", bin(103, str(u"abc"), num(0)), u""},
        {"right -1", bin(103, str(u"abc"), num(-1)), u"abc"},
        {"right 2", bin(103, str(u"abc"), num(2)), u"bc"},
        {"mid 3", ter(100, str(u"abcdef"), num(3), nullptr), u"cdef"},
        {"mid 0 2", ter(100, str(u"abcdef"), num(0), num(2)), u"ab"},
        {"mid 5 1", ter(100, str(u"abc"), num(5), num(1)), u""},
        {"mid 2 -1", ter(100, str(u"abc"), num(2), num(-1)), u""},
        {"mid null", ter(100, str(u"abc"), nullNum(), num(1)), u"<null>"},
        {"replace", quad(102, str(u"abcdef"), num(2), num(3), str(u"X")), u"aXef"},
        {"replace past end", quad(102, str(u"abc"), num(9), num(1), str(u"X")), u"abcX"},
        {"replace -n", quad(102, str(u"abc"), num(1), num(-4), str(u"X")), u"Xabc"},
        {"replace null", quad(102, str(u"abc"), num(1), num(1), nullStr()), u"<null>"},
        {"fill", bin(95, str(u"ab"), num(5)), u"ababa"},
        {"fill -1", bin(95, str(u"ab"), num(-1)), u"<null>"},
        {"fill empty", bin(95, str(u""), num(5)), u""},
        {"fill too long", bin(95, str(u"ab"), num(32001)), u"<null>"},
        {"space 0", un(105, num(0)), u""},
        {"space -3", un(105, num(-3)), u""},
        {"space 3", un(105, num(3)), u"   "},
        {"space huge", un(105, num(1e15)), u"<null>"},
        {"wordcap", un(188, str(u"hELLO wORLD")), u"Hello World"},
        {"wordcap tab", un(188, str(u"a\tb  c")), u"A\tb  C"},
        {"upper", un(107, str(u"abc\u00e9")), u"ABC\u00c9"},
        {"lower", un(98, str(u"ABC")), u"abc"},
        {"leftTrim", un(99, str(u"  a b  ")), u"a b  "},
        {"rightTrim", un(104, str(u"  a b \t")), u"  a b"},
        {"trim", un(106, str(u" \t a \t ")), u"a"},
        {"char", un(93, num(65)), u"A"},
        {"char 0", un(93, num(0)), u""},
        {"charA", un(297, num(66)), u"B"},
        {"fillA", bin(278, str(u"ab"), num(3)), u"aba"},
        {"leftA", bin(279, str(u"abc"), num(2)), u"ab"},
        {"rightA", bin(280, str(u"abc"), num(2)), u"bc"},
        {"midA", ter(281, str(u"abcdef"), num(2), num(3)), u"bcd"},
        {"replaceA", quad(283, str(u"abcdef"), num(2), num(3), str(u"X")), u"aXef"},
        // The byte forms count the bytes of code page 1252: the euro sign
        // is one byte (0x80); a character without a byte form there fails
        // the conversion and the string-valued functions give "".
        {"leftA euro", bin(279, str(u"\u20ac\u00e9x"), num(2)), u"\u20ac\u00e9"},
        {"rightA euro", bin(280, str(u"a\u20acb"), num(2)), u"\u20acb"},
        {"midA euro", ter(281, str(u"a\u20acbc"), num(2), num(2)), u"\u20acb"},
        {"charA 128", un(297, num(128)), u"\u20ac"},
        {"leftA no byte form", bin(279, str(u"\u4e2da"), num(1)), u""},
        {"rightA no byte form", bin(280, str(u"a\u4e2d"), num(1)), u""},
        {"midA no byte form", ter(281, str(u"ab\U0001F600"), num(1), num(1)), u""},
        {"fillA no byte form", bin(278, str(u"\u4e2d"), num(3)), u""},
        {"replaceA no byte form", quad(283, str(u"abc"), num(1), num(1), str(u"\u4e2d")), u""},
        {"bitmap", un(166, str(u"pic.bmp")), u"pic.bmp"},
        {"if", ter(144, bin(RFK_GT, num(1), num(0)), str(u"yes"), str(u"no")), u"yes"},
        {"string of text", bin(180, str(u"abc"), nullptr), u"abc"},
        {"dayname", un(127, date(2024, 5, 1)), u"Wednesday"},
        {"dayname null", un(127, nullStr()), u"<null>"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure; the name tells which
    // row it was.
    for (const Case& c : cases)
        EXPECT_EQ(narrow(text(c.tree)), narrow(c.expected)) << c.name;
}

// Three outcomes must stay apart: 0 for text that is not found, RF_NULL_NUMBER for a null operand,
// and -1 when a byte form meets a character that has no byte in the code page.
TEST_F(EvalString, NumberFunctions)
{
    struct Case {
        const char* name;
        N tree;
        long double expected;
    };
    // A search from 4 in abcabc finds c at 6, still counted from the start of the string. lastpos
    // takes the last match, bc at 5, and with 4 as its limit falls back to the one at 2. A nullptr
    // operand was left out, while nullNum() is present with a null value and makes the result
    // null.
    const Case cases[] = {
        {"pos from 4", ter(101, str(u"abcabc"), str(u"c"), num(4)), 6},
        {"pos empty", ter(101, str(u"abc"), str(u""), num(1)), 0},
        {"pos absent start", ter(101, str(u"abcabc"), str(u"b"), nullptr), 2},
        {"pos past end", ter(101, str(u"abc"), str(u"a"), num(4)), 0},
        {"pos null start", ter(101, str(u"abc"), str(u"a"), nullNum()), RF_NULL_NUMBER},
        {"lastpos", ter(272, str(u"abcabc"), str(u"bc"), nullptr), 5},
        {"lastpos cut", ter(272, str(u"abcabc"), str(u"bc"), num(4)), 2},
        {"lastpos zero", ter(272, str(u"abcabc"), str(u"bc"), num(0)), 0},
        {"lastpos null t", ter(272, str(u"abc"), nullStr(), nullptr), RF_NULL_NUMBER},
        {"len", un(97, str(u"abc")), 3},
        {"len null", un(97, nullStr()), RF_NULL_NUMBER},
        {"lenA", un(277, str(u"abc")), 3},
        {"asc", un(92, str(u"A")), 65},
        {"asc empty", un(92, str(u"")), 0},
        {"ascA", un(298, str(u"a")), 97},
        {"posA", ter(282, str(u"abcabc"), str(u"c"), num(4)), 6},
        {"lenA euro", un(277, str(u"\u20ac\u00e9")), 2},
        {"ascA euro", un(298, str(u"\u20ac")), 128},
        {"posA euro", ter(282, str(u"\u20acab"), str(u"b"), nullptr), 3},
        {"lenA no byte form", un(277, str(u"\u4e2d")), -1},
        {"ascA no byte form", un(298, str(u"\U0001F600")), -1},
        {"posA no byte form", ter(282, str(u"a\u4e2d"), str(u"a"), nullptr), -1},
        {"posA no byte form sought", ter(282, str(u"ab"), str(u"\u4e2d"), nullptr), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(number(c.tree), c.expected) << c.name;
}

TEST_F(EvalString, Concatenation)
{
    EXPECT_EQ(text(bin(RFK_CONCAT, str(u"ab"), str(u"cd"))), u"abcd");
    // A null on either side makes the whole result null; the other text is not kept.
    EXPECT_EQ(text(bin(RFK_CONCAT, str(u"ab"), nullStr())), u"<null>");
    EXPECT_EQ(text(bin(RFK_CONCAT, str(u"ab"), num(5))), u"ab5");
    EXPECT_EQ(text(bin(RFK_CONCAT, str(u"ab"), nullNum())), u"<null>");
    // A comparison joins as the word true or false, not as 1 or 0.
    EXPECT_EQ(text(bin(RFK_CONCAT, str(u"ab"), bin(RFK_GT, num(1), num(0)))), u"abtrue");
    EXPECT_EQ(text(bin(RFK_CONCAT, str(u"ab"), bin(RFK_LT, num(1), num(0)))), u"abfalse");
    N long1 = str(std::u16string(20000, u'x'));
    N long2 = str(std::u16string(20000, u'y'));
    // 20000 and 20000 make 40000 characters, over the limit of 32000, and the result is null
    // rather than cut short.
    EXPECT_EQ(text(bin(RFK_CONCAT, long1, long2)), u"<null>");
    N chain =
        bin(RFK_CONCAT, bin(RFK_CONCAT, str(u"a"), num(1)), bin(RFK_CONCAT, str(u"b"), str(u"c")));
    EXPECT_EQ(text(chain), u"a1bc");
    EXPECT_EQ(text(bin(RFK_CONCAT, bin(RFK_CONCAT, str(u"a"), nullStr()), str(u"c"))), u"<null>");
    N third = str(std::u16string(11000, u'z'));
    // The inner pair has 22000 characters and fits; the third part brings 33000, so the limit
    // holds for the total of the chain.
    EXPECT_EQ(text(bin(RFK_CONCAT, bin(RFK_CONCAT, third, third), third)), u"<null>");
    N half = str(std::u16string(16000, u'x'));
    // Exactly 32000 characters are still allowed.
    EXPECT_EQ(text(bin(RFK_CONCAT, half, half)).size(), 32000u);

    // A constant hands on its own string: the node keeps its reference.
    N constant = str(u"kept");
    RFExprString* value = rfExprEvalString(constant, &context);
    EXPECT_EQ(value, static_cast<RFExprStringConst*>(constant)->text);
    // One reference is the node's and one the caller's, so whoever evaluates a node must release
    // the string it gets.
    EXPECT_EQ(value->refs, 2);
    rfExprReleaseString(memory, value);
    EXPECT_EQ(value->refs, 1);
}

// Formatted dates and case mappings inside a concatenation are built in the
// concatenation's own buffer while it has room, and as strings beyond it.
TEST_F(EvalString, ConcatenationOfFormattedParts)
{
    auto day = [&](N value, N format) { return bin(140, value, format); };
    N word = str(u"word");
    N line = bin(RFK_CONCAT, bin(RFK_CONCAT, day(date(2024, 5, 1), str(u"yyyy-mm-dd")), str(u" ")),
        un(107, word));
    EXPECT_EQ(text(line), u"2024-05-01 WORD");
    // Mapping the case inside the concatenation must leave no extra reference on the constant's
    // string, or the string would outlive its node.
    EXPECT_EQ(static_cast<RFExprStringConst*>(word)->text->refs, 1);
    EXPECT_EQ(text(bin(RFK_CONCAT, un(188, str(u"hELLO wORLD")), un(98, str(u"!AB")))),
        u"Hello World!ab");
    EXPECT_EQ(text(bin(RFK_CONCAT, bin(141, time(10, 20, 30), nullptr), str(u"."))), u"10:20:30.");
    // A null date, a null format and a null text each make the whole concatenation null, whether
    // the null part comes first or last.
    EXPECT_EQ(text(bin(RFK_CONCAT, str(u"a"), day(nullStr(), str(u"yyyy")))), u"<null>");
    EXPECT_EQ(text(bin(RFK_CONCAT, str(u"a"), day(date(2024, 5, 1), nullStr()))), u"<null>");
    EXPECT_EQ(text(bin(RFK_CONCAT, un(107, nullStr()), str(u"a"))), u"<null>");

    // Past the buffer's room: a long mapping, then a date that no longer fits.
    std::u16string many(1000, u'q'), manyUpper(1000, u'Q');
    N overflow =
        bin(RFK_CONCAT, bin(RFK_CONCAT, un(107, str(many)), day(date(2024, 5, 1), str(u"yyyy"))),
            un(107, str(many)));
    // 1000 + 4 + 1000 characters is well below the 32000 limit, so running out of buffer must
    // neither lose nor reorder a part.
    EXPECT_EQ(text(overflow), manyUpper + u"2024" + manyUpper);
    // Mapped parts obey the same limit as plain ones: 40000 characters give null.
    N tooLong = bin(RFK_CONCAT, un(107, str(std::u16string(20000, u'x'))),
        un(98, str(std::u16string(20000, u'y'))));
    EXPECT_EQ(text(tooLong), u"<null>");
}

TEST_F(EvalString, ValuesAsText)
{
    EXPECT_EQ(text(bin(139, num(1234.5), str(u"#,##0.00"))), u"1,234.50");
    EXPECT_EQ(text(bin(139, nullNum(), nullptr)), u"<null>");
    // A null format is not a missing one: the number 3 has a value, yet the result is null.
    EXPECT_EQ(text(bin(139, num(3), nullStr())), u"<null>");
    EXPECT_EQ(text(bin(140, date(2024, 5, 1), str(u"yyyy-mm-dd"))), u"2024-05-01");
    EXPECT_EQ(text(bin(141, time(10, 20, 30), str(u"hh:mm:ss"))), u"10:20:30");
    EXPECT_EQ(text(bin(140, nullStr(), str(u"yyyy"))), u"<null>");
    // The format has three zeros after the point, so 2.50 gains a place and becomes 2.500.
    EXPECT_EQ(text(bin(332, dec(u"2.50"), str(u"0.000"))), u"2.500");
    // Each @ takes the next character and the hyphen is copied, so abc becomes ab-c.
    EXPECT_EQ(text(bin(180, str(u"abc"), str(u"@@-@"))), u"ab-c");
}

}  // namespace

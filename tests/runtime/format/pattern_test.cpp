/*
 * Checks the pattern engine from three sides: the units a pattern compiles to, the codes returned
 * for patterns or buffers it refuses, and what matching, counting and finding answer. A pattern is
 * first compiled into a zero-ended run of units, which is then handed to the engine together with
 * the text. Most tests are tables with one expected answer a row, so a new case is usually a new
 * row.
 */
#include <string>

#include <gtest/gtest.h>

#include "runtime/format/pattern.h"

namespace {

std::u16string compile(const std::u16string& pattern, int* rc = nullptr, int capacity = 256)
{
    // The filler is not zero, so the length taken below ends at a zero the compiler wrote. Had it
    // written none, the filler would show up in the result, up to the string's own terminator.
    std::u16string out(capacity, u'\xFFFF');
    int result = shPatternCompile(out.data(), pattern.c_str(), capacity);
    if (rc)
        *rc = result;
    out.resize(std::char_traits<char16_t>::length(out.c_str()));
    return out;
}

int count(const std::u16string& pattern, const std::u16string& text)
{
    int rc = -1;
    std::u16string compiled = compile(pattern, &rc);
    EXPECT_EQ(rc, 0) << std::string(pattern.begin(), pattern.end());
    return shPatternCountMatches(text.c_str(), compiled.c_str());
}

// Length of the match at the start of text, or -1 when none.
int matchLength(const std::u16string& pattern, const std::u16string& text)
{
    std::u16string compiled = compile(pattern);
    const char16_t* end = shPatternMatch(text.c_str(), text.c_str(), compiled.c_str());
    return end ? static_cast<int>(end - text.c_str()) : -1;
}

TEST(Pattern, CompiledUnits)
{
    EXPECT_EQ(compile(u"ab"), (std::u16string{1, u'a', 1, u'b', 11}));
    // A repeat unit stands before its item and an 11 closes the item: a* is 7, 1, a, 11. The last
    // 11 ends the whole pattern.
    EXPECT_EQ(compile(u"^a*$"), (std::u16string{2, 7, 1, u'a', 11, 3, 11}));
    // The unit after a class's 5 or 6 counts itself and the members behind it: 10, a, c and _ are
    // four, so it holds 5. A range takes three units, the 10 and its two ends.
    EXPECT_EQ(compile(u"[^a-c_]+"), (std::u16string{8, 6, 5, 10, u'a', u'c', u'_', 11, 11}));
    EXPECT_EQ(compile(u"[-a]"), (std::u16string{5, 3, u'-', u'a', 11}));
    EXPECT_EQ(compile(u"a\\*."), (std::u16string{1, u'a', 1, u'*', 4, 11}));
    EXPECT_EQ(compile(u"x\\"), (std::u16string{1, u'x', 1, u'\\', 11}));
    // A line feed equals the range unit: it is written as the range of itself.
    EXPECT_EQ(compile(u"[\n]"), (std::u16string{5, 4, 10, u'\n', u'\n', 11}));
    EXPECT_EQ(compile(u"[\n-\r]"), (std::u16string{5, 4, 10, u'\n', u'\r', 11}));
}

TEST(Pattern, CompileErrors)
{
    // The capacity includes the closing zero: a compiles to 1, a, 11, so room for 3 gives code 1
    // and room for 4 is enough. In the same way ab* takes seven units and the zero, hence 8. A
    // class of 254 members has the count 255; one member more gives code 3.
    struct Case {
        std::u16string pattern;
        int capacity;
        int rc;
    } cases[] = {
        {u"*a", 64, 5},
        {u"a**", 64, 5},
        {u"^*", 64, 5},
        {u"$+", 64, 5},
        {u"[abc", 64, 2},
        {u"[ab\\", 64, 2},
        {u"a", 4, 0},
        {u"a", 3, 1},
        {u"ab*", 7, 1},
        {u"ab*", 8, 0},
        {u"[ab]", 5, 1},
        {std::u16string(u"[") + std::u16string(254, u'x') + u"]", 1024, 0},
        {std::u16string(u"[") + std::u16string(255, u'x') + u"]", 1024, 3},
    };
    for (const Case& c : cases) {
        int rc = -1;
        compile(c.pattern, &rc, c.capacity);
        EXPECT_EQ(rc, c.rc) << std::string(c.pattern.begin(), c.pattern.end()).substr(0, 20)
                            << " capacity " << c.capacity;
    }
}

TEST(Pattern, Counting)
{
    // Matches do not overlap: aa is found twice in aaaa. The ^ stays bound to the start of the
    // text, so ^ab counts once in abab. An empty match counts too, but a* over bbb gives 1, not
    // one for each position.
    struct Case {
        std::u16string pattern, text;
        int count;
    } cases[] = {
        {u"a*", u"bbb", 1},
        {u"ab", u"ababab", 3},
        {u"aa", u"aaaa", 2},
        {u"^ab", u"abab", 1},
        {u"b$", u"abab", 1},
        {u"x", u"", 0},
        {u"a", u"bab", 1},
        {u"[0-9]+", u"a12b345", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(count(c.pattern, c.text), c.count)
            << std::string(c.pattern.begin(), c.pattern.end()) << " over "
            << std::string(c.text.begin(), c.text.end());
}

// The one-pass search answers whether the count finds a match: a match must
// begin before the text's end, so an empty text and "$" find none.
TEST(Pattern, FindingAgreesWithCounting)
{
    struct Case {
        std::u16string pattern, text;
        bool found;
    } cases[] = {
        {u"a*", u"bbb", true},
        {u"a*", u"", false},
        {u"$", u"abc", false},
        {u"c$", u"abc", true},
        {u"^b", u"ab", false},
        {u"^a?b", u"b", true},
        {u"a+b", u"aaab", true},
        {u"a+b", u"aaa", false},
        {u"[^0-9]x?[0-9]+$", u"12a3", true},
        {u".*.*.*b", u"aaaa", false},
        {u"a?a?a?aaa", u"aaa", true},
        {u"A", u"a", false},
    };
    for (const Case& c : cases) {
        const std::u16string compiled = compile(c.pattern);
        EXPECT_EQ(shPatternFind(c.text.c_str(), compiled.c_str()), c.found)
            << std::string(c.pattern.begin(), c.pattern.end()) << " over "
            << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(count(c.pattern, c.text) > 0, c.found);
    }
}

TEST(Pattern, MatchingAtAPosition)
{
    // Repeats take as much as they can and give back what the rest needs: in a*ab over aaab the
    // star keeps two of the three a's. For the same reason .*c runs to the last c of abcbc.
    struct Case {
        std::u16string pattern, text;
        int length;
    } cases[] = {
        {u"[a-c]+x", u"abcx", 4},
        {u"[^0-9]", u"5", -1},
        {u"[^0-9]", u"x", 1},
        {u"[-a]", u"-", 1},
        {u"[-a]", u"a", 1},
        {u"[-a]", u"b", -1},
        {u"a.c", u"abc", 3},
        {u"a.c", u"a-c", 3},
        {u"a.c", u"ac", -1},
        {u"a*ab", u"aaab", 4},
        {u"a?b", u"b", 1},
        {u"a?ab", u"ab", 2},
        {u"a+", u"b", -1},
        {u"a+b", u"aab", 3},
        {u"x$", u"x", 1},
        {u"A", u"a", -1},
        {u".*c", u"abcbc", 5},
        {u"[\n]", u"\n", 1},
        {u"[\n]", u"x", -1},
        {u"[^\n]*", u"ab\ncd", 2},
        {u"[a\n]+", u"a\na\x0Bb", 3},
        {u"[\n-\r]+", u"\n\r ", 2},
        {u"[^\n]", u"\x0B", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchLength(c.pattern, c.text), c.length)
            << std::string(c.pattern.begin(), c.pattern.end()) << " at "
            << std::string(c.text.begin(), c.text.end());
}

// Repeats that can split a text in many ways are matched in polynomial time:
// by plain backtracking each of these takes longer than any test may run.
TEST(Pattern, ManyRepeatsOverALongRun)
{
    std::u16string stars;
    for (int i = 0; i < 10; ++i)
        stars += u"a*";
    const std::u16string run(40, u'a');
    EXPECT_EQ(matchLength(stars + u"b", run), -1);
    EXPECT_EQ(count(stars + u"b", run), 0);
    // The ten stars must leave one a to the literal, and the match still covers all 40.
    EXPECT_EQ(matchLength(stars + u"a$", run), 40);
    EXPECT_EQ(matchLength(stars + u"a?a?b", run + u"b"), 41);

    std::u16string many;
    for (int i = 0; i < 30; ++i)
        many += u".*[a-b]?";
    const std::u16string text(300, u'a');
    EXPECT_EQ(matchLength(many + u"c", text), -1);
    EXPECT_EQ(count(u".*.*.*c", text), 0);
    int rc = -1;
    // The compiled pattern outgrows the default capacity, so more room is asked for and the code
    // is checked before searching.
    const std::u16string compiled = compile(many + u"c", &rc, 1024);
    ASSERT_EQ(rc, 0);
    EXPECT_FALSE(shPatternFind(text.c_str(), compiled.c_str()));
    EXPECT_TRUE(shPatternFind((text + u"c").c_str(), compiled.c_str()));
}

TEST(Pattern, StartAnchorOnlyAtTheTextStart)
{
    std::u16string compiled = compile(u"^b");
    const char16_t* text = u"ab";
    // The second argument is the place to match at, the first the start of the whole text: ^b
    // fails at the b because the two differ.
    EXPECT_EQ(shPatternMatch(text, text + 1, compiled.c_str()), nullptr);
    compiled = compile(u"b");
    EXPECT_EQ(shPatternMatch(text, text + 1, compiled.c_str()), text + 2);
}

}  // namespace

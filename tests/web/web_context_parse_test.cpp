// The posted context's grammar: what a well-formed text gives, and the
// texts that must fail whole (a column outside 1 to the column limit, an
// unknown clause with arguments, anything after the last group, numbers
// out of range, a text past the bound).

#include <string>

#include <gtest/gtest.h>

#include "runtime/memory/mem_context.h"
#include "web/context/web_action_names.h"
#include "web/context/web_context.h"

namespace {

// Feeds literal texts to the context parser and checks either the fields it fills or that it
// refuses the text. The fixture gives each test its own memory context, created before and
// destroyed after it, and parse() passes that context along with the text. Accepted texts have up
// to three groups: the object name with its first row, the generation with optional resource data
// and saved actions, and the client's clauses. The last test needs no memory and checks the lookup
// of action names.
class WebContextParse : public ::testing::Test {
protected:
    void SetUp() override { memory_ = memContextCreate(0); }
    void TearDown() override { memContextDestroy(memory_); }
    bool parse(const std::u16string& text, RFHTMLRFContext* context)
    {
        return context->parse(memory_, text);
    }
    MemContext* memory_ = nullptr;
};

TEST_F(WebContextParse, ReadsHeaderGroupsAndClauses)
{
    RFHTMLRFContext c;
    // In the second group 3 is the resource number, 2 the resource count and 4000000000 the
    // generation, which is too large for a signed 32-bit number. The nested list after it fills
    // saved, while the third group fills client. Clause names are matched without regard to case.
    ASSERT_TRUE(parse(u"(orders_page 4)(xsl 3 2 4000000000 (INSERTROW 0 ((2 0 'kept'))))"
                      u"((modifyrow 5 ((1 0 '2')) ((2 0 'Bo~'b~~') (3 1)))"
                      u" (DeleteRow ((1 0 '3'))) (SELECTROW ((1 1)) 6 17 1)"
                      u" (UNMODIFYROW 7) (CURRENTROW 5) (CURRENTCOL 2) (ROW -1)"
                      u" (SORTSTRING 'amount D') (PAGENEXT) (SOMEDAY))",
        &c));
    EXPECT_EQ(c.objectName, u"orders_page");
    EXPECT_EQ(c.firstRow, 4);
    EXPECT_TRUE(c.hasGeneration);
    EXPECT_EQ(c.generation, 4000000000LL);
    EXPECT_TRUE(c.xsl);
    EXPECT_EQ(c.resourceNumber, 3);
    EXPECT_EQ(c.resourceCount, 2);
    ASSERT_EQ(c.saved.size(), 1u);
    EXPECT_EQ(c.saved[0].kind, RFWebRowKind::Insert);
    // Only the row clauses count here: modify, delete, select and unmodify. The current row,
    // current column, action row and sort text go to fields of their own, and SOMEDAY, an unknown
    // name without arguments, is accepted.
    ASSERT_EQ(c.client.size(), 4u);
    const RFWebRowAction& modify = c.client[0];
    EXPECT_EQ(modify.kind, RFWebRowKind::Modify);
    EXPECT_EQ(modify.row, 5);
    ASSERT_EQ(modify.keys.size(), 1u);
    EXPECT_EQ(modify.keys[0].column, 1);
    EXPECT_EQ(*modify.keys[0].text, u"2");
    ASSERT_EQ(modify.values.size(), 2u);
    // A tilde makes the next character literal: ~' gives a quote that does not end the text, and
    // ~~ gives one tilde.
    EXPECT_EQ(*modify.values[0].text, u"Bo'b~");
    EXPECT_EQ(modify.values[1].column, 3);
    EXPECT_FALSE(modify.values[1].text);  // a null value
    EXPECT_EQ(c.client[1].kind, RFWebRowKind::Delete);
    const RFWebRowAction& select = c.client[2];
    EXPECT_EQ(select.kind, RFWebRowKind::Select);
    EXPECT_FALSE(select.keys[0].text);
    // The numbers after the key list of SELECTROW are, in order, the row 6, the row id 17 and the
    // selected flag 1.
    EXPECT_EQ(select.row, 6);
    EXPECT_EQ(select.rowId, 17);
    EXPECT_TRUE(select.selected);
    EXPECT_EQ(c.client[3].kind, RFWebRowKind::Unmodify);
    EXPECT_EQ(c.currentRow, 5);
    EXPECT_EQ(c.currentColumn, 2);
    EXPECT_EQ(c.actionRow, -1);
    EXPECT_EQ(*c.sortText, u"amount D");
}

TEST_F(WebContextParse, GroupsAreOptional)
{
    struct Case {
        const char16_t* text;
        int32_t firstRow;
        bool generation;
    };
    // The generation counts as present only when the second group is there, and a name may stand
    // before its number, as in (named 7). An empty third group is valid and gives no actions.
    const Case cases[] = {
        {u"(htmlrf 0)", 0, false},
        {u"(htmlrf -1)", -1, false},
        {u"  (htmlrf 12) (7)  ", 12, true},
        {u"(htmlrf 0)(named 7)()", 0, true},
    };
    for (const Case& k : cases) {
        RFHTMLRFContext c;
        ASSERT_TRUE(parse(k.text, &c)) << std::u16string(k.text).size();
        EXPECT_EQ(c.firstRow, k.firstRow);
        EXPECT_EQ(c.hasGeneration, k.generation);
        EXPECT_TRUE(c.client.empty());
    }
}

TEST_F(WebContextParse, RefusesTextsOutsideTheGrammar)
{
    // Most entries differ from a valid text in one point. Column 65538 is 65536 + 2, so it would
    // pass as column 2 if it were cut to 16 bits before the range check; 1001 is one past the
    // highest column.
    const char16_t* const bad[] = {
        u"",
        u"htmlrf 0",
        u"(htmlrf)",
        u"(htmlrf 0",
        u"(htmlrf -2)",                                      // no row before -1
        u"(htmlrf 0) trailing",                              // after the last group
        u"(htmlrf 0)(7)()()",                                // a third group
        u"(htmlrf 0)(7)((MODIFYROW 0 ((65538 0 'x')) ()))",  // never column 2
        u"(htmlrf 0)(7)((MODIFYROW 0 ((0 0 'x')) ()))",
        u"(htmlrf 0)(7)((MODIFYROW 0 ((1001 0 'x')) ()))",
        u"(htmlrf 0)(7)((MODIFYROW 0 ((-1 0 'x')) ()))",
        u"(htmlrf 0)(7)((MODIFYROW 0 ((1 0)) ()))",       // no text without the null flag
        u"(htmlrf 0)(7)((MODIFYROW 99999999999 () ()))",  // beyond 32 bits
        u"(htmlrf 0)(7)((INSERTROW -2 ()))",
        u"(htmlrf 0)(7)((SOMEDAY 1))",  // unknown, with arguments
        u"(htmlrf 0)(7)((DELETEROW))",
        u"(htmlrf 0)(7)((SORTSTRING 5))",
        u"(htmlrf 0)(7)((CURRENTCOL 1001))",
        u"(htmlrf 0)(7)((SELECTROW () 0 1))",
        u"(htmlrf 0)(xml 1 (7))",
        u"(htmlrf 0)(7)((MODIFYROW 0 () ((1 0 'open",
        u"(htmlrf 0)(7)((ROW + 1))",
    };
    for (const char16_t* text : bad) {
        RFHTMLRFContext c;
        EXPECT_FALSE(parse(text, &c))
            << std::string(std::u16string(text).begin(), std::u16string(text).end());
    }
}

TEST_F(WebContextParse, BoundsTheText)
{
    std::u16string nul = u"(htmlrf 0)";
    // Appended as a character because a literal would end at the NUL. The part before it is a
    // valid context by itself, so a parser that stopped there would wrongly succeed.
    nul += u'\0';
    nul += u"(7)((DELETEROW ((1 0 'x'))))";
    RFHTMLRFContext withNul;
    EXPECT_FALSE(parse(nul, &withNul));

    // Deep or long texts are read without recursion, and refused past the
    // bounds rather than read.
    std::u16string many = u"(htmlrf 0)(7)(";
    // The <= writes one clause more than the limit; each clause is valid by itself, so the count
    // is what gets the text refused.
    for (size_t i = 0; i <= RF_WEB_ACTIONS_MOST; ++i)
        many += u"(UNMODIFYROW 0)";
    many += u")";
    RFHTMLRFContext tooMany;
    EXPECT_FALSE(parse(many, &tooMany));

    std::u16string nested = u"(htmlrf 0)(7)(";
    // The brackets are never closed, so the text is malformed in any case; what matters is that
    // parse() returns false instead of exhausting the stack.
    nested.append(100000, u'(');
    RFHTMLRFContext deep;
    EXPECT_FALSE(parse(nested, &deep));

    std::u16string huge = u"(htmlrf 0)(7)((SORTSTRING '";
    // The letters alone fill the bound, so the text around them takes the total past it.
    huge.append(RF_WEB_CONTEXT_MOST, u'a');
    huge += u"'))";
    RFHTMLRFContext tooLong;
    EXPECT_FALSE(parse(huge, &tooLong));
}

TEST(WebActionNames, LookUpWithoutCase)
{
    EXPECT_EQ(rfWebActionId(u"pagenext"), RFWebActionId::PageNext);
    EXPECT_EQ(rfWebActionId(u"AppendRow"), RFWebActionId::AppendRow);
    EXPECT_EQ(rfWebActionId(u"UPDATE"), RFWebActionId::Update);
    EXPECT_EQ(rfWebActionId(u"querysorton"), RFWebActionId::QuerySortOn);
    // QUERYS is only the start of a known name, and UNMODIFYROWS below is a known name with a
    // letter too many: the whole name has to match.
    EXPECT_EQ(rfWebActionId(u"QUERYS"), RFWebActionId::None);
    EXPECT_EQ(rfWebActionId(u""), RFWebActionId::None);
    EXPECT_EQ(rfWebActionId(u"UNMODIFYROWS"), RFWebActionId::None);
    // Goes from id to name and back for ids 0 to 21, so two ids sharing one name would fail for
    // one of them.
    for (int32_t n = 0; n < 22; ++n) {
        const auto id = static_cast<RFWebActionId>(n);
        EXPECT_EQ(rfWebActionId(rfWebActionName(id)), id) << n;
    }
}

}  // namespace

/*
 * Compiles small reports with band and group clauses and checks the linked records, the sums of
 * band heights, the answers of Describe and Modify, and the source written back. The fixture wraps
 * the clauses under test in a fixed release line and a two-column table, so a null report points
 * to the clauses. Levels and band numbers count from 1 in the source but from 0 in the records.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/base/control_record.h"
#include "engine/model/band.h"
#include "engine/model/group.h"
#include "model_fixture.h"

namespace {

using model_fixture::narrow;

// Two columns make 1 and 2 the valid column numbers for the group keys below.
const char16_t* const kTable =
    u"table(column=(type=char(10) name=a dbname=\"a\") column=(type=long name=b dbname=\"b\"))\n";

class BandGroupTest : public model_fixture::ReportTest {
protected:
    // Puts style before the table and clauses after it. The result is null when the source is
    // refused, which the case tables use as their answer.
    RFReportRecord* source(const std::u16string& clauses, const char16_t* style = u"")
    {
        return compile(u"release 11;\n" + std::u16string(style) + kTable + clauses);
    }
    std::u16string syntax(RFReportRecord* r) { return describe(r, u"reportflow.syntax"); }
};

TEST_F(BandGroupTest, BandClauses)
{
    // The headers are given in the order 3, 2, 1 to show that the chain is sorted by number. A
    // header without a number is the first.
    RFReportRecord* r = source(u"detail(height=76 height.autosize=yes color=\"255\")\n"
                               u"header[3](height=3)\nheader[2](height=2)\nheader(height=1)\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    EXPECT_EQ(r->detail->height, 76);
    EXPECT_EQ(r->detail->autosize, 1);
    ASSERT_TRUE(r->header && r->header->next && r->header->next->next);
    EXPECT_EQ(r->header->height, 1);
    EXPECT_EQ(r->header->next->index, 1);
    EXPECT_EQ(r->header->next->next->index, 2);
    std::u16string text = syntax(r);
    size_t h1 = text.find(u"header[1](height=1 )");
    size_t h2 = text.find(u"header[2](height=2 )");
    size_t h3 = text.find(u"header[3](height=3 )");
    // The last test is needed because npos is the largest size_t: with only the third header
    // missing, h2 < h3 would still hold.
    EXPECT_TRUE(h1 != std::u16string::npos && h1 < h2 && h2 < h3 && h3 != std::u16string::npos)
        << narrow(text);
    EXPECT_NE(
        text.find(u"detail(height=76 color=\"255\"  height.autosize=yes)"), std::u16string::npos)
        << narrow(text);

    // A detail band takes text only when the report has processing=7, and a summary band is
    // refused it even then. The footer cases lack a value or name an attribute that bands do not
    // have.
    struct Case {
        const char16_t* clause;
        const char16_t* style;
        bool compiles;
    } cases[] = {
        {u"detail(text=\"x\")", u"", false},
        {u"detail(text=\"x\")", u"reportflow(processing=7)\n", true},
        {u"summary(text=\"x\")", u"reportflow(processing=7)\n", false},
        {u"footer(height)", u"", false},
        {u"footer(width=1)", u"", false},
        {u"header(height=1)", u"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(source(c.clause, c.style) != nullptr, c.compiles) << narrow(c.clause);
    // A lone header is written without a number; the [1] appears only when more headers follow.
    RFReportRecord* single = source(u"header(height=9)\n");
    ASSERT_NE(single, nullptr);
    EXPECT_NE(syntax(single).find(u"header(height=9 )"), std::u16string::npos);
}

TEST_F(BandGroupTest, HeaderChainHeightsBeforeAndAfterABand)
{
    // Units of pixels: heights add up as given, one pixel between bands; an
    // autosized band counts with its current height.
    RFReportRecord* r = source(u"reportflow(units=1)\nheader(height=10)\n"
                               u"header[2](height=20 height.autosize=yes)\nheader[3](height=30)\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    RFBandRecord* second = r->header->next;
    // Differs from the given height of 20 so that the sums show which one is used: 25 + 1 = 26.
    second->currentHeight = 25;
    EXPECT_EQ(rfBandsHeightBefore(r->header, r, r->header), 0);
    // The band itself is not counted: (10 + 1) + (25 + 1) = 37.
    EXPECT_EQ(rfBandsHeightBefore(r->header, r, second->next), 11 + 26);
    EXPECT_EQ(rfBandsHeightAfter(r->header, r, r->header), 26 + 31);
    EXPECT_EQ(rfBandsHeightAfter(r->header, r, second->next), 0);
    EXPECT_EQ(rfBandsHeightAfter(r->header, r, r->detail), 0);  // not in the chain
    // For a band outside the chain the walk before it covers the whole chain, 11 + 26 + 31 = 68,
    // while the one after it gives 0.
    EXPECT_EQ(rfBandsHeightBefore(r->header, r, r->detail), 11 + 26 + 31);

    RFReportRecord* controls =
        source(u"text(band=detail text=\"a\" x=\"1\" y=\"1\" height=\"9\" width=\"9\" name=t1)\n"
               u"text(band=detail text=\"b\" x=\"1\" y=\"1\" height=\"9\" width=\"9\" name=t2)\n"
               u"rectangle(band=detail x=\"1\" y=\"1\" height=\"9\" width=\"9\" name=r1)\n");
    ASSERT_NE(controls, nullptr) << narrow(error);
    RFBand* detail = rfBandObjectOf(controls->object, controls->detail);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->CountGobsOfType(RF_GOB_TEXT), 2);
    EXPECT_EQ(detail->CountGobsOfType(RF_GOB_RECTANGLE), 1);
    EXPECT_EQ(detail->CountGobsOfType(RF_GOB_LINE), 0);
}

TEST_F(BandGroupTest, BandDescribeAndModify)
{
    RFReportRecord* r = source(u"detail(height=20 color=\"255\")\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    // The summary pointer was never set and is answered with a question mark.
    EXPECT_EQ(describe(r,
                  u"reportflow.detail.height reportflow.detail.color "
                  u"reportflow.detail.height.autosize reportflow.summary.pointer"),
        u"20\n255\nno\n?");
    EXPECT_NE(modify(r, u"reportflow.detail.height=-5"), u"");  // refused
    EXPECT_EQ(describe(r, u"reportflow.detail.height"), u"20");
    // One request changes two bands. The footer has no clause in the source, yet its colour can be
    // set.
    EXPECT_EQ(modify(r,
                  u"reportflow.detail.height=30 reportflow.detail.height.autosize=yes "
                  u"reportflow.footer.color=\"65280\""),
        u"");
    EXPECT_EQ(describe(r,
                  u"reportflow.detail.height reportflow.detail.height.autosize "
                  u"reportflow.footer.color"),
        u"30\nyes\n65280");
    // Text is again refused for the summary and accepted for the detail band, here without the
    // processing=7 that the clause needs.
    EXPECT_NE(modify(r, u"reportflow.summary.text=\"x\""), u"");
    EXPECT_EQ(modify(r, u"reportflow.detail.text=\"x\""), u"");
}

TEST_F(BandGroupTest, GroupClauses)
{
    // Level 2 comes first in the source, yet the chain starts with level 1, stored as 0.
    RFReportRecord* r =
        source(u"group(level=2 header.height=10 trailer.height=12 by=(2) header.color=\"255\")\n"
               u"group(level=1 header.height=5 header.suppress=yes by=(\"a\", \"upper(a)\") "
               u"sort=\"a D\" newpage=yes)\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    ASSERT_TRUE(r->groups && r->groups->next);
    EXPECT_EQ(r->groups->keyCount, 2);
    EXPECT_EQ(r->groups->level, 0);
    EXPECT_EQ(r->groups->next->level, 1);
    // Only headers count: 5 + 10 = 15, without the trailer's 12.
    EXPECT_EQ(r->groupHeadersHeight, 15);
    std::u16string text = syntax(r);
    EXPECT_NE(text.find(u"group(level=1 header.height=5 trailer.height=0 header.suppress=yes "
                        u"by=(\"a\" \"upper(a)\"  )  sort=\" a D \"newpage=yes )"),
        std::u16string::npos)
        << narrow(text);
    EXPECT_NE(
        text.find(u"group(level=2 header.height=10 trailer.height=12 by=("), std::u16string::npos);
    // The written form differs from the source in its spaces and in the missing comma between the
    // keys, so it must compile again and then give the same text.
    RFReportRecord* again = compile(text);
    ASSERT_NE(again, nullptr) << narrow(error) << narrow(text);
    EXPECT_EQ(syntax(again), text);

    // With two columns, key 0 and key 3 are out of range. A group needs both a level of at least 1
    // and a by list, and an unknown attribute such as width refuses the clause.
    struct Case {
        const char16_t* clause;
        bool compiles;
    } cases[] = {
        {u"group(level=1 by=(1))", true},
        {u"group(level=1 by=(0))", false},
        {u"group(level=1 by=(3))", false},
        {u"group(level=1)", false},
        {u"group(level=0 by=(1))", false},
        {u"group(by=(1))", false},
        {u"group(level=1 by=(1) width=2)", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(source(c.clause) != nullptr, c.compiles) << narrow(c.clause);
    // The clause from the first case is refused when it stands before the table.
    EXPECT_EQ(compile(u"release 11;\ngroup(level=1 by=(1))\n" + std::u16string(kTable)), nullptr);
}

TEST_F(BandGroupTest, GroupDescribeAndModify)
{
    RFReportRecord* r = source(u"group(level=1 header.height=5 by=(1))\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    EXPECT_EQ(
        describe(r, u"reportflow.header.1.height reportflow.trailer.1.height.autosize"), u"5\nno");
    // An exclamation mark means the attribute cannot be asked for, unlike the question mark for a
    // value not set.
    EXPECT_EQ(describe(r, u"reportflow.header.1.level"), u"!");
    EXPECT_NE(modify(r, u"reportflow.header.1.height=-3"), u"");
    EXPECT_EQ(modify(r, u"reportflow.header.1.height=8 reportflow.trailer.1.color=\"255\""), u"");
    EXPECT_EQ(describe(r, u"reportflow.header.1.height reportflow.trailer.1.color"), u"8\n255");
    // The stored sum of the header heights follows the change from 5 to 8.
    EXPECT_EQ(r->groupHeadersHeight, 8);
    // newpage is accepted in a group clause but cannot be changed through Modify.
    EXPECT_NE(modify(r, u"reportflow.header.1.newpage=yes"), u"");
}

}  // namespace

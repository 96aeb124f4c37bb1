/*
 * Compiles reports with a tree clause and checks how its settings read back, change and print. One
 * test compares describe answers with the clause, then compiles the printed syntax again and
 * expects the same text. The other changes settings through modify, checks that unknown names fail
 * to compile, and asks a report that has no tree.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/model/tree.h"
#include "model_fixture.h"

namespace {

using model_fixture::narrow;

const char16_t* const kSource = u"release 11;\ntable(column=(type=char(10) name=a dbname=\"a\"))\n"
                                u"group(level=1 header.height=7 by=(1))\n";

class TreeTest : public model_fixture::ReportTest {
protected:
    RFReportRecord* tree(const std::u16string& clause)
    {
        RFReportRecord* r = compile(kSource + clause);
        EXPECT_NE(r, nullptr) << narrow(clause) << narrow(error);
        return r;
    }
};

TEST_F(TreeTest, ClauseDescribeAndWriter)
{
    RFReportRecord* r = tree(u"tree(type=0 showconnectlines=yes indent=40 "
                             u"defaultexpandtolevel=2 showtreenodeicon=yes "
                             u"level=(treenodeiconname=\"open.bmp\") "
                             u"level=(collapsedtreenodeiconname=\"shut.bmp\" "
                             u"expandedtreenodeicontranscolor=\"255\") selectnodebymouse=yes)\n");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->tree->levelCount, 2);
    // The record counts levels from 0, so the 2 in the clause is stored as 1.
    EXPECT_EQ(r->tree->expandToLevel, 1);
    // Several names in one request give answers joined by a line feed. A level without a number
    // answers "!", and a number past the last level answers an empty string.
    struct Case {
        const char16_t* request;
        const char16_t* answer;
    } cases[] = {
        {u"reportflow.tree.defaultexpandtolevel reportflow.tree.indent", u"2\n40"},
        {u"reportflow.tree.showconnectlines reportflow.tree.showleafnodeconnectlines", u"yes\nno"},
        {u"reportflow.tree.selectnodebymouse reportflow.tree.rtollayout", u"yes\n0"},
        {u"reportflow.tree.level", u"!"},
        {u"reportflow.tree.level.1.expandedtreenodeiconname", u"open.bmp"},
        {u"reportflow.tree.leaf.collapsedtreenodeiconname", u"shut.bmp"},  // type 0: the last level
        {u"reportflow.tree.level.5.expandedtreenodeiconname", u""},
        {u"reportflow.tree.level.1.height", u"7"},  // the group's header answers
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(r, c.request), c.answer) << narrow(c.request);

    std::u16string text = describe(r, u"reportflow.syntax");
    EXPECT_NE(text.find(u"tree(type=0 showconnectlines=yes showleafnodeconnectLines=no  indent=40 "
                        u"showtreenodeicon=yes defaultexpandtolevel=2 stateiconalignmode=0  "
                        u"selectnodebymouse=yes rtollayout=no \r\nlevel=("),
        std::u16string::npos)
        << narrow(text);
    // The printed text must reproduce itself: settings the clause left out, such as
    // showleafnodeconnectLines=no, are already written on the first pass, so the second may add
    // nothing.
    RFReportRecord* again = compile(text);
    ASSERT_NE(again, nullptr) << narrow(error) << narrow(text);
    EXPECT_EQ(describe(again, u"reportflow.syntax"), text);
}

TEST_F(TreeTest, ModifyAndReportsWithoutATree)
{
    RFReportRecord* r = tree(u"tree(type=1 indent=10)\n");
    ASSERT_NE(r, nullptr);
    // An empty string from modify means success. The 0 given for defaultexpandtolevel reads back
    // as 1 below.
    EXPECT_EQ(modify(r,
                  u"reportflow.tree.indent=20 reportflow.tree.defaultexpandtolevel=0 "
                  u"reportflow.tree.level.2.expandedtreenodeiconname=\"x.bmp\""),
        u"");
    EXPECT_EQ(
        describe(r, u"reportflow.tree.indent reportflow.tree.defaultexpandtolevel"), u"20\n1");
    EXPECT_EQ(r->tree->levelCount, 2);  // missing levels are made
    EXPECT_EQ(describe(r, u"reportflow.tree.leaf.expandedtreenodeiconname"), u"x.bmp");
    // The height of level 1 belongs to the group's header, so the change shows under
    // reportflow.header.1.height.
    EXPECT_EQ(modify(r, u"reportflow.tree.level.1.height=9"), u"");
    EXPECT_EQ(describe(r, u"reportflow.header.1.height"), u"9");
    // A level has to be named by number; without one modify answers with a non-empty text.
    EXPECT_NE(modify(r, u"reportflow.tree.level=1"), u"");
    EXPECT_EQ(compile(kSource + std::u16string(u"tree(nosuch=1)\n")), nullptr);
    EXPECT_EQ(compile(kSource + std::u16string(u"tree(level=(width=\"1\"))\n")), nullptr);

    RFReportRecord* plain = compile(kSource);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(describe(plain, u"reportflow.tree.indent"), u"");  // no tree: no answer
}

}  // namespace

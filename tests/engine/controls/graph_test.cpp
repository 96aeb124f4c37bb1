/*
 * Exercises a graph control from source clause to record and back: parsing, writing, describing,
 * modifying and storage in a compiled image. The tests build clauses with graph(), compile them
 * through the fixture into a report record, and then compare the text answers or look at the
 * record's own fields. Round trips are judged by text, so whatever the writer puts out has to
 * compile again and give the same text. A null report means that the source was refused, and the
 * fixture's error string is then printed.
 */
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "engine/base/report_record.h"
#include "engine/controls/control_layouts.h"
#include "engine/controls/graph_gob.h"
#include "engine/expr/expr_blocks.h"
#include "engine/image/swizzle_in.h"
#include "engine/image/swizzle_out.h"

namespace {

using controls_fixture::narrow;

class GraphTest : public controls_fixture::ControlsTest {
protected:
    // Gives null when no object has that name. Callers dereference the result directly, so they
    // pass only names from a clause that has just compiled.
    RFGraphRecord* record(RFReportRecord* r, const char16_t* name)
    {
        RFNamedObject* named = r->object->FindNamed(name);
        return named ? rfGobRecordAs<RFGraphRecord>(named->record) : nullptr;
    }
};

// Each clause ends in CRLF, so several results can be joined into one source. The text in more
// goes last, after the placement values that a graph must have.
std::u16string graph(const char16_t* name, const char16_t* more = u"")
{
    return u"graph(band=detail name=" + std::u16string(name) +
        u" x=\"10\" y=\"20\" height=\"100\" width=\"200\" " + more + u")\r\n";
}

// The order and spelling here are not those of the output: category.label stands before
// category.displayeverynlabels and is written after it, and TextColor is written as textcolor.
const char16_t* const kFull = u"graphtype=\"2\" title=\"Sales\" title.dispattr.font.face=\"Arial\" "
                              u"legend=\"1\" legend.dispattr.TextColor=\"255\" shadecolor=\"3\" "
                              u"elevation=\"20\" series=\"region\" series.sort=\"1\" "
                              u"category.label=\"Month\" category.displayeverynlabels=\"2\" "
                              u"category.maxvaldatetime=\"2026-01-31 00:00:00\" "
                              u"values.maximumvalue=\"100.5\" "
                              u"values.labeldispattr.font.orientation=\"90\" accessiblerole=4 "
                              u"range=2 hidesnaked=1 ";

TEST_F(GraphTest, WritesBackItsClause)
{
    RFReportRecord* r = report(graph(u"g1", kFull) + graph(u"g2"));
    ASSERT_NE(r, nullptr) << narrow(error);
    std::u16string source = controls(r);
    // The parts are searched for one by one, so order is fixed inside a part but not between
    // parts. The last part belongs to g2, which sets no range: it is written as range=0 and
    // followed at once by the closing bracket, so an unset accessiblerole leaves no text.
    for (const char16_t* part : {u"graph(name=g1 ",
             u"x=\"10\" y=\"20\" height=\"100\" width=\"200\" graphtype=\"2\" "
             u"title=\"Sales\" title.dispattr.font.face=\"Arial\" ",
             u"legend=\"1\" legend.dispattr.textcolor=\"255\" ", u"series.sort=\"1\" ",
             u"category.displayeverynlabels=\"2\" category.label=\"Month\" ",
             u"category.maxvaldatetime=", u"values.labeldispattr.font.orientation=\"90\" ",
             u" range=2 accessiblerole=4 )\r\n", u" range=0 )\r\n"})
        EXPECT_NE(source.find(part), std::u16string::npos) << narrow(part) << "\n"
                                                           << narrow(source);
    RFReportRecord* again = report(source);
    ASSERT_NE(again, nullptr) << narrow(error);
    // The second pass is compared with the first output, not with the input, because writing
    // reorders the attributes and changes letter case.
    EXPECT_EQ(controls(again), source);
}

TEST_F(GraphTest, RejectsBadClauses)
{
    // One reason for refusal per clause: no width, type given as an attribute, a display attribute
    // called color, and a sort on values, which series and category have but values has not.
    for (const char16_t* bad : {u"graph(band=detail x=0 y=0 height=100)\r\n",
             u"graph(band=detail x=0 y=0 height=100 width=200 type=1)\r\n",
             u"graph(band=detail x=0 y=0 height=100 width=200 title.dispattr.color=1)\r\n",
             u"graph(band=detail x=0 y=0 height=100 width=200 values.sort=1)\r\n"})
        EXPECT_EQ(report(bad), nullptr) << narrow(bad);
    // The accepted counterpart, with all four placement values present. It also shows that band
    // may come last.
    EXPECT_NE(
        report(u"graph(x=\"0\" y=\"0\" height=\"100\" width=\"200\" band=detail)\r\n"), nullptr)
        << narrow(error);
}

TEST_F(GraphTest, DescribesItsAttributesAndBlocks)
{
    RFReportRecord* r = report(graph(u"g1", kFull));
    ASSERT_NE(r, nullptr) << narrow(error);
    // The answer has one line per requested name, in the order asked. A known attribute without a
    // value gives "?", as category.sort does here, and names match in either letter case:
    // FONT.ORIENTATION finds the 90 that was set in lower case.
    EXPECT_EQ(describe(r,
                  u"g1.type g1.hidesnaked g1.range g1.accessiblerole g1.category.sort "
                  u"g1.title.dispattr.font.face g1.pie.dispattr.font.face "
                  u"g1.values.labeldispattr.FONT.ORIENTATION"),
        u"graph\n1\n2\n4\n?\nArial\n?\n90");
    // "!" stands for a name the graph does not know, unlike the "?" for a value that is not set.
    // These two names are also refused in a clause.
    EXPECT_EQ(describe(r, u"g1.values.sort"), u"!");
    EXPECT_EQ(describe(r, u"g1.title.dispattr.color"), u"!");
    std::u16string names = describe(r, u"g1.attributes");
    // hidesnaked can be asked for by name, yet it is left out of the attribute list.
    EXPECT_EQ(names.find(u"hidesnaked"), std::u16string::npos);
    // The list is separated by tabs. Including them in the search text keeps a name from matching
    // inside a longer one.
    for (const char16_t* name : {u"accessibledescription\t", u"\tcategory.sort\t",
             u"\ttitle.dispattr.alignment\t", u"\tpie.dispattr.textcolor"})
        EXPECT_NE(names.find(name), std::u16string::npos) << narrow(name);
}

TEST_F(GraphTest, ModifyCases)
{
    RFReportRecord* r = report(graph(u"g1", u"accessiblename=\"chart\" "));
    ASSERT_NE(r, nullptr) << narrow(error);
    struct Case {
        const char16_t* request;
        bool ok;
    };
    // The requests run in order on one report, so their effects add up. Accessible name and role
    // may be set in a clause but not by modify, even with a well-formed value such as 3. The
    // repeated range=1 shows that setting the value already held is still a success.
    for (const Case& c :
        {Case{u"g1.accessiblename='x'", false}, Case{u"g1.accessiblerole=3", false},
            Case{u"g1.accessiblerole=abc", false}, Case{u"g1.band=header", false},
            Case{u"g1.type=graph", false}, Case{u"g1.range=1", true}, Case{u"g1.range=1", true},
            Case{u"g1.title.dispattr.font.face='Arial'", true},
            Case{u"g1.title.dispattr.bogus=1", false}, Case{u"g1.legend=2", true},
            Case{u"g1.category.minvaldatetime='2026-01-01 00:00:00'", true},
            Case{u"g1.sizetodisplay=1", true}})
        EXPECT_EQ(modify(r, c.request).empty(), c.ok) << narrow(c.request);
    // "chart" is still there because the refused change to accessiblename must not touch the
    // stored value.
    EXPECT_EQ(describe(r,
                  u"g1.accessiblename g1.range g1.title.dispattr.font.face g1.legend "
                  u"g1.sizetodisplay"),
        u"chart\n1\nArial\n2\n1");
}

TEST_F(GraphTest, ModifyXWidensTheReport)
{
    RFReportRecord* r = report(graph(u"g1"));
    ASSERT_NE(r, nullptr) << narrow(error);
    EXPECT_TRUE(modify(r, u"g1.x=1000").empty());
    // The right edge decides the width: x 1000 plus the unchanged width 200 gives 1200.
    EXPECT_EQ(r->designWidth, 1200);
}

TEST_F(GraphTest, ValuesAggregatesGetAnIndexRange)
{
    RFReportRecord* r = report(graph(u"g1", u"values=\"1\" "));
    ASSERT_NE(r, nullptr) << narrow(error);
    RFGraphRecord* g = record(r, u"g1");
    // firstAggregate and endAggregate form a half-open range. A constant has no aggregates, so its
    // range is empty, with both ends at 0.
    EXPECT_EQ(g->firstAggregate, 0);
    EXPECT_EQ(g->endAggregate, 0);
    EXPECT_TRUE(modify(r, u"g1.values='sum(1 for object), max(1 for object)'").empty());
    // One entry each for sum and max. Only the difference is checked, so the range may start at
    // any index.
    EXPECT_EQ(g->endAggregate - g->firstAggregate, 2);
    RFReportRecord* parsed = report(graph(u"g2", u"values=\"count(1 for object)\" "));
    ASSERT_NE(parsed, nullptr) << narrow(error);
    RFGraphRecord* g2 = record(parsed, u"g2");
    EXPECT_EQ(g2->endAggregate - g2->firstAggregate, 1);
    // Going back to a constant has to reset both ends to 0; two equal but non-zero ends would fail
    // here.
    EXPECT_TRUE(modify(r, u"g1.values='2'").empty());
    EXPECT_EQ(g->firstAggregate, 0);
    EXPECT_EQ(g->endAggregate, 0);
}

// Root block of the image: one pointer through which the graph record is reached.
struct One {
    RFObjectRecord* record;
};

TEST_F(GraphTest, ImageReadsBackEqualInBothByteOrders)
{
    RFReportRecord* r = report(graph(u"g1", kFull));
    ASSERT_NE(r, nullptr) << narrow(error);
    One one = {first(r, u"detail")};
    // The layout refers to this array, so the array has to stay alive for as long as the layout is
    // used.
    const StoredField fields[] = {VX_STORED_BLOCK(One, record, 0, kRFGraphLayout)};
    const StoredLayout layout = {"one", 4, sizeof(One), fields, 1};
    RFGraphGob original(one.record);
    std::u16string before = written(r, &original);
    // Makes sure the date is in the reference text. Without it the comparison below could pass
    // while saying nothing about that value.
    ASSERT_NE(before.find(u"category.maxvaldatetime="), std::u16string::npos);
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        RFSwizzleOut out(&rfImageExprNodes(), order);
        out.recordBlock(layout, &one);
        std::vector<uint8_t> image;
        std::string why;
        ASSERT_TRUE(out.finish(&image, &why)) << why;
        RFSwizzleIn in(&rfImageExprNodes());
        ASSERT_TRUE(in.open(image.data(), image.size(), &why)) << why;
        void* root = nullptr;
        MemSubPool* pool = nullptr;
        ASSERT_TRUE(in.read(layout, 1, r->context, &root, &pool, &why)) << why;
        RFObjectRecord* back = static_cast<One*>(root)->record;
        // The band is taken over from the original record, so the comparison does not cover how an
        // image would carry it.
        back->band = one.record->band;
        RFGraphGob copy(back);
        EXPECT_EQ(written(r, &copy), before) << int(order);
        // Comes after the copy has been written, since the record that was read is used up to that
        // point.
        memSubPoolDestroy(r->context, pool);
    }
}

}  // namespace

/*
 * Covers the control that places another report inside a band: its clause, argument list, footer
 * setting, numbering, modification and image storage. nested() builds the clauses, the fixture
 * compiles them, and the checks use written text, describe answers or the record found by name.
 * Several rules reach beyond the single control: its number depends on others in the same kind of
 * band, a report flag stays set while any nested report is left, and the arguments have to follow
 * changes to the table. relayout() calls Modify on the gob itself to see a mark that the text
 * answer does not give.
 */
#include <cfloat>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/control_layouts.h"
#include "engine/controls/nested_report_gob.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/expr_eval.h"
#include "engine/model/value_cells.h"
#include "image_round_trip.h"

namespace {

using controls_fixture::narrow;

// The band comes in as text, so the same helper serves group bands such as "trailer.2". Every
// control gets x 10 and width 40, and more can add to that.
std::u16string nested(
    const char16_t* name, const char16_t* band = u"detail", const std::u16string& more = u"")
{
    return u"report(band=" + std::u16string(band) + u" name=" + name +
        u" x=\"10\" y=\"20\" height=\"30\" width=\"40\" dataobject=\"d_child\" " + more + u")\r\n";
}

class NestedReportTest : public controls_fixture::ImageTest {
protected:
    // Null for an unknown name. The sequence test relies on this to tell a missing control from a
    // numbered one.
    static RFNestedReportRecord* record(RFReportRecord* r, const char16_t* name)
    {
        RFNamedObject* named = r->object->FindNamed(name);
        return named ? rfGobRecordAs<RFNestedReportRecord>(named->record) : nullptr;
    }
    // Returns the control's gob and not its record, since Modify and Border are called on the gob.
    // The name has to be that of a control for the cast to hold.
    static RFGob* gob(RFReportRecord* r, const char16_t* name)
    {
        RFNamedObject* named = r->object->FindNamed(name);
        return named ? static_cast<RFGob*>(named->object) : nullptr;
    }
    // Modifies one attribute of a control directly: -1 when it failed, else
    // whether the request was marked for a new layout.
    static int relayout(
        RFReportRecord* r, const char16_t* name, const char16_t* attribute, const char16_t* value)
    {
        RFParseContext ctx;
        // The lexer is given only the text of the value; the attribute's name goes to Modify
        // separately. A string value therefore needs its own quotes inside the text, as in
        // "'d_third'".
        RFLexer* lx = rfLexCreate(r->context, nullptr, value);
        rfContextInit(&ctx, RFContextKind::Modify, r->context, nullptr, lx, r);
        // The gob is used without a null check, so the control has to exist.
        int16_t answer = gob(r, name)->Modify(&ctx, attribute);
        rfLexFree(lx);
        // A non-zero answer is a failure and hides the layout mark, so 0 and 1 are both successes.
        return answer != 0 ? -1 : ctx.relayout;
    }
};

TEST_F(NestedReportTest, WritesBackItsClause)
{
    RFReportRecord* r = report(nested(u"n1", u"detail",
        u"border=\"2\" criteria=\"a > 1\" newpage=yes nest_arguments=((\"a\") (\"1\")) "
        u"accessiblerole=4 accessiblename=\"child\" accessibledescription=\"rows\" "
        u"slideup=allabove height.autosize=yes slideleft=yes moveable=1 resizeable=1 "
        u"hidesnaked=1 visible=\"1\" tag=\"t\" pointer=\"Arrow!\""));
    ASSERT_NE(r, nullptr) << narrow(error);
    std::u16string source = controls(r);
    // The whole output is compared, which also fixes the order of the attributes. trail_footer=yes
    // appears although the clause did not give it, and the arguments are separated by commas where
    // the input had a space.
    EXPECT_EQ(source,
        u"report(name=n1 visible=\"1\" pointer=\"Arrow!\" tag=\"t\" moveable=1 resizeable=1 "
        u"slideleft=yes height.autosize=yes hidesnaked=1 slideup=allabove band=detail "
        u"x=\"10\" y=\"20\" "
        u"height=\"30\" width=\"40\" border=\"2\" trail_footer=yes newpage=yes "
        u"criteria=\"a > 1\" dataobject=\"d_child\" nest_arguments=((\"a\"),(\"1\")) "
        u"accessibledescription=\"rows\" accessiblename=\"child\" accessiblerole=4 )\r\n");
    // hidesnaked is answered here with 1, although the attribute list checked next does not name
    // it.
    EXPECT_EQ(describe(r,
                  u"n1.type n1.border n1.nest_arguments n1.criteria n1.dataobject n1.newpage "
                  u"n1.trail_footer n1.height.autosize n1.accessiblerole n1.hidesnaked "
                  u"n1.slideleft n1.slideup n1.tag"),
        u"report\n2\n((\"a\"),(\"1\"))\na > 1\nd_child\nyes\nyes\nyes\n4\n1\nyes\nallabove\nt");
    std::u16string names = describe(r, u"n1.attributes");
    EXPECT_NE(names.find(u"nest_arguments"), std::u16string::npos) << narrow(names);
    EXPECT_EQ(names.find(u"hidesnaked"), std::u16string::npos) << narrow(names);
    // The border of 2 is stored and described, yet the gob reports 0 for it.
    EXPECT_EQ(gob(r, u"n1")->Border(r), 0) << "the child draws its own frame";
    EXPECT_NE(r->stateB & RF_B_HAS_NESTED, 0u);
    EXPECT_EQ(record(r, u"n1")->ownerRow, 0);

    RFReportRecord* again = report(source);
    // Compiling the output and writing it again must change nothing.
    ASSERT_NE(again, nullptr) << narrow(error);
    EXPECT_EQ(controls(again), source);

    // Required placement, read-only and unknown names, and a data object
    // that is not a string.
    for (const char16_t* bad : {u"report(band=detail x=\"1\" y=\"2\" height=\"3\")\r\n",
             u"report(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" type=report)\r\n",
             u"report(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" color=\"0\")\r\n",
             u"report(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" dataobject=d)\r\n"})
        EXPECT_EQ(report(bad), nullptr) << narrow(bad);
}

// Each argument is a quoted expression in brackets of its own, inside one outer pair. Commas
// between the arguments may be left out on input but are always written in these cases.
TEST_F(NestedReportTest, NestArgumentLists)
{
    struct Case {
        const char16_t* clause;
        const char16_t* written;  // null: no list
    } const cases[] = {
        {u"()", nullptr},
        {u"((\"a\") (\"1\"))", u"((\"a\"),(\"1\"))"},
        {u"((\"a\"),(\"1\"))", u"((\"a\"),(\"1\"))"},
        // The source text is escaped, so that it reads back.
        {u"((\"a + ~\"x~\"\"))", u"((\"a + ~\"x~\"\"))"},
    };
    for (const Case& c : cases) {
        RFReportRecord* r =
            report(nested(u"n1", u"detail", u"nest_arguments=" + std::u16string(c.clause)));
        ASSERT_NE(r, nullptr) << narrow(c.clause) << " " << narrow(error);
        std::u16string source = controls(r);
        // An empty list is held as no list at all: the record's pointer is null, describe gives
        // "?" and nothing is written.
        if (!c.written) {
            EXPECT_EQ(record(r, u"n1")->arguments, nullptr);
            EXPECT_EQ(describe(r, u"n1.nest_arguments"), u"?");
            EXPECT_EQ(source.find(u"nest_arguments"), std::u16string::npos) << narrow(source);
            continue;
        }
        // The spaces on both sides make sure that the complete list is matched and not the start
        // of a longer one.
        EXPECT_NE(source.find(u" nest_arguments=" + std::u16string(c.written) + u" "),
            std::u16string::npos)
            << narrow(source);
        RFReportRecord* again = report(source);
        ASSERT_NE(again, nullptr) << narrow(source) << " " << narrow(error);
        EXPECT_EQ(controls(again), source);
    }
    // An argument that compiles to a number reads as not yet evaluated.
    RFReportRecord* r = report(nested(u"n1", u"detail", u"nest_arguments=((\"1 + 2\"))"));
    ASSERT_NE(r, nullptr) << narrow(error);
    // DBL_MAX is the mark for a number that has not been worked out yet; the 3 that "1 + 2" comes
    // to must not be there after compiling alone.
    RFValueCell* number = rfNestArgumentCells(record(r, u"n1")->arguments)[0];
    ASSERT_EQ(number->kind, RF_KIND_REAL);
    EXPECT_EQ(number->realValue, DBL_MAX);

    // In turn: the outer bracket is not closed, the inner brackets are missing, the expression has
    // no quotes, one argument holds two strings, and there are no brackets at all.
    for (const char16_t* bad : {u"((\"a\")", u"(\"a\")", u"((a))", u"((\"a\" \"b\"))", u"\"a\""})
        EXPECT_EQ(
            report(nested(u"n1", u"detail", u"nest_arguments=" + std::u16string(bad))), nullptr)
            << narrow(bad);
}

TEST_F(NestedReportTest, TrailFooterIsKeptAsWritten)
{
    // Outside the composite style the footer always trails, but the clause's
    // setting is kept and written back.
    RFReportRecord* r = report(nested(u"n1", u"detail", u"trail_footer=no") +
        nested(u"h1", u"header", u"trail_footer=no"));
    ASSERT_NE(r, nullptr) << narrow(error);
    EXPECT_NE(controls(r).find(u"trail_footer=no "), std::u16string::npos);
    EXPECT_EQ(describe(r, u"n1.trail_footer n1.newpage"), u"no\nno");
    // The stored setting and the one in force differ here: describe says no, while the function
    // that decides says yes.
    EXPECT_TRUE(rfNestedTrailFooter(r, record(r, u"n1")));

    // With processing=5 the stored setting takes effect. n2 does not give one and trails, so the
    // default is yes.
    RFReportRecord* composite = report(
        nested(u"n1", u"detail", u"trail_footer=no") + nested(u"n2", u"detail"), u"processing=5");
    ASSERT_NE(composite, nullptr) << narrow(error);
    EXPECT_FALSE(rfNestedTrailFooter(composite, record(composite, u"n1")));
    EXPECT_TRUE(rfNestedTrailFooter(composite, record(composite, u"n2")));

    // Modify changes them only in the detail band.
    EXPECT_TRUE(modify(r, u"n1.trail_footer=yes n1.newpage=yes").empty());
    // For the header control the request is reported as a success and still changes nothing, so an
    // empty answer from modify does not prove that a value was set.
    EXPECT_TRUE(modify(r, u"h1.trail_footer=yes h1.newpage=yes").empty());
    EXPECT_EQ(
        describe(r, u"n1.trail_footer n1.newpage h1.trail_footer h1.newpage"), u"yes\nyes\nno\nno");
    EXPECT_FALSE(modify(r, u"n1.newpage=maybe").empty());
}

// Numbers start at 1 and run per kind of band, not per band. trailer.1 and trailer.2 are one kind,
// so t1 gets 1 and t2 gets 2, while header and header.1 are two kinds and each start at 1.
TEST_F(NestedReportTest, SequenceNumbersFollowTheBandKind)
{
    RFReportRecord* r = report(nested(u"d1") + nested(u"d2") + nested(u"h1", u"header") +
        nested(u"t1", u"trailer.1") + nested(u"t2", u"trailer.2") + nested(u"g1", u"header.1") +
        u"text(band=detail name=x1 text=\"t\" x=\"1\" y=\"2\" height=\"3\" width=\"4\")\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    auto sequences = [&](std::vector<const char16_t*> names) {
        std::vector<int> numbers;
        // A name without a record gives -1, which no expected list contains, so a lost control
        // fails the comparison instead of crashing the test.
        for (const char16_t* name : names)
            numbers.push_back(record(r, name) ? record(r, name)->sequence : -1);
        return numbers;
    };
    EXPECT_EQ(sequences({u"d1", u"d2", u"h1", u"t1", u"t2", u"g1"}),
        (std::vector<int>{1, 2, 1, 1, 2, 1}));

    // Destroying a control moves the later ones of its band kind down; a
    // control made later counts on from those left.
    EXPECT_TRUE(modify(r, u"destroy d1").empty());
    // t2 sits in a different trailer band from t1 but still moves from 2 to 1, as both count as
    // one kind.
    EXPECT_TRUE(modify(r, u"destroy t1").empty());
    EXPECT_EQ(sequences({u"d2", u"t2", u"h1"}), (std::vector<int>{1, 1, 1}));
    // After d1 is gone, d2 has number 1, so the new controls get 2 and 3.
    EXPECT_TRUE(modify(r, u"create " + nested(u"d3")).empty());
    EXPECT_TRUE(modify(r, u"create " + nested(u"d4")).empty());
    EXPECT_EQ(sequences({u"d2", u"d3", u"d4"}), (std::vector<int>{1, 2, 3}));

    for (const char16_t* name : {u"d2", u"d3", u"d4", u"h1", u"t2"})
        EXPECT_TRUE(modify(r, u"destroy " + std::u16string(name)).empty()) << narrow(name);
    // The flag belongs to the whole report. Removing the controls of the other bands must not
    // clear it while one nested report remains.
    EXPECT_NE(r->stateB & RF_B_HAS_NESTED, 0u) << "g1 is left";
    EXPECT_TRUE(modify(r, u"destroy g1").empty());
    EXPECT_EQ(r->stateB & RF_B_HAS_NESTED, 0u);
}

TEST_F(NestedReportTest, ModifyTakesEachAttribute)
{
    RFReportRecord* r = report(nested(u"n1", u"detail", u"nest_arguments=((\"a\"))"));
    ASSERT_NE(r, nullptr) << narrow(error);
    // Kept for the end of the test, where moving and widening the control must have left it
    // unchanged.
    int32_t width = r->designWidth;

    // Criteria made up only of white space count as none and are removed. As soon as there is
    // other text, leading spaces are kept as they are.
    EXPECT_TRUE(modify(r, u"n1.criteria='\t\t'").empty());
    EXPECT_EQ(describe(r, u"n1.criteria"), u"?");
    EXPECT_EQ(controls(r).find(u"criteria"), std::u16string::npos);
    EXPECT_TRUE(modify(r, u"n1.criteria='  a = 1'").empty());
    EXPECT_EQ(describe(r, u"n1.criteria"), u"  a = 1");
    // The data object has to be a quoted string; a bare number is refused, as a bare word is in a
    // clause.
    EXPECT_FALSE(modify(r, u"n1.dataobject=5").empty());
    EXPECT_TRUE(modify(r, u"n1.dataobject='d_other'").empty());
    EXPECT_EQ(describe(r, u"n1.dataobject"), u"d_other");

    // A list that does not parse keeps the old one; "()" removes it.
    EXPECT_FALSE(modify(r, u"n1.nest_arguments=(('1')").empty());
    EXPECT_EQ(describe(r, u"n1.nest_arguments"), u"((\"a\"))");
    // Single quotes are accepted here, and describe gives the list back with double quotes.
    EXPECT_TRUE(modify(r, u"n1.nest_arguments=(('1'),('a'))").empty());
    EXPECT_EQ(describe(r, u"n1.nest_arguments"), u"((\"1\"),(\"a\"))");
    EXPECT_TRUE(modify(r, u"n1.nest_arguments=()").empty());
    EXPECT_EQ(describe(r, u"n1.nest_arguments"), u"?");

    EXPECT_TRUE(modify(r, u"n1.accessiblerole=7").empty());
    EXPECT_FALSE(modify(r, u"n1.accessiblerole=abc").empty());
    EXPECT_EQ(describe(r, u"n1.accessiblerole"), u"7");
    for (const char16_t* readOnly :
        {u"n1.type=report", u"n1.name=n2", u"n1.band=header", u"n1.attributes=x", u"n1.color=0"})
        EXPECT_FALSE(modify(r, readOnly).empty()) << narrow(readOnly);
    // Setting hidesnaked raises the band pointer flag of the report.
    EXPECT_TRUE(modify(r, u"n1.hidesnaked=1").empty());
    EXPECT_NE(r->stateA & RF_A_BAND_POINTER, 0u);

    // Placement lays the child out again, its height does not; x, width and
    // border leave the report's design width alone.
    EXPECT_EQ(relayout(r, u"n1", u"height", u"50"), 0);
    EXPECT_EQ(relayout(r, u"n1", u"y", u"25"), 1);
    EXPECT_EQ(relayout(r, u"n1", u"x", u"1000"), 1);
    EXPECT_EQ(relayout(r, u"n1", u"border", u"2"), 1);
    EXPECT_EQ(relayout(r, u"n1", u"slideleft", u"yes"), 1);
    EXPECT_EQ(relayout(r, u"n1", u"height.autosize", u"yes"), 1);
    EXPECT_EQ(relayout(r, u"n1", u"dataobject", u"'d_third'"), 1);
    EXPECT_EQ(relayout(r, u"n1", u"criteria", u"'b = 2'"), 0);
    // An open bracket is not a complete expression, so the change fails and x stays at the 1000
    // set above.
    EXPECT_EQ(relayout(r, u"n1", u"x", u"'('"), -1);
    // The right edge is now at least 1000, and the design width is still the one from the start.
    EXPECT_EQ(r->designWidth, width);
    EXPECT_EQ(describe(r, u"n1.x n1.height n1.slideleft"), u"1000\n50\nyes");
}

TEST_F(NestedReportTest, ArgumentsFollowANewTableSection)
{
    // Both arguments name column a, once inside a function and once in a concatenation, so both
    // depend on where the table has that column.
    RFReportRecord* r =
        report(nested(u"n1", u"detail", u"nest_arguments=((\"len(a)\"),(\"a + 'x'\"))"));
    ASSERT_NE(r, nullptr) << narrow(error);
    // a moves to the second column.
    ASSERT_EQ(modify(r,
                  u"table(column=(type=long name=b dbname=\"b\") "
                  u"column=(type=char(10) name=a dbname=\"a\"))"),
        u"");
    // The row buffer has to exist before an item can be put into it.
    ASSERT_NE(r->table->primary, nullptr);
    const char16_t text[] = u"abc";
    // The size of the array includes the terminating zero, which the copy below takes along.
    auto* item = static_cast<char16_t*>(memAlloc(r->context, sizeof text, nullptr));
    std::copy(std::begin(text), std::end(text), item);
    // The item goes to column 2, the new place of a.
    r->table->primary->SetItemAt(0, 2, item);
    RFValueCell* length = rfNestArgumentCells(record(r, u"n1")->arguments)[0];
    RFEvalContext at{r, r->table, 0, r->context, nullptr, nullptr};
    // "abc" has length 3. An argument still tied to column 1 would read b, a long, and not this
    // text.
    EXPECT_EQ(rfExprEvalNumber(length->expression, &at), 3);
    // Only the compiled form follows the table; the source text of the arguments stays as it was.
    EXPECT_EQ(describe(r, u"n1.nest_arguments"), u"((\"len(a)\"),(\"a + 'x'\"))");
}

TEST_F(NestedReportTest, ImageReadsBackEqualInBothByteOrders)
{
    // The list mixes column references with a constant expression and repeats "a", and the
    // criteria contain escaped quotes that have to survive both storing and writing.
    RFReportRecord* r = report(nested(u"n1", u"detail",
        u"border=\"1\" criteria=\"a = ~\"x~\"\" trail_footer=no newpage=yes "
        u"nest_arguments=((\"a\"),(\"1 + 2\"),(\"a\")) accessiblerole=3 "
        u"accessibledescription=\"nested\""));
    ASSERT_NE(r, nullptr) << narrow(error);
    RFObjectRecord* control = first(r, u"detail");
    record(r, u"n1")->ownerRow = 12;
    RFReportGob original(control);
    std::u16string text = written(r, &original);
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big})
        EXPECT_EQ(writtenAfterImage<RFReportGob>(r, kRFNestedReportLayout, control, order), text)
            << int(order);

    // A control without criteria or arguments, so that optional parts that are absent also go
    // through the image.
    RFReportRecord* bare = report(nested(u"n1"));
    ASSERT_NE(bare, nullptr) << narrow(error);
    RFReportGob plain(first(bare, u"detail"));
    EXPECT_EQ(writtenAfterImage<RFReportGob>(
                  bare, kRFNestedReportLayout, first(bare, u"detail"), StoredOrder::Big),
        written(bare, &plain));
}

}  // namespace

/*
 * Exercises computed fields from clause text to displayed value. The tests compile a small report
 * through the fixture, where a null result means the source was refused and the reason is in
 * error, then look at it through describe and modify requests, through the controls written back
 * as text, or straight in the field's record. Tests whose values depend on data rows follow a
 * fixed order: compile, restore the held rows, recalculate the aggregates if there are any, and
 * then read.
 */
#include <string>

#include "controls_fixture.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/compute_gob.h"
#include "engine/controls/compute_text.h"
#include "engine/grouping/aggregate_scopes.h"

namespace {

using controls_fixture::narrow;

// The geometry comes first and the caller's attributes follow, so an empty argument gives a clause
// with a position but no expression. The closing line break lets several results be joined into
// one source or placed after "create " in a Modify.
std::u16string compute(const std::u16string& attributes)
{
    return u"compute(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" " + attributes + u")\r\n";
}

class ComputeControlTest : public controls_fixture::ControlsTest { };

// The third and fourth cases hold the same clause without geometry: it is refused under the
// default settings and accepted under processing=7. A coltype is refused because the type comes
// from the expression, and crosstab.repeat does not take the word maybe. The last case shows that
// the rich text flags are accepted outside processing=7 too.
TEST_F(ComputeControlTest, ClauseNeedsAnExpressionAndGeometryOutsideRichText)
{
    struct Case {
        const char16_t* settings;
        std::u16string clause;
        bool parses;
    } cases[] = {
        {u"", compute(u"expression=\"1+1\""), true},
        {u"", compute(u""), false},
        {u"", u"compute(band=detail expression=\"1+1\")", false},
        {u"processing=7", u"compute(band=detail expression=\"1+1\")", true},
        {u"", compute(u"expression=\"1\" coltype=\"number\""), false},
        {u"", compute(u"expression=\"1\" crosstab.repeat=maybe"), false},
        {u"", compute(u"expression=\"1\" lineremove=yes multiline=yes width.autosize=yes"), true},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = report(c.clause, c.settings);
        EXPECT_EQ(r != nullptr, c.parses) << narrow(c.clause) << " " << narrow(error);
    }
}

// No case gives a coltype or a format, so both answers are derived from the expression. The
// comparison 1 = 1 has the column type char, although its displayed text is true.
TEST_F(ComputeControlTest, DefaultFormatFollowsTheResultType)
{
    struct Case {
        const char16_t* expression;
        const char16_t* coltype;
        const char16_t* format;
    } cases[] = {
        {u"datetime(date('2020-01-02'))", u"datetime", u"[shortdate] [time]"},
        {u"date('2020-01-02')", u"date", u"[general]"},
        {u"time('10:11:12')", u"time", u"[time]"},
        {u"1 + 2", u"number", u"[general]"},
        {u"'a' + 'b'", u"char", u"[general]"},
        {u"1 = 1", u"char", u"[general]"},
    };
    for (const Case& c : cases) {
        RFReportRecord* r =
            report(compute(u"name=c1 expression=\"" + std::u16string(c.expression) + u"\""));
        ASSERT_NE(r, nullptr) << narrow(c.expression) << " " << narrow(error);
        // One describe request with two properties answers them in the order asked, with a line
        // break between, hence the joined expected text.
        EXPECT_EQ(
            describe(r, u"c1.coltype c1.format"), std::u16string(c.coltype) + u"\n" + c.format)
            << narrow(c.expression);
    }
}

// Calls the mapping directly, without a report, so kinds can be tested that no expression in this
// suite has to produce. Several kinds share a result: 34, 37, 175 and 247 all give type 1.
TEST(ComputeResultType, ByExpressionKind)
{
    // A date expression (kind 39) takes the date type, whose default
    // format is "[general]", like every type but datetime and time.
    struct Case {
        int16_t kind;
        uint8_t type;
    } cases[] = {
        {35, 2}, {39, 4}, {40, 5}, {41, 3}, {299, 10}, {37, 1}, {34, 1}, {175, 1}, {247, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(rfComputeResultType(c.kind), c.type) << c.kind;
}

TEST_F(ComputeControlTest, DescribeAnswersByTheKeywordTable)
{
    // Both crosstab.repeat and lineremove are set here, yet the table below expects "!" for them.
    // That shows the answer depends on what may be asked of this report and not on whether the
    // clause gave a value.
    RFReportRecord* r = report(compute(u"name=c1 expression=\"1+1\" format=\"0.00\" "
                                       u"crosstab.repeat=yes lineremove=yes"));
    ASSERT_NE(r, nullptr) << narrow(error);
    struct Case {
        const char16_t* request;
        const char16_t* answer;
    } cases[] = {
        {u"c1.type", u"compute"},
        {u"c1.expression c1.format", u"1+1\n0.00"},
        {u"c1.crosstab.repeat", u"!"},
        {u"c1.multiline", u"!"},
        {u"c1.lineremove", u"!"},
        {u"c1.width.autosize", u"!"},
        {u"c1.band c1.visible", u"detail\n1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(r, c.request), c.answer) << narrow(c.request);

    // Under processing=7 the same flags can be read. The two that the clause leaves out answer
    // with their defaults in different forms, no for multiline and 0 for width.autosize.
    RFReportRecord* rich =
        report(compute(u"name=c1 expression=\"1\" lineremove=yes"), u"processing=7");
    ASSERT_NE(rich, nullptr) << narrow(error);
    EXPECT_EQ(describe(rich, u"c1.lineremove c1.multiline c1.width.autosize"), u"yes\nno\n0");
}

// The cases run in order on one report and build on each other. The first turns the expression
// into 'a' and with it the column type into char; the refused requests after it then check that
// these values are still there. Moving a case changes what the later ones must expect.
TEST_F(ComputeControlTest, ModifyOfExpressionAndFormat)
{
    RFReportRecord* r = report(compute(u"name=c1 expression=\"1+1\""));
    ASSERT_NE(r, nullptr) << narrow(error);
    struct Case {
        const char16_t* request;
        bool applied;
        const char16_t* describe;
        const char16_t* answer;
    } cases[] = {
        {u"c1.expression=\"'a'\"", true, u"c1.coltype", u"char"},
        {u"c1.format='[general]'", true, u"c1.format", u"[general]"},
        {u"c1.coltype='number'", false, u"c1.coltype", u"char"},
        {u"c1.crosstab.repeat=yes", false, u"c1.expression", u"'a'"},
        {u"c1.multiline=yes", false, u"c1.expression", u"'a'"},
        {u"c1.accessiblerole='none'", false, u"c1.accessiblerole", u"0"},
        {u"c1.x=30", true, u"c1.x", u"30"},
    };
    for (const Case& c : cases) {
        // An empty answer from modify means the request was applied, and any text is an error. The
        // describe below runs in both cases, to show that a refused request left the old value
        // alone.
        EXPECT_EQ(modify(r, c.request).empty(), c.applied) << narrow(c.request);
        EXPECT_EQ(describe(r, c.describe), c.answer) << narrow(c.request);
    }
}

// The first field sets no flags and must still end in crosstab.repeat=no, with nothing between
// that and the closing bracket. The second sets all four, which fixes their order. The searched
// texts include the bracket and the line break, so an extra attribute at the end would make them
// fail.
TEST_F(ComputeControlTest, WriterAlwaysWritesCrosstabRepeatAndTheRichTextFlags)
{
    RFReportRecord* r = report(compute(u"name=c1 expression=\"1+1\"") +
        compute(u"expression=\"2\" crosstab.repeat=yes lineremove=yes multiline=yes "
                u"width.autosize=yes format=\"0.0\" alignment=\"1\" border=\"5\""));
    ASSERT_NE(r, nullptr) << narrow(error);
    std::u16string written = controls(r);
    EXPECT_NE(written.find(u"expression=\"1+1\" crosstab.repeat=no )\r\n"), std::u16string::npos)
        << narrow(written);
    EXPECT_NE(written.find(u"format=\"[general]\" expression=\"1+1\""), std::u16string::npos)
        << narrow(written);
    EXPECT_NE(written.find(u"crosstab.repeat=yes lineremove=yes multiline=yes "
                           u"width.autosize=yes )\r\n"),
        std::u16string::npos)
        << narrow(written);
    // The written controls are compiled and written a second time. Equal texts show that what the
    // writer puts out is accepted by the parser and loses nothing on the way.
    RFReportRecord* again = report(written);
    ASSERT_NE(again, nullptr) << narrow(error) << "\n" << narrow(written);
    EXPECT_EQ(controls(again), written);
}

TEST_F(ComputeControlTest, SerialNumbersStopAtTheLimit)
{
    RFReportRecord* r =
        report(compute(u"name=c1 expression=\"1\"") + compute(u"name=c2 expression=\"2\""));
    ASSERT_NE(r, nullptr) << narrow(error);
    // A missing field gives -1, which keeps it apart from the serial 0 of a field that exists but
    // got no number.
    auto serial = [&](const char16_t* name) {
        RFNamedObject* named = r->object->FindNamed(name);
        return named ? rfGobRecordAs<RFComputeRecord>(named->record)->serial : -1;
    };
    EXPECT_EQ(serial(u"c1"), 1);
    EXPECT_EQ(serial(u"c2"), 2);
    // The counter is moved by hand to one below the limit, which saves creating that many fields.
    // c3 then takes the last number, and c4 is still created without an error but keeps serial 0.
    r->computedFields = RF_MAX_COMPUTED_FIELDS - 1;
    ASSERT_TRUE(modify(r, u"create " + compute(u"name=c3 expression=\"3\"")).empty());
    ASSERT_TRUE(modify(r, u"create " + compute(u"name=c4 expression=\"4\"")).empty());
    EXPECT_EQ(serial(u"c3"), RF_MAX_COMPUTED_FIELDS);
    EXPECT_EQ(serial(u"c4"), 0);
}

}  // namespace

namespace {

// The mask "@@-@" spreads 'abc' over its places and gives ab-c, and 2.25d with one decimal gives
// 2.3, the half being rounded up.
TEST_F(ComputeControlTest, DisplayTextFormatsTheValueByItsKind)
{
    struct Case {
        const char16_t* attributes;
        const char16_t* text;
    } cases[] = {
        {u"format=\"0.00\" expression=\"1 + 2\"", u"3.00"},
        {u"format=\"[general]\" expression=\"1 = 1\"", u"true"},
        {u"format=\"@@-@\" expression=\"'abc'\"", u"ab-c"},
        {u"format=\"yyyy/mm/dd\" expression=\"date('2020-01-02')\"", u"2020/01/02"},
        {u"format=\"0.0\" expression=\"2.25d\"", u"2.3"},
        // A number that has no value shows null, not 0.
        {u"format=\"0.00\" expression=\"1 / 0\"", u""},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = report(compute(c.attributes));
        ASSERT_NE(r, nullptr) << narrow(c.attributes) << " " << narrow(error);
        auto* field = rfGobRecordAs<RFComputeRecord>(first(r, u"detail"));
        // Starts at a value the test does not expect, so that the 0 checked below must have been
        // written by the call.
        int32_t color = -1;
        char16_t* text = rfComputeText(r, field, &color);
        EXPECT_EQ(std::u16string(text), c.text) << narrow(c.attributes);
        EXPECT_EQ(color, 0);
        // The text belongs to the caller and is freed with the context of the report it was made
        // for.
        memFree(r->context, text);
    }
}

// A page function standing alone becomes an fo element while XSL-FO is rendered, because that
// renderer fills in the number. In page() + 1 the number is needed at once, so the field is
// calculated as 1 + 1 = 2 in both modes. pageAcross() keeps its value 1 in both modes as well.
TEST_F(ComputeControlTest, PageNumbersAreLeftToTheXslFoRenderer)
{
    struct Case {
        const char16_t* expression;
        const char16_t* screen;
        const char16_t* rendering;  // while XSL-FO is rendered
    } cases[] = {
        {u"page()", u"1", u"<fo:page-number/>"},
        {u"pageabs()", u"1", u"<fo:page-number/>"},
        {u"pageCount()", u"1", u"<fo:page-count/>"},
        {u"page() + 1", u"2", u"2"},  // only the function alone
        {u"pageAcross()", u"1", u"1"},
    };
    for (const Case& c : cases) {
        RFReportRecord* r =
            report(compute(u"expression=\"" + std::u16string(c.expression) + u"\""));
        ASSERT_NE(r, nullptr) << narrow(c.expression) << " " << narrow(error);
        auto* field = rfGobRecordAs<RFComputeRecord>(first(r, u"detail"));
        RFOutputState output{};
        r->output = &output;
        for (uint32_t modes : {0u, RF_OUT_XSLFO}) {
            output.modes = modes;
            char16_t* text = rfComputeText(r, field, nullptr);
            EXPECT_EQ(std::u16string(text), modes ? c.rendering : c.screen)
                << narrow(c.expression) << " " << modes;
            memFree(r->context, text);
        }
        // The output state is a local of this loop pass, so the report must let go of the pointer
        // before the pass ends.
        r->output = nullptr;
    }
}

}  // namespace

namespace {

TEST_F(ComputeControlTest, ExpressionsNameComputedFields)
{
    // Fields named before or after the one that names them, of each type, a
    // qualifier after the name, and a field that names itself through a
    // Modify (null, never a loop without end).
    RFReportRecord* r = compile(u"release 11;\r\n"
                                u"table(column=(type=number name=n dbname=\"n\") "
                                u"column=(type=char(5) name=s dbname=\"s\"))\r\n" +
        compute(u"name=shown expression=\"upper(label) + string(twice + 1)\"") +
        compute(u"name=twice expression=\"n * 2\"") +
        compute(u"name=label expression=\"s + '-'\"") +
        compute(u"name=day expression=\"date(2024, 1, n)\"") +
        compute(u"name=exact expression=\"n / 4.0D\"") + u"data(1, \"a\", 3, \"b\")\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    // The rows of the data clause are restored before the first evaluate, since the expressions
    // below read them.
    r->object->RestoreHeldRows();
    // Row 2 holds 3 and "b", so twice is 6, label is "b-" and shown is "B-" followed by 7. In row
    // 1 twice is 2 and label has two characters, which gives 4. The day of row 2 is January 3,
    // seven days before the 10th. "Twice.anything" shows that case and the qualifier do not
    // matter, while an unknown name answers "!".
    struct Case {
        const char16_t* request;
        const char16_t* answer;
    } cases[] = {
        {u"evaluate(\"shown\", 2)", u"B-7"},
        {u"evaluate(\"twice + len(label)\", 1)", u"4"},
        {u"evaluate(\"daysafter(day, date(2024, 1, 10))\", 2)", u"7"},
        {u"evaluate(\"exact * 4\", 2)", u"3"},
        {u"evaluate(\"Twice.anything\", 2)", u"6"},
        {u"evaluate(\"nosuch\", 1)", u"!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(r, c.request), c.answer) << narrow(c.request);
    // A field that names itself gives null at once, even twice over; so
    // does a chain of fields that each name the next one twice, long before
    // it would double its time forty times over.
    ASSERT_TRUE(modify(r, u"twice.expression=\"twice + twice\"").empty());
    // Null is described as an empty text, unlike the "!" of a name that is not found.
    EXPECT_EQ(describe(r, u"evaluate(\"twice\", 1)"), u"");
    auto name = [](int i) {
        std::string n = "f" + std::to_string(i);
        return std::u16string(n.begin(), n.end());
    };
    std::u16string chain;  // f(i) is f(i + 1) * 2 - f(i + 1); the last is n
    // As 2v - v is v, the fields all have the value of n, which is 1, however long the chain is. A
    // wrong result therefore comes from the evaluation and not from the arithmetic.
    for (int i = 0; i < 40; ++i)
        chain += compute(u"name=" + name(i) + u" expression=\"" +
            (i < 39 ? name(i + 1) + u" * 2 - " + name(i + 1) : u"n") + u"\"");
    RFReportRecord* doubling = compile(u"release 11;\r\ntable(column=(type=number name=n "
                                       u"dbname=\"n\"))\r\n" +
        chain + u"data(1)\r\n");
    ASSERT_NE(doubling, nullptr) << narrow(error);
    doubling->object->RestoreHeldRows();
    // f27 is twelve steps from f39, so f39 is reached 2 ^ 12 = 4096 times and the value still
    // arrives. From f0 it would be 2 ^ 39 times; there the evaluation has to give up and answer
    // null.
    EXPECT_EQ(describe(doubling, u"evaluate(\"f27\", 1)"), u"1");  // 2 ^ 13 references
    EXPECT_EQ(describe(doubling, u"evaluate(\"f0\", 1)"), u"");
}

TEST_F(ComputeControlTest, AggregatesOfTheExpressionAreBoundWhenTheReportIsCompiled)
{
    RFReportRecord* r =
        compile(u"release 11;\r\ntable(column=(type=number name=n dbname=\"n\"))\r\n" +
            compute(u"name=c1 expression=\"sum(n for all)\"") + u"data(1, 2, 3)\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    r->object->RestoreHeldRows();
    // The sum is taken over the restored rows, so this has to come after RestoreHeldRows. The
    // expression cell is then read directly from the record: 1 + 2 + 3 = 6.
    rfAggrRecalcAllNow(r);
    RFComputeRecord* c = rfGobRecordAs<RFComputeRecord>(r->object->FindNamed(u"c1")->record);
    EXPECT_EQ(rfCellLong(r, c->expression, 0), 6);
    // A field made by a Modify is bound as it is made.
    ASSERT_TRUE(
        modify(r, u"create " + compute(u"name=c2 expression=\"max(n for all) * 2\"")).empty());
    // The aggregate of c2 did not exist at the first recalculation, so a second one is needed
    // before its cell is read: max is 3, times 2 is 6.
    rfAggrRecalcAllNow(r);
    RFComputeRecord* made = rfGobRecordAs<RFComputeRecord>(r->object->FindNamed(u"c2")->record);
    EXPECT_EQ(rfCellLong(r, made->expression, 0), 6);
}

}  // namespace

/*
 * Checks that Accept on a control calls the visitor operation of its kind and passes back that
 * operation's answer. Recorder overrides the operations one by one and notes their names, so a
 * call to the wrong one shows in the list. ControlCounter overrides only the general control
 * operation, which shows where the kinds go when a visitor does not handle them separately. Both
 * tests walk the records of a band through next and fetch each gob from the report.
 */
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "engine/base/visitor.h"

namespace {

using controls_fixture::narrow;

// Records the operation each object calls; stops after `limit` visits.
class Recorder final : public RFVisitor {
public:
    std::vector<std::string> calls;
    // High enough that an ordinary walk never reaches it; a test lowers it to get the answer 0.
    size_t limit = 100;

    // The name is added before the count is compared, so the visit that reaches the limit already
    // answers 0: with a limit of 3, the first two give 1 and the third gives 0.
    int32_t note(const char* name)
    {
        calls.push_back(name);
        return calls.size() < limit ? 1 : 0;
    }
    // None of these overrides calls its base, so one Accept leaves exactly one name and does not
    // also run the general operation.
    int32_t VisitReport(RFReportflow*) override { return note("report"); }
    int32_t VisitGroup(RFGroup*) override { return note("group"); }
    int32_t VisitBackground(RFBand*) override { return note("background"); }
    int32_t VisitDetail(RFBand*) override { return note("detail"); }
    int32_t VisitFooter(RFBand*) override { return note("footer"); }
    int32_t VisitForeground(RFBand*) override { return note("foreground"); }
    int32_t VisitHeader(RFBand*) override { return note("header"); }
    int32_t VisitSummary(RFBand*) override { return note("summary"); }
    int32_t VisitBitmap(RFGob*) override { return note("bitmap"); }
    int32_t VisitButton(RFGob*) override { return note("button"); }
    int32_t VisitColumn(RFColumnGob*) override { return note("column"); }
    int32_t VisitCompute(RFComputeGob*) override { return note("compute"); }
    int32_t VisitCrosstab(RFCrosstabGob*) override { return note("crosstab"); }
    int32_t VisitEllipse(RFEllipseGob*) override { return note("ellipse"); }
    int32_t VisitGraph(RFGob*) override { return note("graph"); }
    int32_t VisitGroupBox(RFGroupBoxGob*) override { return note("groupbox"); }
    int32_t VisitInkPicture(RFGob*) override { return note("inkpic"); }
    int32_t VisitLine(RFLineGob*) override { return note("line"); }
    int32_t VisitOle(RFGob*) override { return note("ole"); }
    int32_t VisitRectangle(RFRectGob*) override { return note("rectangle"); }
    int32_t VisitNestedReport(RFGob*) override { return note("report control"); }
    int32_t VisitRoundRectangle(RFRoundRectGob*) override { return note("roundrectangle"); }
    int32_t VisitTableBlob(RFGob*) override { return note("tableblob"); }
    int32_t VisitText(RFTextGob*) override { return note("text"); }
};

// Overrides only the operation every control kind defaults to.
class ControlCounter final : public RFVisitor {
public:
    // Holds the types in the order visited.
    std::vector<int16_t> types;
    int32_t VisitControl(RFGob* control) override
    {
        // Reads the type from the record behind the gob, which proves that the right control
        // arrived even though the operation is the same for all.
        types.push_back(control->Record()->type);
        return 1;
    }
};

class VisitorTest : public controls_fixture::ControlsTest { };

TEST_F(VisitorTest, EachKindCallsTheOperationOfItsName)
{
    // Shared by the kinds with a position and size; the line gives its ends instead, and the
    // crosstab goes without.
    const std::u16string box = u"x=\"1\" y=\"2\" height=\"3\" width=\"4\" ";
    RFReportRecord* r = report(u"text(band=detail text=\"t\" " + box + u")\r\n" +
        u"column(band=detail id=1 " + box + u")\r\n" + u"compute(band=detail expression=\"1\" " +
        box + u")\r\n" + u"rectangle(band=detail " + box + u")\r\n" +
        u"roundrectangle(band=detail " + box + u")\r\n" + u"ellipse(band=detail " + box + u")\r\n" +
        u"line(band=detail x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\")\r\n" +
        u"report(band=detail dataobject=\"d\" " + box + u")\r\n" +
        u"crosstab(band=foreground columns=\"a\" rows=\"a\" values=\"count(a for crosstab)\" "
        u"sourcenames=\"a\")\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    Recorder recorder;
    // The crosstab is in the foreground and the other eight controls are in detail, so two bands
    // are walked, in this order.
    for (const char16_t* band : {u"detail", u"foreground"})
        for (RFObjectRecord* c = first(r, band); c; c = c->next)
            EXPECT_EQ(rfGobOf(r, c)->Accept(&recorder), 1);
    // The band's list keeps the order of the clauses, so the names can be compared as one
    // sequence.
    EXPECT_EQ(recorder.calls,
        (std::vector<std::string>{"text", "column", "compute", "rectangle", "roundrectangle",
            "ellipse", "line", "report control", "crosstab"}));
    // The visitor's answer is the object's answer.
    recorder.limit = 0;
    // The list still holds the nine earlier names, but with a limit of 0 any count would do: the
    // tenth call compares 10 < 0 and answers 0.
    EXPECT_EQ(rfGobOf(r, first(r, u"detail"))->Accept(&recorder), 0);
}

TEST_F(VisitorTest, KindsWithoutAnOperationOfTheirOwnGoToTheControlOperation)
{
    RFReportRecord* r = report(u"text(band=detail text=\"t\" x=\"1\" y=\"2\" height=\"3\" "
                               u"width=\"4\")\r\nline(band=detail x1=\"1\" y1=\"2\" x2=\"3\" "
                               u"y2=\"4\")\r\nellipse(band=detail x=\"1\" y=\"2\" height=\"3\" "
                               u"width=\"4\")\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    // It has no operation for text, line or ellipse, so each must reach VisitControl through the
    // base class.
    ControlCounter counter;
    for (RFObjectRecord* c = first(r, u"detail"); c; c = c->next)
        EXPECT_EQ(rfGobOf(r, c)->Accept(&counter), 1);
    // Three types in clause order show that each control was passed on once.
    EXPECT_EQ(counter.types, (std::vector<int16_t>{RF_GOB_TEXT, RF_GOB_LINE, RF_GOB_ELLIPSE}));
}

}  // namespace

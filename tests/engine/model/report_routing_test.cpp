// The report object's routing of "reportflow." paths to its parts, the band
// list, the object-name table and the all-objects Modify form, with stand-in
// parts and controls.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/token_readers.h"
#include "engine/model/report_object.h"
#include "model_fixture.h"

namespace {

using model_fixture::narrow;

// A part answering 1/0/-1 like the bands and groups, or a control answering
// 0/1 like the controls: "x" is its attribute; Modify reads a number.
class StandIn : public RFObject {
public:
    StandIn(std::u16string label, bool control) : label(std::move(label)), control(control) { }
    // Logs the attribute, then answers "x", "header.x" or "trailer.x" with a text of label,
    // attribute and the digit in x, so label "h2" with x at 4 gives "h2:x=4". The result codes
    // depend on the role: a control reports success as 0 and failure as 1, a part reports them as
    // 1 and -1. Mixing the two up would turn a control's success into a part's refusal.
    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override
    {
        seen.push_back(attribute);
        if (std::u16string(attribute) != u"x" && std::u16string(attribute) != u"header.x" &&
            std::u16string(attribute) != u"trailer.x")
            return control ? 1 : -1;
        // The value becomes a single character counted up from '0', which is why Modify refuses
        // numbers above 9.
        DescribeText(ctx,
            (label + u":" + std::u16string(attribute) + u"=" + std::u16string(1, u'0' + x))
                .c_str());
        return control ? 0 : 1;
    }
    // Failure is 0 for a part here, not the -1 that Describe gives; a control keeps 0 for success
    // and 1 for failure in both methods.
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override
    {
        int32_t v = 0;
        // A part reads the "=" itself, while a control goes straight to the number, so the routing
        // must have consumed the "=" before it calls a control.
        if (!control && !rfReadEquals(ctx))
            return 0;
        if (std::u16string(attribute) != u"x" || !ParseSignedLong(ctx, &v) || v > 9)
            return control ? 1 : 0;
        // The refusal comes after the number has been read and leaves x as it was, so an object
        // with this label fails on a statement that is well formed.
        if (label == u"bad")
            return control ? 1 : 0;
        x = v;
        return control ? 0 : 1;
    }
    void WriteSyntax(RFParseContext*) override { }
    std::u16string label;
    bool control;
    int x = 0;
    std::vector<std::u16string> seen;
};

class RoutingTest : public model_fixture::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // The report gets no band objects of its own: the stand-ins take
        // their places.
        RFObjectBuilder bands = rfObjectBuilderOf(RF_BUILD_BANDS);
        // The builder registry is shared by the whole process. The old builder goes back right
        // after the compile and before the assertion, so a failed compile cannot leave later tests
        // without band objects.
        rfRegisterObjectBuilder(RF_BUILD_BANDS, nullptr);
        r = compile(model_fixture::kMinimal);
        rfRegisterObjectBuilder(RF_BUILD_BANDS, bands);
        ASSERT_NE(r, nullptr);
        report = r->object;
    }
    // The tests delete the controls themselves once their names are out of the report's tables.
    // Bands, groups and other parts are handed to the report and are not deleted here.
    StandIn* part(const char16_t* label, bool control = false)
    {
        return new StandIn(label, control);
    }
    RFReportRecord* r = nullptr;
    RFReportflow* report = nullptr;
};

TEST_F(RoutingTest, PathsReachTheirParts)
{
    report->AddHeaderBand(part(u"h1"));
    report->AddHeaderBand(part(u"h2"));
    report->AppendGroup(part(u"g1"));
    report->SetPart(RF_CLAUSE_DETAIL, part(u"detail"));
    report->SetPart(RF_CLAUSE_EXPORT_XML, part(u"xml"));
    // The two index forms differ. "header[2]" picks the second header band and passes it "x",
    // while "header.1" picks the first group and passes it "header.x". Without an index the first
    // header band answers. An index past the end, such as header[3] with two bands or header.2
    // with one group, gives "!".
    struct Case {
        const char16_t* request;
        const char16_t* answer;
    } cases[] = {
        {u"reportflow.header[2].x", u"h2:x=0"}, {u"reportflow.header[3].x", u"!"},
        {u"reportflow.header.x", u"h1:x=0"}, {u"reportflow.header.1.x", u"g1:header.x=0"},
        {u"reportflow.trailer.1.x", u"g1:trailer.x=0"}, {u"reportflow.header.2.x", u"!"},
        {u"reportflow.detail.x", u"detail:x=0"}, {u"reportflow.export.xml.x", u"xml:x=0"},
        {u"reportflow.footer.x", u"!"},  // no footer object
        {u"reportflow.tree.x", u""},     // no tree: nothing to answer
        {u"reportflow.detail.y", u"!"},  // not the part's: the attribute table has no such
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(r, c.request), c.answer) << narrow(c.request);
    // Both statements of one request must reach their own part; the next check reads them back,
    // with a newline between the two answers.
    EXPECT_EQ(modify(r, u"reportflow.header[2].x=4 reportflow.detail.x=5"), u"");
    EXPECT_EQ(describe(r, u"reportflow.header[2].x reportflow.detail.x"), u"h2:x=4\ndetail:x=5");
    // Summary and footer are listed although this test sets no such parts, and the single group
    // adds the pair header.1 and trailer.1. The xml part is not a band and stays out.
    EXPECT_EQ(describe(r, u"reportflow.bands"),
        u"header[1]\theader[2]\tdetail\tsummary\tfooter\theader.1\ttrailer.1");
}

TEST_F(RoutingTest, TheBandListNamesEveryBand)
{
    report->SetBackgroundBand(part(u"bg"));
    report->AddHeaderBand(part(u"h1"));
    report->AddHeaderBand(part(u"h2"));
    EXPECT_EQ(describe(r, u"reportflow.bands"),
        u"background\theader[1]\theader[2]\tdetail\tsummary\tfooter");
    report->SetForegroundBand(part(u"fg"));
    report->AppendGroup(part(u"g1"));
    report->AppendGroup(part(u"g2"));
    report->SetPart(RF_CLAUSE_TREE, part(u"tree"));
    // The list has a fixed order, whatever the order of the calls: foreground was set before the
    // groups and still comes last. With a tree present, a group's header is listed as tree.level.n
    // instead of header.n.
    EXPECT_EQ(describe(r, u"reportflow.bands"),
        u"background\theader[1]\theader[2]\tdetail\tsummary\tfooter\ttree.level.1\ttrailer.1"
        u"\ttree.level.2\ttrailer.2\tforeground");
}

TEST_F(RoutingTest, ANameEnteredTwiceKeepsItsFirstObject)
{
    WCHAR names[2][8] = {u"Twice", u"TWICE"};
    StandIn* first = part(u"first", true);
    StandIn* second = part(u"second", true);
    ASSERT_TRUE(report->AddObjectName(names[0], nullptr, first));
    // The second call also reports success, so its result does not tell a caller that the name was
    // already taken; only the lookup shows that the first object stayed.
    EXPECT_TRUE(report->AddObjectName(names[1], nullptr, second));
    ASSERT_NE(report->FindNamed(u"twice"), nullptr);
    EXPECT_EQ(report->FindNamed(u"twice")->object, first);
    // One removal is enough to make the lookup fail, so the second object was not waiting behind
    // the first under the same name.
    report->RemoveName(u"twice");
    EXPECT_EQ(report->FindNamed(u"twice"), nullptr);
    delete first;
    delete second;
}

TEST_F(RoutingTest, NamedControlsAnswerAndTheAllObjectsFormReachesEveryOne)
{
    WCHAR names[3][8] = {u"Alpha", u"bad", u"gamma"};
    StandIn* alpha = part(u"alpha", true);
    StandIn* bad = part(u"bad", true);
    StandIn* gamma = part(u"gamma", true);
    ASSERT_TRUE(report->AddObjectName(names[0], nullptr, alpha));
    ASSERT_TRUE(report->AddObjectName(names[1], nullptr, bad));
    ASSERT_TRUE(report->AddObjectName(names[2], nullptr, gamma));
    // Lookup ignores case, so ALPHA finds Alpha. The refused "alpha.y" adds its "!" directly
    // behind the first answer, without a newline.
    EXPECT_EQ(describe(r, u"ALPHA.x alpha.y"), u"alpha:x=0!");
    EXPECT_NE(modify(r, u"alpha.x 3"), u"");  // no "="
    EXPECT_EQ(modify(r, u"alpha.x=3"), u"");
    EXPECT_EQ(alpha->x, 3);

    // Every object gets the statement; the failure of one is the request's error.
    EXPECT_EQ(modify(r, u"*.x=7 reportflow.color=1"), u"Line 1  Column 8: incorrect syntax.");
    // The failing object was entered between these two, and both still take the 7. The
    // reportflow.color statement after the failure is carried out as well.
    EXPECT_EQ(alpha->x, 7);
    EXPECT_EQ(gamma->x, 7);
    EXPECT_EQ(describe(r, u"reportflow.color"), u"1");
    EXPECT_EQ(modify(r, u"*.x=8"), u"Line 1  Column 7: incorrect syntax.");
    // The name goes first, so the all-objects form below cannot reach the deleted object.
    report->RemoveName(u"bad");
    delete bad;
    EXPECT_EQ(modify(r, u"*.x=9"), u"");
    EXPECT_EQ(gamma->x, 9);
    // Three all-objects statements in one request end in an error, although neither remaining
    // object refuses the values 1, 2 and 3.
    EXPECT_EQ(modify(r, u"*.x=1 *.x=2 *.x=3"), u"Line 1  Column 15: incorrect syntax.");
    // Emptied while the objects still exist, so that the tables hold no pointer to a deleted
    // control.
    report->FreeNameTables();
    delete alpha;
    delete gamma;
}

}  // namespace

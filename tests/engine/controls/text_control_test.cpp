/*
 * Takes text controls through their whole life in a report: parsing the clause, describing
 * attributes, modifying them, writing the source back, and destroying or creating a control. Each
 * test compiles its source with report() and then speaks to the control by its name, so the
 * answers also depend on the name lookup. Requests on one report build on each other, which
 * several tests use to show that a refused change leaves the earlier value. A null report means a
 * failed compile, with the reason in the fixture's error text.
 */
#include <string>

#include "controls_fixture.h"
#include "engine/base/report_record.h"
#include "engine/controls/text_gob.h"

namespace {

using controls_fixture::narrow;

// One complete control named t1, used where the test is about later changes and not about parsing.
const char16_t* kText =
    u"text(band=detail x=\"10\" y=\"2\" height=\"16\" width=\"100\" text=\"Name\" name=t1)\r\n";

class TextControlTest : public controls_fixture::ControlsTest { };

TEST_F(TextControlTest, ClauseNeedsGeometryAndTextAndKnownAttributes)
{
    // The first case is complete. The following five each leave out one of x, y, height, width and
    // text, so each is shown to be required. The rest add one attribute to a complete clause,
    // except the last, which names an unknown band. NO in capitals passes, so the slideup words
    // ignore case, while font.weight without a value fails.
    struct Case {
        const char16_t* clause;
        bool parses;
    } cases[] = {
        {u"text(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"a\")", true},
        {u"text(band=detail y=\"2\" height=\"3\" width=\"4\" text=\"a\")", false},
        {u"text(band=detail x=\"1\" height=\"3\" width=\"4\" text=\"a\")", false},
        {u"text(band=detail x=\"1\" y=\"2\" width=\"4\" text=\"a\")", false},
        {u"text(band=detail x=\"1\" y=\"2\" height=\"3\" text=\"a\")", false},
        {u"text(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\")", false},
        {u"text(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"a\" nosuch=\"1\")",
            false},
        {u"text(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"a\" type=\"text\")",
            false},
        {u"text(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"a\" slideup=sideways)",
            false},
        {u"text(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"a\" slideup=NO)", true},
        {u"text(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"a\" font.weight)",
            false},
        {u"text(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"a\" accessiblerole=x)",
            false},
        {u"text(band=nowhere x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"a\")", false},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = report(c.clause);
        EXPECT_EQ(r != nullptr, c.parses) << narrow(c.clause) << " " << narrow(error);
    }
}

TEST_F(TextControlTest, MissingBandIsASyntaxErrorAtTheLexersPosition)
{
    EXPECT_EQ(report(u"text(x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"a\")"), nullptr);
    EXPECT_NE(error.find(u"  Column "), std::u16string::npos) << narrow(error);
    EXPECT_NE(error.find(u": incorrect syntax."), std::u16string::npos) << narrow(error);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(error.rfind(u"Line ", 0), 0u) << narrow(error);
}

TEST_F(TextControlTest, DescribeAnswersByTheKeywordTable)
{
    // The two controls differ on purpose: t1 sets many attributes and t2 almost none, so the same
    // question shows a given value and a default.
    RFReportRecord* r = report(
        u"text(band=trailer.2 x=\"10\" y=\"2\" height=\"16\" width=\"100\" text=\"Name?\" "
        u"name=t1 accent=\"2\" color=\"255\" moveable=1 slideleft=yes slideup=directlyabove "
        u"accessiblerole=7 html.link=\"page.html\" tag=\"a tag\")\r\n"
        u"text(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"b\" name=t2)\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    // The accent of t1 is also its border, so both names answer 2. A text holding a question mark
    // comes back in quotes, which keeps it apart from the bare question mark for an unset value.
    // Unset attributes with a default answer that instead, such as visible 1 or slideup no.
    // Keywords match in any case, and an unknown one gives an exclamation mark.
    struct Case {
        const char16_t* request;
        const char16_t* answer;
    } cases[] = {
        {u"t1.type", u"text"},
        {u"t1.border t1.accent", u"2\n2"},
        {u"t1.text", u"\"Name?\""},
        {u"t1.band t2.band", u"trailer.2\ndetail"},
        {u"t1.visible t1.color t1.alignment", u"1\n255\n?"},
        {u"t1.moveable t1.resizeable t1.hidesnaked", u"1\n0\n0"},
        {u"t1.slideleft t1.slideup t2.slideup", u"yes\ndirectlyabove\nno"},
        {u"t1.height.autosize", u"no"},
        {u"t1.accessiblerole t2.accessiblerole", u"7\n0"},
        {u"t1.html.link t1.html.linktarget t1.html.linkargs", u"page.html\n?\n?"},
        {u"t2.html.link", u"?"},
        {u"t1.tag t1.pointer", u"a tag\n?"},
        {u"t1.FONT.HEIGHT t1.font.face", u"?\n?"},
        {u"t1.background.color", u"?"},
        {u"t1.name", u"t1"},
        {u"t1.nosuch", u"!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(r, c.request), c.answer) << narrow(c.request);
    // Tabs are added at both ends so that every name, even the first and the last, stands between
    // two tabs. Without them a search for x would also match inside text.
    std::u16string names = u"\t" + describe(r, u"t1.attributes") + u"\t";
    for (const char16_t* listed : {u"\ttext\t", u"\tx\t", u"\tbackground.mode\t", u"\tfont.face\t"})
        EXPECT_NE(names.find(listed), std::u16string::npos) << narrow(listed);
    // Describe answers these two when asked by name, yet the attribute list does not offer them.
    for (const char16_t* unlisted : {u"\taccent\t", u"\thidesnaked\t"})
        EXPECT_EQ(names.find(unlisted), std::u16string::npos) << narrow(unlisted);
}

TEST_F(TextControlTest, ModifyChangesWhatItsTableAllowsAndLeavesFailuresUnchanged)
{
    RFReportRecord* r = report(kText);
    ASSERT_NE(r, nullptr) << narrow(error);
    // Each row gives a request, whether it is applied, and what describe must say afterwards. The
    // rows run in order on one report: accessiblerole becomes 12, and the refused word twelve must
    // leave 12. In the same way the unfinished expression for html.linkargs must leave the earlier
    // one in force, so a value has to be checked before the old one is replaced.
    struct Case {
        const char16_t* request;
        bool applied;
        const char16_t* describe;
        const char16_t* answer;
    } cases[] = {
        {u"t1.x=20", true, u"t1.x", u"20"},
        {u"t1.text='Other'", true, u"t1.text", u"Other"},
        {u"t1.type='column'", false, u"t1.type", u"text"},
        {u"t1.name='other'", false, u"t1.name", u"t1"},
        {u"t1.band='header'", false, u"t1.band", u"detail"},
        {u"t1.accessiblerole=12", true, u"t1.accessiblerole", u"12"},
        {u"t1.accessiblerole='twelve'", false, u"t1.accessiblerole", u"12"},
        {u"t1.slideup='allabove'", true, u"t1.slideup", u"allabove"},
        {u"t1.slideup=sideways", false, u"t1.slideup", u"allabove"},
        {u"t1.slideup=NO", true, u"t1.slideup", u"no"},
        {u"t1.slideleft=yes", true, u"t1.slideleft", u"yes"},
        {u"t1.height.autosize=yes", true, u"t1.height.autosize", u"yes"},
        {u"t1.moveable=1", true, u"t1.moveable", u"1"},
        {u"t1.moveable=0", true, u"t1.moveable", u"0"},
        {u"t1.html.linkargs=\"id = 'a'\"", true, u"t1.html.linkargs", u"id = 'a'"},
        {u"t1.html.linkargs=\"id = \"", false, u"t1.html.linkargs", u"id = 'a'"},
        {u"t1.font.weight=700", true, u"t1.font.weight", u"700"},
        {u"t1.background.mode=x", false, u"t1.background.mode", u"?"},
        {u"t1.visible='0'", true, u"t1.visible", u"0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modify(r, c.request).empty(), c.applied) << narrow(c.request);
        EXPECT_EQ(describe(r, c.describe), c.answer) << narrow(c.request);
    }
    // The later moveable=0 row has not cleared the flag.
    EXPECT_TRUE(r->stateA & RF_A_BAND_POINTER);  // moveable=1 marks the report
}

TEST_F(TextControlTest, WidthAndBorderWidenTheDesignWidth)
{
    RFReportRecord* r = report(u"reportflow(units=1)\r\n" +
        std::u16string(u"text(band=detail x=\"10\" y=\"2\" height=\"16\" width=\"100\" "
                       u"text=\"a\" name=t1 border=\"1\")\r\n"));
    ASSERT_NE(r, nullptr) << narrow(error);
    // 10 + 100 + 4 = 114.
    EXPECT_EQ(r->designWidth, 114);  // border 1 adds four pixels
    EXPECT_TRUE(modify(r, u"t1.width=200").empty());
    // The border still counts after the width changes: 10 + 200 + 4 = 214.
    EXPECT_EQ(r->designWidth, 214);
    EXPECT_TRUE(modify(r, u"t1.border=0").empty());
    // Without the border the right edge would be 210.
    EXPECT_EQ(r->designWidth, 214);  // the design width never shrinks
}

TEST_F(TextControlTest, WrittenSourceReadsBackTheSameControl)
{
    // Sets nearly every attribute on the first control, including escaped quotes and a visible
    // value made of a default, a tab and an expression. The second control has only a default
    // orientation to leave out.
    RFReportRecord* r = report(
        u"text(band=header x=\"10\" y=\"2\" height=\"16\" width=\"100\" text=\"Say ~\"hi~\"\" "
        u"name=t1 accent=\"2\" font.face=\"Arial\" font.orientation=\"900\" "
        u"font.escapement=\"900\" background.mode=\"1\" visible=\"1\tif(a='x',0,1)\" "
        u"moveable=1 resizeable=1 hidesnaked=1 slideleft=yes height.autosize=yes "
        u"slideup=allabove html.link=\"p.html\" html.linkargs=\"id = 'a'\" "
        u"html.linktarget=\"_blank\" html.valueishtml=\"yes\" html.appendedhtml=\"<b>\" "
        u"accessiblename=\"n\" accessibledescription=\"d\" accessiblerole=3 pointer=\"Arrow!\" "
        u"tag=\"t\")\r\n"
        u"text(band=trailer.2 x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"b\" "
        u"font.orientation=\"0\")\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    std::u16string written = controls(r);
    // These parts fix the writer's spelling and order: accent comes back as border, html.linkargs
    // gets a capital A, and the flags stand in one fixed order before the band. The trailer keeps
    // its group number.
    for (const char16_t* part :
        {u"text(name=t1 visible=", u"border=\"2\"", u"font.orientation=\"900\"", u"band=trailer.2 ",
            u"html.link=\"p.html\" ", u" html.linkArgs=\"id = 'a'\" ", u"accessiblerole=3 )\r\n",
            u"moveable=1 resizeable=1 slideleft=yes height.autosize=yes hidesnaked=1 "
            u"slideup=allabove band=header "}) {
        EXPECT_NE(written.find(part), std::u16string::npos) << narrow(part) << "\n"
                                                            << narrow(written);
    }
    // The default orientation is not written.
    EXPECT_EQ(written.find(u"font.orientation=\"0\""), std::u16string::npos) << narrow(written);
    RFReportRecord* again = report(written);
    ASSERT_NE(again, nullptr) << narrow(error) << "\n" << narrow(written);
    // The comparison is between two written forms and not with the first source, because writing
    // already changes names and order, as with accent.
    EXPECT_EQ(controls(again), written);
}

TEST_F(TextControlTest, DestroyTakesTheControlOutOfItsBand)
{
    RFReportRecord* r = report(std::u16string(kText) +
        u"text(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"b\" name=t2)\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    // Destroy is a request to modify like any other, with an empty answer for success.
    EXPECT_TRUE(modify(r, u"destroy t1").empty());
    // The name is gone as well, so describe treats t1 as unknown.
    EXPECT_EQ(describe(r, u"t1.type"), u"!");
    RFObjectRecord* left = first(r, u"detail");
    ASSERT_NE(left, nullptr);
    // Only t2 remains in the band's list, so the removed record was unlinked and not just hidden.
    EXPECT_EQ(left->next, nullptr);
    EXPECT_EQ(describe(r, u"t2.type"), u"text");
    EXPECT_TRUE(modify(
        r, u"create text(band=summary x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"c\" name=t3)")
                    .empty());
    // A control created later can be found by its name and sits in the band its clause names, here
    // one that had no control in the source.
    EXPECT_EQ(describe(r, u"t3.band"), u"summary");
}

}  // namespace

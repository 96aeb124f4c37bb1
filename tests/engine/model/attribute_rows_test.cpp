// Fields of every kind of attribute row (numbers of both widths, truth
// values, bits of flag words, plain and escaped texts, array elements, value
// cells) through Describe, Modify and the written-back source, over the
// report's own table, a property block's, a column's edit style and a
// control's own and common rows.

#include <string>

#include <gtest/gtest.h>

#include "tests/engine/model/model_fixture.h"

namespace {

using model_fixture::narrow;

// Each clause supplies one family of rows: the report's own table, the cssgen block, an edit style
// of each of two columns, and a text control. resourceBase is never changed below, so its answer
// shows that a change to publishPath leaves its neighbour alone.
const char16_t kSource[] =
    u"release 11;\r\n"
    u"reportflow(color=255)\r\n"
    u"table(column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b "
    u"dbname=\"b\"))\r\n"
    u"cssgen(publishPath=\"/p\" resourceBase=\"/r\" )\r\n"
    u"column(band=detail id=1 name=c1 x=\"1\" y=\"2\" height=\"3\" width=\"40\" "
    u"ddrf.name=d_x ddrf.datacolumn=code ddrf.displaycolumn=text)\r\n"
    u"column(band=detail id=2 name=c2 x=\"41\" y=\"2\" height=\"3\" width=\"40\" "
    u"editmask.mask=\"##\")\r\n"
    u"text(band=detail name=t1 x=\"81\" y=\"2\" height=\"3\" width=\"40\" text=\"T\")\r\n";

class AttributeRowsTest : public model_fixture::ReportTest { };

TEST_F(AttributeRowsTest, FieldsOfEveryKindAreAnsweredChangedAndWrittenBack)
{
    RFReportRecord* r = compile(kSource);
    ASSERT_NE(r, nullptr) << narrow(error);
    // The cases run in order on one report and build on each other. A case with applied false must
    // leave the earlier value: columns=40000 is above 32767, the top of a signed 16-bit number,
    // and the answer remains the 3 set one row before. Several names in one request are answered
    // one per line, and an unset text gives an empty line, as in "save\n".
    struct Case {
        const char16_t* request;
        bool applied;
        const char16_t* describe;
        const char16_t* answer;
    } cases[] = {
        {u"reportflow.print.margin.left=120", true, u"reportflow.print.margin.left", u"120"},
        {u"reportflow.label.columns=3", true, u"reportflow.label.columns", u"3"},
        {u"reportflow.label.columns=40000", false, u"reportflow.label.columns", u"3"},
        {u"reportflow.label.sheet=yes", true, u"reportflow.label.sheet", u"yes"},
        {u"reportflow.label.sheet=maybe", false, u"reportflow.label.sheet", u"yes"},
        {u"reportflow.print.prompt=yes", true, u"reportflow.print.prompt", u"yes"},
        {u"reportflow.print.prompt=no", true, u"reportflow.print.prompt", u"no"},
        {u"reportflow.print.documentname='Sales 1'", true, u"reportflow.print.documentname",
            u"Sales 1"},
        {u"reportflow.help.typeid.saveas='save'", true,
            u"reportflow.help.typeid.saveas reportflow.help.typeid.setsort", u"save\n"},
        {u"reportflow.units=1", false, u"reportflow.units", u"0"},
        {u"reportflow.cssgen.publishPath='/pub'", true,
            u"reportflow.cssgen.publishpath reportflow.cssgen.resourcebase", u"/pub\n/r"},
        {u"c1.ddrf.displaycolumn=Shown", true, u"c1.ddrf.displaycolumn", u"shown"},
        {u"c1.ddrf.lines=12", true, u"c1.ddrf.lines c1.ddrf.percentwidth", u"12\n100"},
        {u"c1.ddrf.lines='many'", false, u"c1.ddrf.lines", u"12"},
        // A calendar colour is kept while the calendar is off and answered
        // once it is on.
        {u"c2.editmask.ddcal_textcolor=7", true, u"c2.editmask.ddcal_textcolor", u"?"},
        {u"c2.editmask.ddcalendar=yes", true, u"c2.editmask.ddcal_textcolor", u"7"},
        {u"c2.editmask.ddcal_alignright=yes", true, u"c2.editmask.ddcal_alignright", u"yes"},
        {u"c2.editmask.mask='###'", true, u"c2.editmask.mask", u"###"},
        {u"t1.height.autosize=yes", true, u"t1.height.autosize", u"yes"},
        {u"t1.moveable=1", true, u"t1.moveable t1.resizeable", u"1\n0"},
        {u"t1.accessiblerole=7", true, u"t1.accessiblerole", u"7"},
        {u"t1.accessiblerole='x'", false, u"t1.accessiblerole", u"7"},
        {u"t1.visible='0'", true, u"t1.visible", u"0"},
        {u"t1.x=90", true, u"t1.x t1.text", u"90\nT"},
    };
    for (const Case& c : cases) {
        // Modify returns an empty text when it applied the request and a message when it refused
        // it.
        EXPECT_EQ(modify(r, c.request).empty(), c.applied) << narrow(c.request);
        EXPECT_EQ(describe(r, c.describe), c.answer) << narrow(c.request);
    }
    // The written source gives a report that answers the same.
    const std::u16string once = describe(r, u"reportflow.syntax");
    RFReportRecord* again = compile(once);
    ASSERT_NE(again, nullptr) << narrow(error) << "\n" << narrow(once);
    // The reread report is compared with the changed one, not with fixed texts. The calendar
    // colour also checks a field that is not asked for: it is answered only while ddcalendar is
    // on, so that switch must have survived the writing too.
    for (const char16_t* request :
        {u"reportflow.print.margin.left reportflow.label.columns reportflow.label.sheet",
            u"reportflow.print.prompt reportflow.print.documentname",
            u"reportflow.cssgen.publishpath reportflow.cssgen.resourcebase",
            u"c1.ddrf.displaycolumn c1.ddrf.lines", u"c2.editmask.ddcal_textcolor",
            u"c2.editmask.ddcal_alignright c2.editmask.mask",
            u"t1.height.autosize t1.moveable t1.accessiblerole t1.visible t1.x"})
        EXPECT_EQ(describe(again, request), describe(r, request)) << narrow(request);
    // Writing the reread report must give the same text, character for character. This also covers
    // fields the requests above leave out, such as the help type and the calendar switch, and
    // would show a value whose written form changes with each round.
    EXPECT_EQ(describe(again, u"reportflow.syntax"), once);
}

}  // namespace

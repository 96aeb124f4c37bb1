/*
 * Checks column controls from clause to record, through describe and modify, and back to source.
 * Most tests prepend one shared five-column table to their clauses, compile the report and compare
 * text answers, and some also look into the records and the table. The geometry tests add inline
 * rows and a device context to measure widths of real text. Several tests run a list of requests
 * on one report, so there the order of the entries is part of the test.
 */
#include <algorithm>
#include <iterator>
#include <string>

#include "controls_fixture.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/column_gob.h"
#include "engine/controls/column_keywords.h"
#include "engine/data/item_access.h"
#include "engine/data/row_buffer.h"

namespace {

using controls_fixture::narrow;

// Columns: 1 s char(20), 2 n number, 3 d date, 4 k char(5) computed, 5 p a
// computed picture.
const char16_t* kTable = u"table(column=(type=char(20) name=s dbname=\"s\") "
                         u"column=(type=number name=n dbname=\"n\") "
                         u"column=(type=date name=d dbname=\"d\") "
                         u"column=(type=char(5) name=k compute=\"'x'\") "
                         u"column=(type=char(20) name=p compute=\"bitmap('a.bmp')\"))\r\n";

// Neither id nor name is supplied here, so a test can leave the id out or place it after other
// attributes. The width of 40 is the design width that the autosize tests expect back.
std::u16string column(const std::u16string& attributes)
{
    return u"column(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"40\" " + attributes + u")\r\n";
}

class ColumnControlTest : public controls_fixture::ControlsTest {
protected:
    // The clause with report settings is added only when there are settings, and the table always
    // comes before the controls that refer to its columns by number.
    RFReportRecord* columns(const std::u16string& clauses, const std::u16string& settings = u"")
    {
        return compile(u"release 11;\r\n" +
            (settings.empty() ? std::u16string() : u"reportflow(" + settings + u")\r\n") + kTable +
            clauses);
    }

    // The written controls of a report.
    std::u16string written(RFReportRecord* r)
    {
        std::u16string syntax = describe(r, u"reportflow.syntax");
        // The table clause ends with a parenthesis on a line of its own. The search starts at the
        // table so that an earlier clause cannot match, and the five characters of the marker are
        // skipped. If it is not found, the whole syntax is returned.
        size_t at = syntax.find(u"\r\n)\r\n", syntax.find(u"table("));
        return at == std::u16string::npos ? syntax : syntax.substr(at + 5);
    }
};

TEST_F(ColumnControlTest, ClauseRules)
{
    // Each entry compiles a report of its own. The table has five columns, so id=6 is out of
    // range. Geometry may be missing only in the entry with processing=7. A check box with text
    // and on but no off is refused, as is a drop-down report without its display column, and an
    // edit attribute ahead of the id fails although the same style is accepted after it.
    struct Case {
        const char16_t* settings;
        std::u16string clause;
        bool parses;
    } cases[] = {
        {u"", column(u"id=1"), true},
        {u"", column(u""), false},
        {u"", column(u"id=6"), false},
        {u"", u"column(band=detail id=1 x=\"1\" y=\"2\" height=\"3\")\r\n", false},
        {u"processing=7", u"column(band=detail id=1)\r\n", true},
        {u"", column(u"id=1 edit.style=\"edit\""), false},
        {u"", column(u"id=1 coltype=\"char(20)\""), false},
        {u"", column(u"id=1 accelerator=\"ab\""), false},
        {u"", column(u"id=1 accelerator=\"a\""), true},
        {u"", column(u"id=1 row_in_detail=1"), true},
        // Rows 1 to rows per detail.
        {u"", column(u"id=1 row_in_detail=2"), false},
        {u"rows_per_detail=2", column(u"id=1 row_in_detail=2"), true},
        {u"rows_per_detail=2", column(u"id=1 row_in_detail=3"), false},
        {u"", column(u"id=1 row_in_detail=0"), false},
        // One edit style per clause; the IME modes of another style too.
        {u"", column(u"id=1 edit.limit=5 ddlb.sorted=yes"), false},
        {u"", column(u"id=1 edit.limit=5 inkedit.imemode=2"), false},
        {u"", column(u"id=1 edit.limit=5 edit.imemode=2 editmask.useformat=yes"), true},
        {u"", column(u"id=1 checkbox.text=\"t\" checkbox.on=\"Y\""), false},
        {u"", column(u"id=1 ddrf.name=d_x ddrf.datacolumn=a"), false},
        {u"", column(u"edit.format=\"0\" id=1"), false},
        {u"", column(u"id=1 edit.case=sideways"), false},
        {u"", column(u"id=1 inkedit.password=yes"), false},
        {u"", column(u"id=1 inkedit.status=3"), true},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = columns(c.clause, c.settings);
        EXPECT_EQ(r != nullptr, c.parses) << narrow(c.clause) << " " << narrow(error);
    }
}

TEST_F(ColumnControlTest, WithoutBandTheColumnGoesToTheDetailBand)
{
    // The clause is spelled out because the column helper would always add band=detail.
    RFReportRecord* r =
        columns(u"column(id=2 x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=c1)\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    EXPECT_EQ(describe(r, u"c1.band"), u"detail");
}

TEST_F(ColumnControlTest, RecordDefaultsAndTheColumnDefinition)
{
    // The first two controls share column 1, so their order decides which one the table column
    // points to. The first has no name, to show that it takes the column's name.
    RFReportRecord* r = columns(column(u"id=1 tabsequence=0") + column(u"id=1 name=c2") +
        column(u"id=4 name=c4 tabsequence=20") + column(u"id=5 name=c5"));
    ASSERT_NE(r, nullptr) << narrow(error);
    // The local variable hides the fixture method of the same name even within its own
    // initializer, so the call needs this.
    RFObjectRecord* first = this->first(r, u"detail");
    RFColumnRecord* c = rfColumnRecord(first);
    // Named after its column; the first control of the column stays the first.
    EXPECT_EQ(std::u16string(first->name), u"s");
    EXPECT_EQ(rfTableColumn(r->table, 1)->controls, first);
    // A tab sequence of 0 is stored as a separate marker value, while describe, in the list below,
    // still answers 0.
    EXPECT_EQ(c->tabOrder, RF_NO_TAB_STOP);
    EXPECT_EQ(rfColumnStyleBit(c->style), RF_STYLE_EDIT);
    // Autoselect and the focus rectangle on by default.
    EXPECT_EQ(c->style, RF_STYLE_EDIT | 0x20000000u);
    ASSERT_NE(c->styleBlock, nullptr);
    EXPECT_EQ(static_cast<RFEditBlock*>(c->styleBlock)->focusRectangle, 1);
    // A request may name several attributes, and the answers come back in the same order,
    // separated by line breaks.
    struct Case {
        const char16_t* request;
        const char16_t* answer;
    } cases[] = {
        {u"s.tabsequence s.id s.type", u"0\n1\ncolumn"},
        // A control of a computed column becomes a computed field.
        {u"c4.type c5.type", u"compute\ncompute"},
        {u"c2.coltype", u"char(20)"},
        {u"s.initial s.protect s.visible", u"null\n0\n1"},
        {u"s.edit.style s.edit.autoselect s.edit.focusrectangle", u"edit\nyes\nyes"},
        {u"s.format", u"[general]"},
        {u"s.bitmapname", u"no"},
        {u"s.row_in_detail", u"!"},
        {u"s.crosstab.repeat", u"!"},
        {u"s.lineremove", u"!"},
        {u"s.dbname s.updatewhereclause s.key", u"s\nyes\nno"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(r, c.request), c.answer) << narrow(c.request);
}

// The table's computed columns compile before the first column clause, so
// a control of a computed column takes the default format of its result.
TEST_F(ColumnControlTest, ComputedColumnsCompileBeforeTheirControls)
{
    // Column t is declared char(8), but its expression gives a time. The expected type and format
    // follow the expression, which works only if it has been compiled before the control picks its
    // defaults.
    RFReportRecord* r = compile(u"release 11;\r\ntable(column=(type=char(20) name=s dbname=\"s\") "
                                u"column=(type=char(8) name=t compute=\"now()\"))\r\n" +
        column(u"id=2 name=c2"));
    ASSERT_NE(r, nullptr) << narrow(error);
    EXPECT_EQ(describe(r, u"c2.format c2.coltype"), u"[time]\ntime");
}

TEST_F(ColumnControlTest, EditStyleValuesAndCodeTables)
{
    // Two controls go far over their limits with the same number: the edit limit is cut to 32000,
    // while the line count of the drop-down report ends up as 0.
    RFReportRecord* r = columns(column(u"id=1 name=e edit.limit=40000") +
        column(u"id=2 name=f ddrf.name=d_list ddrf.datacolumn=code ddrf.displaycolumn=text "
               u"ddrf.lines=40000") +
        column(u"id=1 name=b checkbox.text=\"a/b\" checkbox.on=\"Y\" checkbox.off=\"N\"") +
        column(u"id=2 name=l ddlb.case=upper ddlb.limit=7") +
        column(u"id=3 name=m editmask.mask=\"##\" editmask.spin=yes editmask.spinincr=5"));
    ASSERT_NE(r, nullptr) << narrow(error);
    EXPECT_EQ(describe(r, u"e.edit.limit"), u"32000");
    EXPECT_EQ(describe(r, u"f.ddrf.lines f.ddrf.percentwidth f.ddrf.useasborder"), u"0\n100\nyes");
    EXPECT_EQ(describe(r, u"f.ddrf.name f.ddrf.displaycolumn"), u"d_list\ntext");
    // The check box fills the code table of its table column, not of the control. A tab separates
    // display from data value and a slash separates pairs, so the slash inside a/b is doubled: the
    // text appears once with Y and once with N.
    EXPECT_EQ(std::u16string(rfTableColumn(r->table, 1)->values), u"a//b\tY/a//b\tN");
    EXPECT_EQ(describe(r, u"b.checkbox.text b.checkbox.scale b.edit.style"), u"a/b\nyes\ncheckbox");
    // The limit field serves every style; the IME mode and options only their own.
    EXPECT_EQ(describe(r, u"l.edit.limit l.ddlb.imemode l.edit.imemode"), u"7\n0\n?");
    EXPECT_EQ(describe(r, u"l.ddlb.case l.edit.case"), u"upper\n?");
    EXPECT_EQ(
        rfColumnRecord(r->object->FindNamed(u"l")->record)->style, RF_STYLE_DDLB | 0x02000000u);
    // An attribute of another style is answered in different ways: the ink factoid gives its
    // default even on an edit mask, while the radio button columns give a question mark, as does a
    // calendar colour when the mask has no calendar.
    EXPECT_EQ(describe(r, u"m.editmask.spinincr m.editmask.mask m.editmask.ddcal_textcolor"),
        u"5\n##\n?");
    EXPECT_EQ(describe(r, u"m.inkedit.factoid m.radiobuttons.columns"), u"DEFAULT\n?");
}

TEST_F(ColumnControlTest, EveryKeywordAnswersDescribeAsItsTableSays)
{
    RFReportRecord* r = columns(column(u"id=1 name=c1"));
    ASSERT_NE(r, nullptr) << narrow(error);
    // The loop walks the keyword table itself, so a keyword added there is tested at once and is
    // expected to answer unless it is named in the list below.
    for (const RFKeywordEntry& entry : kRFColumnKeywords) {
        std::u16string name(entry.name);
        // Table names may hold capitals, as the written inkedit.Factoid does, so they are lowered
        // before being compared with the lower-case lists.
        for (char16_t& ch : name)
            ch = ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch + 32) : ch;
        bool fails = name == u"row_in_detail" || name == u"crosstab.repeat" ||
            name == u"inkedit.codetable" || name == u"inkedit.format" ||
            name == u"inkedit.password" || name == u"inkedit.validatecode" ||
            name == u"width.autosize" || name == u"lineremove" || name == u"multiline";
        std::u16string answer = describe(r, u"c1." + name);
        // Only an exclamation mark counts as failure. A question mark passes, since the control
        // has the edit style and many keywords belong to others.
        EXPECT_EQ(answer == u"!", fails) << narrow(name) << " " << narrow(answer);
    }
}

TEST_F(ColumnControlTest, EveryKeywordTakesModifyAsItsTableSays)
{
    RFReportRecord* r = columns(column(u"id=1 name=c1"));
    ASSERT_NE(r, nullptr) << narrow(error);
    const std::u16string refused[] = {u"name", u"band", u"id", u"row_in_detail", u"type",
        u"attributes", u"compute", u"coltype", u"edit.style", u"crosstab.repeat", u"lineremove",
        u"multiline", u"binaryhex", u"width.autosize", u"inkedit.imemode", u"inkedit.codetable",
        u"inkedit.format", u"inkedit.password", u"inkedit.validatecode"};
    // One value of each shape is offered: yes and no, a bare and a quoted number, a word, a quoted
    // expression and a link argument list. A keyword counts as refusing only if it turns down all
    // seven.
    const char16_t* values[] = {u"yes", u"no", u"1", u"'1'", u"any", u"'1 = 1'", u"\"a='1'\""};
    for (const RFKeywordEntry& entry : kRFColumnKeywords) {
        std::u16string name(entry.name);
        for (char16_t& ch : name)
            ch = ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch + 32) : ch;
        bool taken = false;
        // The first accepted value ends the attempts for a keyword, because the short-circuit
        // skips further modify calls. What was accepted stays on the control for the keywords that
        // follow.
        for (const char16_t* value : values)
            taken = taken || modify(r, u"c1." + name + u"=" + value).empty();
        bool refuses = std::find(std::begin(refused), std::end(refused), name) != std::end(refused);
        EXPECT_EQ(taken, !refuses) << narrow(name);
    }
}

TEST_F(ColumnControlTest, ModifyOfEditStyles)
{
    // The entries build on each other. For example, c1 becomes a drop-down list, stays one when
    // asked for 0 radio button columns, turns into radio buttons with lefttext and then into an
    // edit with edit.case=2. Moving or removing an entry changes what the later ones start from.
    RFReportRecord* r = columns(column(u"id=1 name=c1 edit.autohscroll=yes") +
        column(u"id=2 name=c2 checkbox.text=\"t\" checkbox.on=\"1\" checkbox.off=\"0\"") +
        column(u"id=3 name=c3 editmask.mask=\"##\" editmask.ddcalendar=yes"));
    ASSERT_NE(r, nullptr) << narrow(error);
    struct Case {
        const char16_t* request;
        bool applied;
        const char16_t* describe;
        const char16_t* answer;
    } cases[] = {
        // A new style keeps only the option set.
        {u"c1.ddlb.sorted=yes", true, u"c1.edit.style c1.ddlb.sorted c1.ddlb.allowedit",
            u"ddlb\nyes\nno"},
        {u"c1.radiobuttons.columns=0", true, u"c1.edit.style c1.edit.limit", u"ddlb\n0"},
        {u"c1.radiobuttons.lefttext=yes", true, u"c1.edit.style c1.radiobuttons.columns",
            u"radiobuttons\n1"},
        {u"c1.edit.case=2", true, u"c1.edit.style c1.edit.case", u"edit\nlower"},
        {u"c1.ddlb.case=1", false, u"c1.edit.style", u"edit"},
        {u"c1.accessiblerole='none'", false, u"c1.accessiblerole", u"0"},
        {u"c1.accessiblerole=4", true, u"c1.accessiblerole", u"4"},
        {u"c1.row_in_detail=1", false, u"c1.id", u"1"},
        {u"c1.inkedit.status=5", true, u"c1.inkedit.status", u"0"},
        {u"c1.inkedit.imemode=5", false, u"c1.edit.style", u"edit"},
        {u"c1.tabsequence=0", true, u"c1.tabsequence", u"0"},
        {u"c1.accelerator='q'", true, u"c1.accelerator", u"q"},
        {u"c1.useinternalleading=yes", true, u"c1.useinternalleading", u"yes"},
        // The check box's code table follows its values.
        {u"c2.checkbox.on='Y'", true, u"c2.values", u"t\tY/t\t0"},
        {u"c2.checkbox.other='?'", true, u"c2.values", u"t\tY/t\t0/t\t?"},
        // Spin and calendar exclude each other.
        {u"c3.editmask.spin=yes", true, u"c3.editmask.ddcalendar c3.editmask.spin", u"no\nyes"},
        {u"c3.editmask.spinincr='many'", false, u"c3.editmask.spinincr", u"0"},
        {u"c3.editmask.spinincr=3", true, u"c3.editmask.spinincr", u"3"},
        {u"c3.editmask.useformat=maybe", false, u"c3.editmask.useformat", u"no"},
        {u"c3.editmask.ddcalendar=yes", true, u"c3.editmask.spin c3.editmask.ddcal_backcolor",
            u"no\n1073741824"},
        {u"c3.ink.color=255", true, u"c3.ink.color c3.ink.antialiased", u"255\nno"},
        {u"c3.key=yes", true, u"c3.key", u"yes"},
        {u"c3.initial='5'", true, u"c3.initial", u"5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modify(r, c.request).empty(), c.applied) << narrow(c.request);
        // The answer is checked after refused requests too, which shows that a refusal leaves the
        // earlier value or style in place.
        EXPECT_EQ(describe(r, c.describe), c.answer) << narrow(c.request);
    }
    ASSERT_NE(r->table->keyColumns, nullptr);
    // The entry c3.key=yes is the only one that sets a key, so the list must hold just column 3,
    // counted from 1.
    EXPECT_EQ(r->table->keyColumns->count, 1);
    EXPECT_EQ(r->table->keyColumns->numbers[0], 3);
}

TEST_F(ColumnControlTest, EveryStyleWritesBackTheSameClause)
{
    const std::u16string clauses[] = {
        column(u"id=1 name=c1 edit.format=\"@@\" edit.focusrectangle=no edit.case=upper "
               u"edit.limit=9 edit.password=yes edit.imemode=2 accelerator=\"k\" "
               u"bitmapname=yes protect=\"1\" edit.name=\"my ~\"style~\"\" tabsequence=10"),
        column(u"id=2 name=c2 ddlb.case=lower ddlb.sorted=yes ddlb.limit=4 "
               u"criteria.required=yes"),
        column(u"id=1 name=c3 checkbox.text=\"on/off\" checkbox.on=\"Y\" checkbox.off=\"N\" "
               u"checkbox.other=\"?\" checkbox.lefttext=yes"),
        column(u"id=2 name=c4 radiobuttons.columns=3 radiobuttons.threed=yes"),
        column(u"id=2 name=c5 ddrf.name=d_pick ddrf.datacolumn=code ddrf.displaycolumn=text "
               u"ddrf.case=lower ddrf.lines=12 ddrf.percentwidth=150 ddrf.allowedit=yes"),
        column(u"id=3 name=c6 editmask.mask=\"mm/dd\" editmask.ddcalendar=yes "
               u"editmask.ddcal_trailingtextcolor=255 editmask.ddcal_alignright=yes "
               u"editmask.spinincr=4 editmask.useformat=yes"),
        column(u"id=2 name=c7 editmask.mask=\"###\" editmask.spin=yes editmask.spinincr=2 "
               u"editmask.spinrange=\"1~~9\""),
        column(u"id=1 name=c8 inkedit.autoselect=no inkedit.case=upper inkedit.autohscroll=yes "
               u"inkedit.editbar=yes inkedit.zoomfactor=3 inkedit.factoid=\"a~\"b\" "
               u"ink.color=5 ink.transparency=300 ink.fittocurve=yes"),
        column(
            u"id=1 name=c9 width.autosize=yes multiline=yes lineremove=yes "
            u"crosstab.repeat=yes html.link=\"p.html\" font.face=\"Arial\" useinternalleading=yes "
            u"background.color=\"255\""),
    };
    std::u16string source;
    for (const std::u16string& clause : clauses)
        source += clause;
    RFReportRecord* r = columns(source, u"rows_per_detail=2");
    ASSERT_NE(r, nullptr) << narrow(error);
    // The first output is the reference, not the clauses above, because the writer adds attributes
    // they leave out, such as row_in_detail=1. A second compile and write must then reproduce it
    // exactly.
    std::u16string once = written(r);
    RFReportRecord* again = columns(once, u"rows_per_detail=2");
    ASSERT_NE(again, nullptr) << narrow(error) << "\n" << narrow(once);
    EXPECT_EQ(written(again), once);
    // A drop-down list's lower case reads back; a calendar colour left at its
    // default and the increment of a mask without spin are not written.
    for (const char16_t* part : {u"ddlb.case=lower ", u"ddrf.case=lower ", u"row_in_detail=1 ",
             u"editmask.ddcal_trailingtextcolor=255 ", u"inkedit.autoselect=no ",
             u"inkedit.Factoid=\"a~\"b\" ", u"inkedit.editbar=yes ", u"useinternalleading=yes "})
        EXPECT_NE(once.find(part), std::u16string::npos) << narrow(part);
    EXPECT_EQ(once.find(u"ddcal_textcolor"), std::u16string::npos);
    // c6 sets an increment of 4 without spin, so it is dropped on writing, whereas c7 has spin and
    // an increment of 2.
    EXPECT_EQ(once.find(u"spinincr=4"), std::u16string::npos);
    // The transparency of 300 reads back as 44, which is 300 - 256. The code table has three pairs
    // because c3 also gives a value for other, and the slash in on/off is doubled in each pair.
    EXPECT_EQ(
        describe(again, u"c8.ink.transparency c3.values"), u"44\non//off\tY/on//off\tN/on//off\t?");
}

}  // namespace

namespace {

// Autosize of columns over inline rows, measured with the platform's fonts
// in a report whose unit is the pixel.
class ColumnGeometryTest : public ColumnControlTest {
protected:
    void SetUp() override
    {
        ColumnControlTest::SetUp();
        // A memory context made from no other context is compatible with the screen, which is
        // enough to measure text without a window.
        dc = CreateCompatibleDC(nullptr);
    }
    void TearDown() override
    {
        // The context belongs to this fixture and is released before the base class takes down its
        // own state.
        DeleteDC(dc);
        ColumnControlTest::TearDown();
    }
    RFGob* gob(RFReportRecord* r, const char16_t* name)
    {
        // An unknown name gives null, but the tests use the result without checking it, so each
        // name they pass has to exist in the report.
        RFNamedObject* named = r->object->FindNamed(name);
        return named ? rfGobOf(r, named->record) : nullptr;
    }
    HDC dc = nullptr;
};

TEST_F(ColumnGeometryTest, AutosizeWidthFollowsAlignmentStyleAndRows)
{
    const char16_t* font = u"font.face=\"Arial\" font.height=\"-12\" ";
    // The rows carry three values each although the table has five columns, because the two
    // computed ones take no data. All three controls use the same font, so only alignment, style
    // and row can make their widths differ.
    RFReportRecord* r = columns(column(u"id=1 name=left " + std::u16string(font)) +
            column(u"id=1 name=right alignment=\"1\" " + std::u16string(font)) +
            column(u"id=2 name=box checkbox.text=\"t\" checkbox.on=\"1\" checkbox.off=\"0\" " +
                std::u16string(font)) +
            u"data(\"Hi\", 1, 2001-03-05, \"A much longer text\", 2, 2001-03-05)\r\n",
        u"units=1");
    ASSERT_NE(r, nullptr) << narrow(error);
    ASSERT_NE(r->table->primary, nullptr);
    // The count and the widths are read only after this call, when both rows are expected in the
    // primary buffer.
    r->object->RestoreHeldRows();
    ASSERT_EQ(r->table->primary->Count(), 2);
    // Rows are counted from 0 here: row 0 holds the short text, row 1 the long one, and row 2 is
    // already past the end.
    int32_t shortText = gob(r, u"left")->AutosizeWidth(r, dc, 0, 0);
    int32_t longText = gob(r, u"left")->AutosizeWidth(r, dc, 1, 0);
    EXPECT_GT(shortText, 0);
    EXPECT_GT(longText, shortText);
    // Past the last row, right-aligned, or a check box: the design width.
    EXPECT_EQ(gob(r, u"left")->AutosizeWidth(r, dc, 2, 0), 40);
    EXPECT_EQ(gob(r, u"right")->AutosizeWidth(r, dc, 1, 0), 40);
    EXPECT_EQ(gob(r, u"box")->AutosizeWidth(r, dc, 1, 0), 40);
    EXPECT_GT(gob(r, u"left")->AutosizeHeight(r, dc, 1), 0);
}

TEST_F(ColumnGeometryTest, AutosizeWidthShowsCodeTableDisplayValues)
{
    // The code table maps "A" to a long display value and a null item to
    // "(none)"; "Z" has no pair.
    RFReportRecord* r = compile(
        u"release 11;\r\nreportflow(units=1)\r\ntable(column=(type=char(20) name=s dbname=\"s\" "
        u"values=\"A much longer display text\tA/(none)\tnull!/\"))\r\n" +
        column(u"id=1 name=plain font.face=\"Arial\" font.height=\"-12\"") +
        column(u"id=1 name=listed edit.codetable=yes font.face=\"Arial\" font.height=\"-12\"") +
        column(u"id=1 name=ddlb ddlb.limit=5 font.face=\"Arial\" font.height=\"-12\"") +
        u"data(\"A\", \"A much longer display text\", \"Z\", \"(none)\", \"x\")\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    r->object->RestoreHeldRows();
    ASSERT_EQ(r->table->primary->Count(), 5);
    // The placeholder x is replaced by null. This call counts rows from 1, so its row 5 is row 4
    // in the width calls below.
    ASSERT_EQ(tblSetItemString(r, 0, 5, 1, nullptr), 0);  // the last row's item is null
    // This control has no code table in use and measures the raw data. It supplies the reference
    // widths: row 1 holds the long display text itself and row 3 holds the text (none).
    RFGob* plain = gob(r, u"plain");
    int32_t shortText = plain->AutosizeWidth(r, dc, 0, 0);
    int32_t longText = plain->AutosizeWidth(r, dc, 1, 0);
    // If both texts had the same width, the comparisons below could not tell a display value from
    // raw data.
    ASSERT_LT(shortText, longText);
    for (const char16_t* name : {u"listed", u"ddlb"}) {
        RFGob* listed = gob(r, name);
        EXPECT_EQ(listed->AutosizeWidth(r, dc, 0, 0), longText) << narrow(name);
        // Z has no pair in the code table, so the data itself is shown and the width equals the
        // plain one.
        EXPECT_EQ(listed->AutosizeWidth(r, dc, 2, 0), plain->AutosizeWidth(r, dc, 2, 0));
        EXPECT_EQ(listed->AutosizeWidth(r, dc, 4, 0), plain->AutosizeWidth(r, dc, 3, 0))
            << "a null item shows the display value of null!";
    }
}

TEST_F(ColumnGeometryTest, SlideLeftEndsAtAColumnPastTheLastRow)
{
    // The column shows on the second row of each detail: for the last row
    // there is none, and the text keeps its designed place.
    RFReportRecord* r =
        columns(u"column(band=detail id=1 name=c row_in_detail=2 x=\"0\" y=\"0\" height=\"20\" "
                u"width=\"300\" font.face=\"Arial\" font.height=\"-12\")\r\n"
                u"text(band=detail name=t text=\"t\" x=\"310\" y=\"0\" height=\"20\" width=\"20\" "
                u"slideleft=yes)\r\n"
                u"data(\"Hi\", 1, 2001-03-05, \"Hello\", 2, 2001-03-05)\r\n",
            u"units=1 rows_per_detail=2");
    ASSERT_NE(r, nullptr) << narrow(error);
    r->object->RestoreHeldRows();
    int32_t shown = gob(r, u"c")->AutosizeWidth(r, dc, 0, 0);
    // The text can only slide if the column shrinks below its design width of 300. Otherwise both
    // positions checked below would be 310.
    ASSERT_LT(shown, 300);
    // The text moves left by what the column gives up, so the gap of 10 stays. With a shown width
    // of 30, for instance, it would land at 310 - 270 = 40.
    EXPECT_EQ(gob(r, u"t")->SlideLeftX(r, dc, 0), 310 - (300 - shown));
    // A detail starting at row 1 would need row 2 for this column, and there are only two rows.
    EXPECT_EQ(gob(r, u"t")->SlideLeftX(r, dc, 1), 310);
}

TEST_F(ColumnControlTest, TableColumnsAnswerByNumberAndByBareName)
{
    RFReportRecord* r = columns(column(u"id=1 name=c1 edit.limit=8"));
    ASSERT_NE(r, nullptr) << narrow(error);
    // "#1" reaches the control; column 2 has none and answers its definition.
    EXPECT_EQ(describe(r, u"#1.edit.limit #1.name #2.coltype #2.x"), u"8\nc1\nnumber\n?");
    EXPECT_EQ(describe(r, u"n.dbname d.coltype"), u"n\ndate");
    // One request can carry several assignments, and these go to two table columns that have no
    // control.
    EXPECT_TRUE(modify(r, u"n.key=yes d.initial='2001-01-01'").empty());
    EXPECT_EQ(describe(r, u"#2.key d.initial"), u"yes\n2001-01-01");
    // Position belongs to a control, so it cannot be set on a bare table column.
    EXPECT_FALSE(modify(r, u"n.x=5").empty());
    // The table has no ninth column, so the request fails instead of answering a question mark as
    // #2.x does.
    EXPECT_EQ(describe(r, u"#9.id"), u"!");
}

TEST_F(ColumnControlTest, DestroyLeavesTheColumnWithoutItsFirstControl)
{
    // Each column has just one control, so destroying c1 must empty the pointer of column 1 and
    // leave that of column 2 alone.
    RFReportRecord* r = columns(column(u"id=1 name=c1") + column(u"id=2 name=c2"));
    ASSERT_NE(r, nullptr) << narrow(error);
    EXPECT_TRUE(modify(r, u"destroy c1").empty());
    EXPECT_EQ(rfTableColumn(r->table, 1)->controls, nullptr);
    EXPECT_NE(rfTableColumn(r->table, 2)->controls, nullptr);
    EXPECT_EQ(written(r).find(u"name=c1"), std::u16string::npos);
    // A bare table column still answers its definition.
    EXPECT_TRUE(modify(r, u"create " + column(u"id=1 name=c3")).empty()) << narrow(error);
    // The new control is tied to the same table column as the destroyed one, so it answers with
    // that column's database name.
    EXPECT_EQ(describe(r, u"c3.dbname c3.id"), u"s\n1");
}

}  // namespace

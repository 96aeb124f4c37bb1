// The eleven property blocks through the report's text entry points: what a
// report without them answers and writes, every keyword read, answered,
// changed and written back, the template paths, and the clauses that fail.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../model_fixture.h"
#include "engine/base/block_records.h"
#include "engine/base/control_record.h"
#include "engine/base/value_cell.h"
#include "engine/model/blocks/list_blocks.h"
#include "engine/model/blocks/web_blocks.h"

namespace {

using model_fixture::kMinimal;
using model_fixture::narrow;

// A source that gives every written keyword of every block.
const char16_t* kFull =
    u"htmltable(border=\"1\" cellPadding=\"2\" cellSpacing=\"3\" generateCSS=\"yes\" "
    u"noWrap=\"no\" width=\"400\"  styleSheet=\"td {color:red}\" )\r\n"
    u"htmlgen(browser=\"Firefox\" clientComputedFields=\"1\" clientEvents=\"1\" "
    u"clientFormatting=\"0\" clientScriptable=\"1\" clientValidation=\"1\" "
    u"commonJSFile=\"common.js\" dateJSFile=\"date.js\" encodeSelfLinkArgs=\"1\" "
    u"firstOnPage=\"1\" generateDDRFFrames=\"0\" generateJavaScript=\"1\" htmlVersion=\"4.0\" "
    u"netscapeLayers=\"0\" numberJSFile=\"number.js\" objectName=\"obj\" pageSize=\"20\" "
    u"pagingMethod=1 resourceBase=\"/res\" selfLink=\"page.html\"  "
    u"selfLinkArgs=\"a='1' | b='2'\" stringJSFile=\"string.js\" tabIndexBase=\"5\" "
    u"userJSFile=\"user.js\" )\r\n"
    u"xhtmlgen(browser=\"IE\" ) "
    u"cssgen(publishPath=\"/srv/css\" resourceBase=\"/css\" sessionSpecific=\"1\" )\r\n"
    u"xmlgen(publishPath=\"/srv/xml\" resourceBase=\"/xml\" inline=\"1\" )\r\n"
    u"xsltgen(publishPath=\"/srv/xslt\" resourceBase=\"/xslt\" )\r\n"
    u"jsgen(publishPath=\"/srv/js\" resourceBase=\"/js\" )\r\n"
    u"export.xml(useTemplate=\"b\" headGroups=\"1\" includewhitespace=\"0\" metadatatype=2 "
    u"savemetadata=1  template=(comment=\"first\" encoding=\"UTF-8\" internalsubset=\"x\" "
    u"name=\"a\" publicid=\"p\" systemid=\"s\" xml=\"<a/>\"options=\"o\" ) "
    u"template=(name=\"b\" xml=\"<b/>\"))\r\n"
    u"import.xml(useTemplate=\"a\"  trace=yes tracefile=\"~\\tmp~\\trace.log\" )\r\n"
    u"export.pdf(method=1 distill.customPostScript=\"1\" xslfop.print=\"1\" )\r\n"
    u"export.xhtml(useTemplate=\"t2\"  template=(comment=\"c\" name=\"t1\" xhtml=\"<p/>\") "
    u"template=(name=\"t2\" xhtml=\"<q/>\"))\r\n";

// Ties each test to one report path: compile a source, then reach its blocks through the text
// calls only. The helpers add the "reportflow." prefix, so a test table can hold short paths such
// as "jsgen.publishpath". A few tests also read the records behind the report, to see cells that
// the text calls don't answer.
class PropertyBlocksTest : public model_fixture::ReportTest {
protected:
    // Compiles the base source followed by kFull, so every block starts from known, non-default
    // values. A failed compile is only recorded here, because a fatal assertion can't be used in a
    // function that returns a value; each caller has to assert on null before it uses the record.
    RFReportRecord* full()
    {
        RFReportRecord* r = compile(std::u16string(kMinimal) + kFull);
        EXPECT_NE(r, nullptr) << narrow(error);
        return r;
    }
    static std::u16string syntax(RFReportRecord* r) { return describe(r, u"reportflow.syntax"); }
    // Answers one property: ask(r, u"export.pdf.method") describes "reportflow.export.pdf.method".
    // The tests below expect "!" for an item that can't be answered, which differs from "?" and
    // from the empty text of some unset values.
    static std::u16string ask(RFReportRecord* r, const std::u16string& path)
    {
        return describe(r, u"reportflow." + path);
    }
    // Sends one "path=value" request. An empty result means the change was taken; any other text
    // is the failure, so callers compare with the empty string rather than with a particular
    // message.
    static std::u16string change(RFReportRecord* r, const std::u16string& request)
    {
        return modify(r, u"reportflow." + request);
    }
    // Where a clause word starts (not inside a longer word such as
    // "xhtmlgen(" for "htmlgen(").
    static size_t findClause(
        const std::u16string& text, const std::u16string& word, size_t from = 0)
    {
        // Steps one character past each rejected hit and goes on. For "htmlgen(" the hit inside
        // "xhtmlgen(" has the letter x before it and is skipped. A hit at position 0 counts as a
        // start, and that check must come first because text[at - 1] doesn't exist there.
        for (size_t at = text.find(word, from); at != std::u16string::npos;
             at = text.find(word, at + 1))
            if (at == 0 || !isalpha(static_cast<int>(text[at - 1])))
                return at;
        return std::u16string::npos;
    }
    // The written text from `from` to the end of its line (or to ") " for
    // the xhtmlgen clause, which ends the line open).
    static std::string clause(RFReportRecord* r, const std::u16string& from)
    {
        // Asks for the whole written source on each call, so the clause shows the state after any
        // Modify made before it.
        std::u16string text = syntax(r);
        size_t at = findClause(text, from);
        // The marker makes a missing clause show up as a readable mismatch; passing npos on to
        // substr would throw instead.
        if (at == std::u16string::npos)
            return "<none>";
        // The two characters added to the length keep the "\r\n" in the result, so the expected
        // texts also check the line end. Without a line end the rest of the text is taken.
        size_t end = text.find(u"\r\n", at);
        return narrow(text.substr(at, end == std::u16string::npos ? end : end - at + 2));
    }
};

// Uses the base source alone, so each answer and each written clause comes from the block's
// defaults and not from something that was read.
TEST_F(PropertyBlocksTest, AReportWithoutBlocksAnswersAndWritesTheirDefaults)
{
    RFReportRecord* r = compile(kMinimal);
    ASSERT_NE(r, nullptr) << narrow(error);
    // Unset values don't all answer alike: jsgen.publishpath and htmlgen.selflink give "?",
    // import.xml.tracefile gives an empty text, and the enumerated items give the name of their
    // default, such as "Distill!".
    const struct {
        const char16_t* path;
        const char16_t* answer;
    } cases[] = {
        {u"export.pdf.method", u"Distill!"},
        {u"export.xhtml.templatecount", u"0"},
        {u"export.xml.metadatatype", u"XMLNone!"},
        {u"export.xml.savemetadata", u"MetaDataInternal!"},
        {u"import.xml.trace", u"no"},
        {u"import.xml.tracefile", u""},
        {u"jsgen.publishpath", u"?"},
        {u"htmlgen.pagingmethod", u"PostBack!"},
        {u"htmlgen.displayonly", u"no"},
        {u"htmlgen.selflink", u"?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(narrow(ask(r, c.path)), narrow(c.answer)) << narrow(c.path);

    // The listed keywords are named under each block's prefix; run-time
    // switches other than fourglweb are not.
    std::u16string names = u"\t" + describe(r, u"reportflow.attributes") + u"\t";
    // The names are separated by tabs, and a tab was added at both ends of the list. Searching for
    // the name between two tabs therefore matches whole names only, the first and last included:
    // "xmlgen.inline" can't be satisfied by a longer name that begins with it.
    for (const char16_t* listed : {u"htmlgen.fourglweb", u"export.pdf.distill.custompostscript",
             u"import.xml.tracefile", u"xmlgen.inline", u"htmltable.stylesheet"})
        EXPECT_NE(names.find(u"\t" + std::u16string(listed) + u"\t"), std::u16string::npos)
            << narrow(listed);
    // Searched without tabs on purpose, so the name may not occur even as a part of another one.
    EXPECT_EQ(names.find(u"htmlgen.displayonly"), std::u16string::npos);

    // Numeric choices are written even at their default of 0, while unset text keywords are left
    // out. That is why an untouched htmlgen block still gives "pagingMethod=0", but import.xml
    // gives empty parentheses.
    EXPECT_EQ(clause(r, u"htmlgen("), "htmlgen(pagingMethod=0 )\r\n");
    EXPECT_EQ(clause(r, u"export.pdf("), "export.pdf(method=0 )\r\n");
    EXPECT_EQ(clause(r, u"export.xhtml("), "export.xhtml()\r\n");
    EXPECT_EQ(clause(r, u"export.xml("), "export.xml(metadatatype=0 savemetadata=0 )\r\n");
    EXPECT_EQ(clause(r, u"import.xml("), "import.xml()\r\n");
    // The xhtmlgen clause leaves the line open for the next clause.
    EXPECT_EQ(clause(r, u"xhtmlgen("), "xhtmlgen() cssgen()\r\n");
}

// Checks position and number together: each clause has to start behind the one before it and may
// occur only once in the whole text.
TEST_F(PropertyBlocksTest, BlocksAreWrittenInTheirFixedOrder)
{
    RFReportRecord* r = full();
    ASSERT_NE(r, nullptr);
    std::u16string text = syntax(r);
    const char16_t* order[] = {u"htmltable(", u"htmlgen(", u"xhtmlgen(", u"cssgen(", u"xmlgen(",
        u"xsltgen(", u"jsgen(", u"export.xml(", u"import.xml(", u"export.pdf(", u"export.xhtml("};
    // The comparison below is strict, so even htmltable, the first clause, has to have some text
    // in front of it.
    size_t last = 0;
    for (const char16_t* word : order) {
        size_t at = findClause(text, word);
        // This has to be fatal and come before the order check: npos is the largest size_t, so a
        // missing clause would pass as standing behind the last one.
        ASSERT_NE(at, std::u16string::npos) << narrow(word);
        EXPECT_GT(at, last) << narrow(word);
        // Starts one past the hit, so the clause just found isn't counted as its own duplicate.
        EXPECT_EQ(findClause(text, word, at + 1), std::u16string::npos) << narrow(word);
        last = at;
    }
}

// Makes two separate checks. Writing, compiling and writing again must give the same text, which
// shows that the reader takes all the writer produces. Each clause must also equal its piece of
// kFull character by character, which catches a value that is lost or altered on the first read
// and would then stay stable.
TEST_F(PropertyBlocksTest, EveryKeywordWritesBackTheSame)
{
    RFReportRecord* r = full();
    ASSERT_NE(r, nullptr);
    std::u16string first = syntax(r);
    // The written source reads back and writes the same text again.
    RFReportRecord* again = compile(first);
    // The message carries the written text as well as the error, since the source that failed here
    // was produced by the writer and stands nowhere in the test.
    ASSERT_NE(again, nullptr) << narrow(error) << "\n" << narrow(first);
    EXPECT_EQ(narrow(syntax(again)), narrow(first));
    // The blocks as the source gave them (the source is in the written form).
    std::u16string source(kFull);
    // The clauses are compared with their spacing, so the uneven blanks in kFull matter: two
    // before styleSheet, and none between xml="<a/>" and options. Tidying kFull would break this
    // loop. xhtmlgen is left out because its line also holds the cssgen clause.
    for (const char16_t* from : {u"htmltable(", u"htmlgen(", u"cssgen(", u"xmlgen(", u"xsltgen(",
             u"jsgen(", u"export.xml(", u"import.xml(", u"export.pdf(", u"export.xhtml("}) {
        // A plain find is enough here only because kFull has its htmlgen clause ahead of xhtmlgen;
        // with the two swapped, "htmlgen(" would be found inside the longer word.
        size_t at = source.find(from);
        std::u16string expected = source.substr(at, source.find(u"\r\n", at) - at + 2);
        EXPECT_EQ(clause(r, from), narrow(expected));
    }
    // The xhtmlgen clause ends in a blank instead of a line break, so the text up to the line end
    // takes in the whole cssgen clause too.
    EXPECT_EQ(clause(r, u"xhtmlgen("),
        "xhtmlgen(browser=\"IE\" ) cssgen(publishPath=\"/srv/css\" "
        "resourceBase=\"/css\" sessionSpecific=\"1\" )\r\n");
}

// Reads the values of kFull back one by one. Paths are written in lower case although the source
// mixes cases, as in cellPadding, so keywords are matched without regard to case.
TEST_F(PropertyBlocksTest, EveryKeywordAnswersDescribe)
{
    RFReportRecord* r = full();
    ASSERT_NE(r, nullptr);
    // Numbers in the source come back as names: pagingMethod=1 answers "Callback!", metadatatype=2
    // "XMLDTD!", savemetadata=1 "MetaDataExternal!" and method=1 "XSLFOP!". Templates count from
    // 1, and index 0 answers like the first one. With two templates, index 3 answers "!", as does
    // an unknown keyword, but a keyword the template merely lacks answers an empty text. The tilde
    // in "~\tmp" is an escape and is gone from the answer.
    const struct {
        const char16_t* path;
        const char16_t* answer;
    } cases[] = {
        {u"htmltable.border", u"1"},
        {u"htmltable.cellpadding", u"2"},
        {u"htmltable.cellspacing", u"3"},
        {u"htmltable.generatecss", u"yes"},
        {u"htmltable.nowrap", u"no"},
        {u"htmltable.width", u"400"},
        {u"htmlgen.browser", u"Firefox"},
        {u"htmlgen.clientcomputedfields", u"1"},
        {u"htmlgen.pagesize", u"20"},
        {u"htmlgen.pagingmethod", u"Callback!"},
        {u"htmlgen.selflink", u"page.html"},
        {u"htmlgen.selflinkargs", u"a='1' | b='2'"},
        {u"htmlgen.tabindexbase", u"5"},
        {u"htmlgen.userjsfile", u"user.js"},
        {u"htmlgen.fourglweb", u"no"},
        {u"htmlgen.masterobjectname", u""},
        {u"xhtmlgen.browser", u"IE"},
        {u"cssgen.publishpath", u"/srv/css"},
        {u"cssgen.resourcebase", u"/css"},
        {u"cssgen.sessionspecific", u"1"},
        {u"xmlgen.inline", u"1"},
        {u"xsltgen.resourcebase", u"/xslt"},
        {u"jsgen.publishpath", u"/srv/js"},
        {u"export.xml.usetemplate", u"b"},
        {u"export.xml.headgroups", u"1"},
        {u"export.xml.includewhitespace", u"0"},
        {u"export.xml.metadatatype", u"XMLDTD!"},
        {u"export.xml.savemetadata", u"MetaDataExternal!"},
        {u"export.xml.templatecount", u"2"},
        {u"export.xml.template[2].name", u"b"},
        {u"export.xml.template[0].encoding", u"UTF-8"},
        {u"export.xml.template[1].options", u"o"},
        {u"export.xml.template[1].internalsubset", u"x"},
        {u"export.xml.template[2].comment", u""},
        {u"export.xml.template[3].name", u"!"},
        {u"export.xml.template[1].bogus", u"!"},
        {u"import.xml.trace", u"yes"},
        {u"import.xml.tracefile", u"\\tmp\\trace.log"},
        {u"import.xml.usetemplate", u"a"},
        {u"export.pdf.method", u"XSLFOP!"},
        {u"export.pdf.distill.custompostscript", u"1"},
        {u"export.pdf.xslfop.print", u"1"},
        {u"export.xhtml.usetemplate", u"t2"},
        {u"export.xhtml.templatecount", u"2"},
        {u"export.xhtml.template[2].xhtml", u"<q/>"},
        {u"export.xhtml.template[1].comment", u"c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(narrow(ask(r, c.path)), narrow(c.answer)) << narrow(c.path);
}

// All rows run against the same report, so each one starts from what the rows before it left
// behind. Keep the order when adding rows, above all where a path occurs twice, such as
// pagingmethod or usetemplate.
TEST_F(PropertyBlocksTest, ModifyChangesWhatDescribeAnswers)
{
    RFReportRecord* r = full();
    ASSERT_NE(r, nullptr);
    // Enumerated values can be given by name in any case or by number: "callback!" answers
    // "Callback!" and 2 answers "XMLClientSide!". No template is called zz, yet that request is
    // taken because a tab and an expression follow the name. Such a value is answered in quotes,
    // with a tilde before each inner quote.
    const struct {
        const char16_t* request;
        const char16_t* path;
        const char16_t* answer;
    } cases[] = {
        {u"htmltable.border=7", u"htmltable.border", u"7"},
        {u"htmltable.nowrap=yes", u"htmltable.nowrap", u"yes"},
        {u"cssgen.publishpath='/out'", u"cssgen.publishpath", u"/out"},
        {u"xmlgen.inline=no", u"xmlgen.inline", u"no"},
        {u"xhtmlgen.browser='Opera'", u"xhtmlgen.browser", u"Opera"},
        {u"jsgen.resourcebase='/j'", u"jsgen.resourcebase", u"/j"},
        {u"xsltgen.publishpath='/x'", u"xsltgen.publishpath", u"/x"},
        {u"htmlgen.browser='Safari'", u"htmlgen.browser", u"Safari"},
        {u"htmlgen.pagingmethod=callback!", u"htmlgen.pagingmethod", u"Callback!"},
        {u"htmlgen.pagingmethod=2", u"htmlgen.pagingmethod", u"XMLClientSide!"},
        {u"htmlgen.displayonly=yes", u"htmlgen.displayonly", u"yes"},
        {u"htmlgen.masterobjectname='m1'", u"htmlgen.masterobjectname", u"m1"},
        {u"htmlgen.selflink='other.html'", u"htmlgen.selflink", u"other.html"},
        {u"export.xml.metadatatype=XMLSchema!", u"export.xml.metadatatype", u"XMLSchema!"},
        {u"export.xml.savemetadata=metadatainternal!", u"export.xml.savemetadata",
            u"MetaDataInternal!"},
        {u"export.xml.headgroups=3", u"export.xml.headgroups", u"3"},
        {u"export.xml.usetemplate='a'", u"export.xml.usetemplate", u"a"},
        {u"export.xml.usetemplate='zz\t\"x\"'", u"export.xml.usetemplate", u"\"zz\t~\"x~\"\""},
        {u"import.xml.trace=no", u"import.xml.trace", u"no"},
        {u"import.xml.tracefile='t.log'", u"import.xml.tracefile", u"t.log"},
        {u"export.pdf.method=xslfop!", u"export.pdf.method", u"XSLFOP!"},
        {u"export.pdf.method=0", u"export.pdf.method", u"Distill!"},
        {u"export.pdf.xslfop.print=0", u"export.pdf.xslfop.print", u"0"},
        {u"export.xhtml.usetemplate='t1'", u"export.xhtml.usetemplate", u"t1"},
    };
    for (const auto& c : cases) {
        // The empty result is checked apart from the answer, because a row may ask for the value
        // that is already there. pagingmethod=callback! is such a row: the source had set 1
        // already, so only the result shows that the request was accepted.
        EXPECT_EQ(narrow(change(r, c.request)), "") << narrow(c.request);
        EXPECT_EQ(narrow(ask(r, c.path)), narrow(c.answer)) << narrow(c.request);
    }
    // What Modify set is written and reads back; run-time switches are not
    // written.
    std::u16string text = syntax(r);
    // displayonly and the master object name "m1" were set by the rows above, so their absence
    // shows that they were skipped and not just unset. No other value in this report may contain
    // "m1", or the second check would fail.
    EXPECT_EQ(text.find(u"displayonly"), std::u16string::npos);
    EXPECT_EQ(text.find(u"m1"), std::u16string::npos);
    // Compiles the changed text and writes it once more, so values set through Modify, such as the
    // usetemplate with a tab and quotes, have to survive quoting and reading.
    RFReportRecord* again = compile(text);
    ASSERT_NE(again, nullptr) << narrow(error);
    EXPECT_EQ(narrow(syntax(again)), narrow(text));
}

// A refusal has two halves: the request must answer a message, and the old value must still be
// there afterwards. As no row changes anything, the rows don't depend on their order.
TEST_F(PropertyBlocksTest, ModifyRefusesWhatCannotBeStored)
{
    RFReportRecord* r = full();
    ASSERT_NE(r, nullptr);
    // The numbers tried lie just past the accepted ones: 2 is a valid pagingmethod and 3 is not, 1
    // is a valid pdf method and 2 is not. templatecount can be asked but not set. Where a path has
    // no plain answer to compare, a neighbour stands in: border for stylesheet, templatecount for
    // template.
    const struct {
        const char16_t* request;
        const char16_t* path;
        const char16_t* unchanged;
    } cases[] = {
        {u"export.xml.metadatatype=3", u"export.xml.metadatatype", u"XMLDTD!"},
        {u"export.xml.metadatatype=xmlother!", u"export.xml.metadatatype", u"XMLDTD!"},
        {u"export.xml.savemetadata=2", u"export.xml.savemetadata", u"MetaDataExternal!"},
        {u"export.xml.templatecount=1", u"export.xml.templatecount", u"2"},
        {u"export.xml.template=1", u"export.xml.templatecount", u"2"},
        {u"export.pdf.method=2", u"export.pdf.method", u"XSLFOP!"},
        {u"export.xhtml.template=1", u"export.xhtml.templatecount", u"2"},
        {u"htmlgen.pagingmethod=3", u"htmlgen.pagingmethod", u"Callback!"},
        {u"htmlgen.displayonly=maybe", u"htmlgen.displayonly", u"no"},
        {u"htmltable.stylesheet='x'", u"htmltable.border", u"1"},
        // A plain name that no template has changes nothing and fails.
        {u"export.xml.usetemplate='zz'", u"export.xml.usetemplate", u"b"},
        {u"export.xml.usetemplate='B'", u"export.xml.usetemplate", u"b"},
        {u"export.xhtml.usetemplate='t3'", u"export.xhtml.usetemplate", u"t2"},
        {u"import.xml.usetemplate='zz'", u"import.xml.usetemplate", u"a"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(narrow(change(r, c.request)), "") << narrow(c.request);
        EXPECT_EQ(narrow(ask(r, c.path)), narrow(c.unchanged)) << narrow(c.request);
    }
}

// Looks into the htmlgen block's run-time area directly, because some of these cells can't be seen
// through Describe or in the written source.
TEST_F(PropertyBlocksTest, RunTimeSwitchesOfHtmlGen)
{
    RFReportRecord* r = compile(kMinimal);
    ASSERT_NE(r, nullptr);
    // The area is there although the source has no htmlgen clause, so Modify can store a switch in
    // a report that never mentioned the block.
    RFGenRuntimeArea* area = r->htmlGen->runtimeArea;
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(change(r, u"htmlgen.displayonly=yes"), u"");
    EXPECT_EQ(area->words[8], 1);
    // Stored inverted, and never answered.
    EXPECT_EQ(change(r, u"htmlgen.rendergobsinzeroheightband=no"), u"");
    EXPECT_EQ(area->words[12], 1);
    EXPECT_EQ(narrow(ask(r, u"htmlgen.rendergobsinzeroheightband")), "!");
    // Cleared by hand so that the -1 expected after the pagesize change can only come from that
    // change.
    area->words[1] = 0;
    EXPECT_EQ(change(r, u"htmlgen.pagesize=10"), u"");
    EXPECT_EQ(area->words[1], -1);
    // Two argument pairs, kept with their text.
    EXPECT_EQ(change(r, u"htmlgen.selflinkargs='a=\"1\" | b=\"2\"'"), u"");
    // Setting the arguments alone creates the self-link record; no selfLink text was given before.
    ASSERT_NE(r->htmlGen->selfLink, nullptr);
    EXPECT_EQ(r->htmlGen->selfLink->argumentCount, 2);
    // The bar separates the arguments, so a="1" | b="2" counts as 2. The text itself is written
    // back unchanged, with a tilde before each inner quote. displayonly was set above but doesn't
    // show up in the clause.
    EXPECT_EQ(clause(r, u"htmlgen("),
        "htmlgen(pageSize=\"10\" pagingMethod=0  selfLinkArgs=\"a=~\"1~\" | b=~\"2~\"\" )\r\n");
    EXPECT_NE(change(r, u"htmlgen.selflinkargs='a=='"), u"");
}

// Builds both reports from the same source, so any difference between them afterwards comes from
// the changes made through the crosstab.
TEST_F(PropertyBlocksTest, ACrosstabChangesTheHtmlGenOfBothReports)
{
    const std::u16string source = u"release 11;\r\nreportflow(processing=4)\r\n"
                                  u"table(column=(type=char(10) name=a dbname=\"a\"))\r\n";
    RFReportRecord* crosstab = compile(source);
    RFReportRecord* definition = compile(source);
    ASSERT_NE(crosstab, nullptr) << narrow(error);
    ASSERT_NE(definition, nullptr);
    // A Modify of the crosstab works on the definition behind it and
    // reaches the crosstab's own block too.
    crosstab->crosstabSource = definition;
    // Five changes go in through the crosstab. browser, displayonly and masterobjectname have to
    // arrive in both blocks; the inverted switch and htmlversion only in the definition's.
    EXPECT_EQ(change(crosstab, u"htmlgen.browser='Lynx'"), u"");
    EXPECT_EQ(change(crosstab, u"htmlgen.displayonly=yes"), u"");
    EXPECT_EQ(change(crosstab, u"htmlgen.rendergobsinzeroheightband=no"), u"");
    EXPECT_EQ(change(crosstab, u"htmlgen.masterobjectname='m'"), u"");
    EXPECT_EQ(change(crosstab, u"htmlgen.htmlversion='5'"), u"");
    // The link is needed only while the changes are made; the checks below read the two records
    // separately.
    crosstab->crosstabSource = nullptr;
    for (RFReportRecord* r : {crosstab, definition}) {
        // Fatal, because the next line reads through this pointer.
        ASSERT_NE(r->htmlGen->browser, nullptr);
        EXPECT_EQ(narrow(r->htmlGen->browser->source), "Lynx");
        EXPECT_EQ(r->htmlGen->runtimeArea->words[8], 1);
        EXPECT_EQ(narrow(r->htmlGen->runtimeArea->masterObjectName), "m");
    }
    // Only the definition takes the inverted switch and the other cells.
    EXPECT_EQ(definition->htmlGen->runtimeArea->words[12], 1);
    EXPECT_EQ(crosstab->htmlGen->runtimeArea->words[12], 0);
    EXPECT_NE(definition->htmlGen->htmlVersion, nullptr);
    EXPECT_EQ(crosstab->htmlGen->htmlVersion, nullptr);
}

// Each clause is compiled in a source of its own, so one failure can't hide that another clause
// was accepted.
TEST_F(PropertyBlocksTest, ClausesThatFail)
{
    // Several of these are valid elsewhere. displayonly can be set by Modify but not given in the
    // source, "paging" is dropped by xmlgen but refused by cssgen, templatecount can only be
    // asked, and "xml" belongs to the templates of export.xml but not to those of export.xhtml.
    // The others break the form: a missing "=", an unclosed parenthesis or a value without quotes.
    const char16_t* sources[] = {
        u"htmlgen(displayonly=yes)",
        u"htmlgen(fourglweb=yes)",
        u"htmlgen(pagingMethod=\"x\")",
        u"htmlgen(selfLinkArgs=\"a==\")",
        u"htmltable(bogus=\"1\")",
        u"htmltable(border \"1\")",
        u"cssgen(paging=2)",
        u"export.xml(templatecount=1)",
        u"export.xml(template=(name=\"a\" bogus=\"b\"))",
        u"export.xml(template=(name=\"a\")",
        u"export.xml(template=name)",
        u"export.xml(template=(name=a))",
        u"export.xhtml(template=(name=\"a\" xml=\"b\"))",
        u"export.xhtml(templatecount=1)",
        u"export.pdf(method=1 bogus=1)",
        u"import.xml(trace=maybe)",
        u"import.xml(tracefile=x)",
    };
    for (const char16_t* s : sources)
        EXPECT_EQ(compile(std::u16string(kMinimal) + s + u"\r\n"), nullptr) << narrow(s);
}

TEST_F(PropertyBlocksTest, LaterClausesAndAcceptedOddities)
{
    // A second clause of a record block replaces every value of the first;
    // "xmlgen(" reads "paging" and drops it.
    RFReportRecord* r = compile(std::u16string(kMinimal) +
        u"jsgen(publishPath=\"/a\" resourceBase=\"/b\")\r\njsgen(resourceBase=\"/c\")\r\n"
        u"xmlgen(paging=2 inline=\"1\")\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    // The first jsgen clause had given "/a". The second names only resourceBase, and publishPath
    // falls back to the unset answer instead of keeping the earlier value.
    EXPECT_EQ(narrow(ask(r, u"jsgen.publishpath")), "?");
    EXPECT_EQ(narrow(ask(r, u"jsgen.resourcebase")), "/c");
    EXPECT_EQ(clause(r, u"xmlgen("), "xmlgen(inline=\"1\" )\r\n");
    // A metadata type without a number stays 0 and the word is read as the
    // next keyword.
    r = compile(std::u16string(kMinimal) + u"export.xml(metadatatype=savemetadata=1)\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    // MetaDataExternal! stands for 1 and the default is MetaDataInternal!, so this answer proves
    // that the word after "metadatatype=" was read as a keyword of its own.
    EXPECT_EQ(narrow(ask(r, u"export.xml.savemetadata")), "MetaDataExternal!");
}

// Compares two reports that differ in the import clause: with it, the import list can look up the
// export templates by name; without it, the same name is refused.
TEST_F(PropertyBlocksTest, ImportSeesTheExportTemplates)
{
    RFReportRecord* r = compile(std::u16string(kMinimal) +
        u"export.xml(template=(name=\"a\" xml=\"<a/>\"))\r\nimport.xml(useTemplate=\"a\")\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    CRF_ImportDataXMLTemplateList* import = rfImportList(r);
    ASSERT_NE(import->FirstTemplate(), nullptr);
    // FindByName takes a string object. The test holds the reference that shStringCreate gives it
    // and releases it as soon as the lookup is done.
    IShString* name = nullptr;
    shStringCreate(u"a", &name);
    CRF_ImportDataXMLTemplate* found = import->FirstTemplate()->FindByName(name);
    name->Release();
    ASSERT_NE(found, nullptr);
    const WCHAR* xml = nullptr;
    // The xml text was given only in the export.xml clause, so reading it here shows that the
    // import template is a view of the export one.
    found->get_XML()->GetText(&xml);
    EXPECT_EQ(narrow(xml), "<a/>");
    EXPECT_EQ(change(r, u"import.xml.usetemplate='a'"), u"");

    // Without an "import.xml(" clause the import list made for the report
    // sees no templates.
    r = compile(std::u16string(kMinimal) + u"export.xml(template=(name=\"a\"))\r\n");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(rfImportList(r)->FirstTemplate(), nullptr);
    // The same request succeeded on the first report. Here the import list has no templates, so no
    // name can match.
    EXPECT_NE(change(r, u"import.xml.usetemplate='a'"), u"");
}

int fakeHtmlTable(RFParseContext* ctx, RFReportRecord*)
{
    RFObject::DescribeText(ctx, u"<table></table>");
    return 1;
}

TEST_F(PropertyBlocksTest, StyleSheetAnswersTheGeneratedTable)
{
    RFReportRecord* r = full();
    ASSERT_NE(r, nullptr);
    // Without the HTML table generator the item fails; the stored text is
    // never the answer.
    const RFBlockTextAnswer installed = rfHtmlTableGenerator();
    // The generator is set for the whole program and not for one report, so it is saved first and
    // put back at the end; otherwise later tests would run with the fake. The checks in between
    // are non-fatal, so a mismatch can't skip the restore.
    rfSetHtmlTableGenerator(nullptr);
    EXPECT_EQ(narrow(ask(r, u"htmltable.stylesheet")), "!");
    rfSetHtmlTableGenerator(fakeHtmlTable);
    EXPECT_EQ(narrow(ask(r, u"htmltable.stylesheet")), "<table></table>");
    rfSetHtmlTableGenerator(installed);
}

}  // namespace

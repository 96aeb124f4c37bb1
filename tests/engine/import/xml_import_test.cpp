// XML import through the XML service library: the default and the template
// modes with their traces, the messages of failures, documents that must not
// reach outside themselves, and documents written by xmllint --format.

#include <cstdio>
#include <string>

#include "peers/xmlparser/xml_dom.h"
#include "peers/xmlparser/xml_service.h"
#include "platform/ui/dialog.h"
#include "runtime/loaders/xml_parser_lib.h"
#include "tests/engine/import/import_fixture.h"
#include "tests/support/run_program.h"

namespace {

using import_fixture::BoxAnswer;
using import_fixture::kFourColumns;
using Rows = std::vector<std::string>;

// Runs documents through rfImportFile and checks rows, result codes, message boxes and the trace
// file. Without a template each child of the root is a row and its values fill the columns in
// order; with one, the template's names decide the column. The failure tests turn message boxes on
// and catch them with a BoxAnswer. They count on the library directory that the fixture sets
// before each test, which one test replaces to make the library unavailable. One test leaves the
// importer aside and calls the service library's own interfaces.
class XmlImport : public import_fixture::ImportTest {
protected:
    // The four columns with an import template "t" and a trace file.
    RFReportRecord* withTemplate(const std::u16string& templateXml, const std::u16string& trace)
    {
        // The template is stored in the export section and the import section refers to it by
        // name, so both are needed. Quotes inside the template must arrive written as ~" because
        // it sits in a quoted value.
        std::u16string source = kFourColumns;
        source += u"export.xml(template=(name=\"t\" xml=\"" + templateXml + u"\"))\r\n";
        source += u"import.xml(useTemplate=\"t\" trace=yes tracefile=\"" + trace + u"\")\r\n";
        RFReportRecord* r = compile(source.c_str());
        // Boxes are allowed here; a failed compile is passed on as null for the test to check.
        if (r)
            r->stateB &= ~RF_B_NO_MESSAGE_BOXES;
        return r;
    }
};

TEST_F(XmlImport, DefaultModeReadsTheChildrenOfTheRoot)
{
    RFReportRecord* r = compile(kFourColumns);
    const char16_t* xml = u"<?xml version=\"1.0\"?>\n<rows>\n"
                          u" <row><name>a</name><amount>1.5</amount><day>12/31/2004</day>"
                          u"<n>3</n><extra>9</extra></row>\n"
                          u" <row><name>b &amp; <![CDATA[<c>]]></name><x><amount>2</amount></x>"
                          u"</row>\n <row/>\n</rows>\n";
    EXPECT_EQ(importText(r, xml, RF_IMPORT_XML), 3);
    // The fifth value of row 1 has no column left and is dropped. In row 2 the amount is found
    // although it sits inside another element, and entity text and CDATA join into one value. The
    // empty third row still counts as a row of nulls.
    EXPECT_EQ(rows(r), (Rows{"a|1.5|12/31/2004|3", "b & <c>|2|-|-", "-|-|-|-"}));

    r = compile(kFourColumns);
    // Lines are rows and columns are values here: starting at row 2 and value 2 puts the amount 2
    // into report column 1.
    EXPECT_EQ(importText(r, xml, RF_IMPORT_XML, 2, 0, 2, 0, 1), 2);
    EXPECT_EQ(rows(r), (Rows{"2|-|-|-", "-|-|-|-"}));
}

TEST_F(XmlImport, TemplateModeMapsNamesAndTracesThem)
{
    ScratchDirectory dir;
    // Each node tests one outcome: a reserved attribute, an attribute mapped to column 4, a name
    // with blanks around it that still matches, a name that is no column, and a second reference
    // to a column already taken.
    const std::u16string templateXml =
        u"<employees><employee __vxband=~\"detail~\" id=~\"n~\"><name>name</name>"
        u"<pay><amount> amount </amount></pay><title>notacolumn</title><again>name</again>"
        u"</employee></employees>";
    RFReportRecord* r = withTemplate(templateXml, dir.wide("trace.log"));
    ASSERT_NE(r, nullptr);
    const char16_t* xml = u"<employees>\n"
                          u" <employee id=\"7\"><name>Ann</name><pay><amount>10.5</amount></pay>"
                          u"<title>x</title></employee>\n"
                          u" <employee id=\"8\"><pay><amount>3</amount></pay><name>Bob</name>"
                          u"</employee>\n</employees>";
    EXPECT_EQ(importText(r, xml, RF_IMPORT_XML), 2);
    // The second employee has pay before name and still fills the same columns, so values go by
    // name and not by position. No node refers to the day column, so it stays null.
    EXPECT_EQ(rows(r), (Rows{"Ann|10.5|-|7", "Bob|3|-|8"}));
    // The whole file is compared, so an extra line fails too. Entries follow the order of the
    // template with attributes ahead of child elements; employees and pay, which hold no name of
    // their own, get no line. Unusable nodes are noted and skipped without failing the import.
    EXPECT_EQ(dir.read("trace.log"),
        "CREATING SAX PARSER.\n"
        "USING XML IMPORT TEMPLATE: t\n"
        "XML NAMES MAPPING TO REPORTFLOW IMPORT COLUMNS: \n"
        "ATTRIBUTE: employee NAME: '__vxband'\n"
        ">>> RESERVED TEMPLATE NAME - ITEM WILL BE IGNORED\n"
        "ATTRIBUTE: employee NAME: 'id'\n"
        "REPORTFLOW COLUMN: 4, NAME: 'n'\n"
        "ELEMENT: name\n"
        "REPORTFLOW COLUMN: 1, NAME: 'name'\n"
        "ELEMENT: amount\n"
        "REPORTFLOW COLUMN: 2, NAME: 'amount'\n"
        "ELEMENT: title\n"
        ">>> NOT A REPORTFLOW COLUMN: 'notacolumn' - ITEM WILL BE IGNORED\n"
        "ELEMENT: again\n"
        ">>> DUPLICATE REPORTFLOW COLUMN REFERENCE: 1, NAME: 'name' - ITEM WILL BE IGNORED\n");
}

TEST_F(XmlImport, FailuresAnswerTheirCodeAndMessage)
{
    ScratchDirectory dir;
    const std::u16string good = u"<d><r><name>name</name></r></d>";
    struct Case {
        const char* what;
        std::u16string templateXml;  // empty: no template
        std::u16string useTemplate;
        const char16_t* document;
        int32_t result;
        std::u16string caption;
        std::u16string text;  // the start of the message
    } cases[] = {
        {"a document that is not well-formed", {}, {}, u"<d>\n<r></x></d>", RF_IMPORT_XML_SERVICE,
            u"XML Parsing Error",
            u"Error parsing XML document:\n\nOpening and ending tag mismatch: r line 2 and x\n"
            u"XML text, Line: 2, Position: 8."},
        {"a template that does not exist", good, u"missing", u"<d/>", RF_IMPORT_XML_TEMPLATE,
            u"XML Import Error", u"Error getting XML import template or template does not exist."},
        {"a template that names no column", u"<d><r><x>y</x></r></d>", u"t", u"<d/>",
            RF_IMPORT_XML_TEMPLATE, u"XML Import Error",
            u"No matching Reportflow column reference within XML template."},
        {"a template that is not well-formed", u"<d><r>", u"t", u"<d/>", RF_IMPORT_XML_TEMPLATE,
            u"XML Parsing Error", u"Error parsing XML import template:"},
    };
    for (const Case& c : cases) {
        std::u16string source = kFourColumns;
        if (!c.templateXml.empty())
            source += u"export.xml(template=(name=\"t\" xml=\"" + c.templateXml + u"\"))\r\n";
        // The name may differ from the only template there is, "t", which is how the missing
        // template comes about.
        if (!c.useTemplate.empty())
            source += u"import.xml(useTemplate=\"" + c.useTemplate + u"\")\r\n";
        RFReportRecord* r = compile(source.c_str());
        ASSERT_NE(r, nullptr) << c.what;
        r->stateB &= ~RF_B_NO_MESSAGE_BOXES;
        // Made anew for each case, so the count of one box below belongs to this import alone.
        BoxAnswer ok(IDOK);
        EXPECT_EQ(importText(r, c.document, RF_IMPORT_XML), c.result) << c.what;
        // The primary buffer may be null after a failed import, which counts as no rows just the
        // same.
        EXPECT_EQ(r->table->primary ? r->table->primary->Count() : 0, 0) << c.what;
        ASSERT_EQ(ok.boxes.size(), 1u) << c.what;
        EXPECT_EQ(ok.boxes[0].caption, c.caption) << c.what;
        // Only the start is compared, so whatever follows the expected text in a message is left
        // open.
        EXPECT_EQ(ok.boxes[0].text.substr(0, c.text.size()), c.text) << c.what;
    }
}

TEST_F(XmlImport, WithoutTheServiceLibrary)
{
    ScratchDirectory empty;
    // Replaces the directory that SetUp chose with an empty one, so the parser library cannot be
    // found; TearDown clears the setting.
    shSetLoaderDirectory(empty.wide().c_str());
    RFReportRecord* r = compile(kFourColumns);
    r->stateB &= ~RF_B_NO_MESSAGE_BOXES;
    BoxAnswer ok(IDOK);
    // The document is well-formed, so only the missing library can cause this. The code is the
    // same as for a document that fails to parse; the message tells them apart.
    EXPECT_EQ(importText(r, u"<d/>", RF_IMPORT_XML), RF_IMPORT_XML_SERVICE);
    ASSERT_EQ(ok.boxes.size(), 1u);
    EXPECT_EQ(ok.boxes[0].text,
        u"Error initializing XML Service.\nPlease check whether XML "
        u"parser libraries can be located in the path.");
}

TEST_F(XmlImport, DocumentsReachNothingOutsideThemselves)
{
    ScratchDirectory dir;
    dir.write("secret.txt", "secret");
    // One entity is defined in the document and one points at a file that exists, so an empty
    // result for the second cannot come from a missing file.
    const std::u16string xml = u"<?xml version=\"1.0\"?>\n<!DOCTYPE d [\n"
                               u" <!ENTITY inside \"in\">\n <!ENTITY outside SYSTEM \"file://" +
        dir.wide("secret.txt") + u"\">\n]>\n<d><r><n>&inside;&outside;&inside;</n></r></d>";
    RFReportRecord* r = compile(kFourColumns);
    EXPECT_EQ(importText(r, xml.c_str(), RF_IMPORT_XML), 1);
    // The inner entity is expanded twice and the outer one gives nothing: "in" + "" + "in". The
    // value comes from an element called n but lands in column 1, since without a template the
    // position counts and not the name.
    EXPECT_EQ(rows(r), Rows{"inin|-|-|-"});
}

TEST_F(XmlImport, TheLibraryGivesDocumentsBesideItsParser)
{
    IXmlParserLib* lib = nullptr;
    // Asserted, because everything below calls through this pointer.
    ASSERT_EQ(xmlParserLibCreate(&lib), S_OK);
    IXmlDOMDocument* document = nullptr;
    EXPECT_EQ(lib->CreateXMLDOMDocument(&document), S_OK);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->NodeType(), XML_DOM_DOCUMENT);
    // The caller owns each object it gets and releases it; the library itself goes last.
    document->Release();
    IXmlSAXParser* parser = nullptr;
    EXPECT_EQ(lib->CreateXMLSAXParser(&parser), 0);
    ASSERT_NE(parser, nullptr);
    IXmlContentHandler* handler = nullptr;
    // An unknown kind of handler is refused with an error code, and the test has no handler to
    // release.
    EXPECT_EQ(parser->CreateContentHandler(7, &handler), E_INVALIDARG);
    parser->Release();
    lib->Release();
}

TEST_F(XmlImport, FilesFormattedByXmllintImportAsTheirSource)
{
    ScratchDirectory dir;
    // The declaration names ISO-8859-1 and the E9 bytes follow it, so the expected UTF-8 values
    // show that the declared encoding was used.
    dir.write("flat.xml",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><rows><row><name>"
        "\xE9t\xE9</name><amount>1</amount></row><row><name>b</name>"
        "<amount>2.25</amount><day>01/02/2003</day><n>-4</n></row></rows>");
    std::string formatted;
    // The formatter is an outside program; when it does not run successfully the test is skipped
    // and not failed.
    if (runProgram({"xmllint", "--format", dir.native("flat.xml")}, &formatted) != 0)
        GTEST_SKIP() << "xmllint is not installed (scripts/setup installs libxml2-utils)";
    dir.write("formatted.xml", formatted);
    // If formatting changed nothing, the second round of the loop would only repeat the first.
    ASSERT_NE(dir.read("formatted.xml"), dir.read("flat.xml"));
    for (const char* name : {"flat.xml", "formatted.xml"}) {
        RFReportRecord* r = compile(kFourColumns);
        EXPECT_EQ(importFile(r, dir.wide(name), RF_IMPORT_BY_EXTENSION), 2) << name;
        // The line breaks and indents added between elements must not turn into values or rows, so
        // both files give the same result. Row 1 has two values and leaves the rest null; the date
        // comes back in the default format, 01/02/2003 as 1/2/2003.
        EXPECT_EQ(rows(r), (Rows{"\xC3\xA9t\xC3\xA9|1|-|-", "b|2.25|1/2/2003|-4"})) << name;
    }
}

}  // namespace

// XML export by template, through the report's Describe of
// "reportflow.data.xml", "reportflow.data.xmlschema" and
// "reportflow.data.xmldtd" and through save-as type 17: the default
// template of a report without one, templates with a repeated part, control
// values, expressions and markers, the DTD and XML Schema beside or inside
// the document (checked by xmllint), and the failures that must show.

#include <string>

#include <gtest/gtest.h>

#include "engine/api/engine_registration.h"
#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/base/save_as_args.h"
#include "engine/base/table_record.h"
#include "engine/model/report_object.h"
#include "export/export_registration.h"
#include "platform/base/utf.h"
#include "runtime/containers/sh_list.h"
#include "runtime/loaders/loader_directory.h"
#include "runtime/memory/mem_context.h"
#include "tests/engine/database/recording_driver.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_directory.h"

namespace {

// Compiles report sources held as strings, exports their rows as XML and checks the answer in
// memory, the saved file or the verdict of xmllint. A source is kOrders or one of a test's own,
// and exportClause appends a template with its settings. The fixture registers the definition
// classes and the export before anything is compiled; compile then prepares a report and records
// it for TearDown, describe fetches an export as UTF-8 text, and saveAs writes it to a path in the
// scratch directory.
constexpr int32_t kSaveAsXml = 17;

// Two rows with five values each for six columns: the blob column picture takes no value in the
// data clause. The column amount has no control, which shows that exports draw on data columns and
// not on what is displayed. The second row's time carries microseconds, the first row's does not.
const char16_t* const kOrders =
    u"release 11;\r\n"
    u"table(column=(type=long name=id dbname=\"id\") column=(type=char(40) name=customer "
    u"dbname=\"customer\") column=(type=number name=amount dbname=\"amount\") "
    u"column=(type=date name=due dbname=\"due\") column=(type=datetime name=at dbname=\"at\") "
    u"column=(type=blob name=picture dbname=\"picture\"))\r\n"
    u"column(band=detail id=1 x=\"4\" y=\"2\" height=\"16\" width=\"30\" name=id)\r\n"
    u"column(band=detail id=2 x=\"40\" y=\"2\" height=\"16\" width=\"200\" name=customer)\r\n"
    u"column(band=detail id=4 x=\"250\" y=\"2\" height=\"16\" width=\"80\" name=due)\r\n"
    u"column(band=detail id=5 x=\"340\" y=\"2\" height=\"16\" width=\"80\" name=at)\r\n"
    u"data(1, \"Ada & Byron\", 120.5, 2024-03-01, 2004-03-05 06:07:08, "
    u"2, \"Alan <Turing>\", 3.25, 2024-03-04, 2004-03-05 06:07:08:000012)\r\n";

// The source of an export.xml clause: settings, and one template "t".
std::u16string exportClause(
    const std::u16string& settings, const std::u16string& xml, const std::u16string& more = u"")
{
    // The template becomes a quoted string inside the source, so each quote and each tilde gets a
    // tilde in front. For example, n="x~tid" is passed on as n=~"x~~tid~" and reads as written
    // again once the source is parsed.
    std::u16string quoted;
    for (char16_t c : xml) {
        if (c == u'"' || c == u'~')
            quoted += u'~';
        quoted += c;
    }
    return u"export.xml(" + settings + u" usetemplate=\"t\" template=(name=\"t\" " + more +
        u" xml=\"" + quoted + u"\"))\r\n";
}

class XmlExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs before every test, so these registrations are repeated when several tests
        // share one process.
        rfRegisterDefinitionClasses();
        rfRegisterExport();
        shSetLoaderDirectory(utf8ToUtf16(VX_XML_LIBRARY_DIR).c_str());
    }
    void TearDown() override
    {
        // The fixture owns the compiled reports, so a test may return early from a failed
        // assertion without destroying its own. They go before the loader directory is cleared.
        for (RFReportRecord* r : reports_)
            rfDestroyReport(r);
        shSetLoaderDirectory(nullptr);
    }

    RFReportRecord* compile(const std::u16string& source)
    {
        WCHAR error[256] = {};
        RFReportRecord* r = rfCompile(source.c_str(), error, nullptr, RF_COMPILE_TRUSTED);
        EXPECT_NE(r, nullptr) << utf16ToUtf8(error);
        if (!r)
            return nullptr;
        RFWindowlessSetup setup{r, nullptr};
        rfPrepareWindowless(&setup);
        // Only a compiled report is recorded; the caller gets a borrowed pointer that is valid
        // until TearDown.
        reports_.push_back(r);
        return r;
    }
    static std::string describe(RFReportRecord* r, const char16_t* request)
    {
        WCHAR* text = Get_Describe(r, request);
        const std::string answer = text ? utf16ToUtf8(text) : "<null>";
        // The text belongs to the report's memory context and has to be returned to that same one,
        // after it has been copied into answer.
        if (text)
            memFree(r->context, text);
        return answer;
    }
    static int32_t saveAs(RFReportRecord* r, const std::string& path)
    {
        RFSaveAsArgs args{};
        const std::u16string wide = utf8ToUtf16(path);
        // copy writes no terminator; the zero-initialised args supply it, so the path must be
        // shorter than the array.
        wide.copy(args.path, wide.size());
        args.type = kSaveAsXml;
        return rfSaveAsEntry()(r, &args);
    }
    // What xmllint says of a document checked with the arguments.
    static int lint(std::vector<std::string> arguments)
    {
        // The program name and --noout go in front, so callers pass only the checks and the file.
        // The exit status is the whole answer, and 0 means the document was accepted.
        arguments.insert(arguments.begin(), {"xmllint", "--noout"});
        return runProgram(arguments);
    }

    ScratchDirectory dir;

private:
    std::vector<RFReportRecord*> reports_;
};

TEST_F(XmlExport, TheDefaultTemplateWritesEveryDataColumnOfEveryRow)
{
    RFReportRecord* r = compile(kOrders);
    ASSERT_NE(r, nullptr);
    // The blob column is left out and markup characters in values are escaped. A time without
    // microseconds is written without a fraction, while the 000012 of the second row becomes
    // ".000012".
    const std::string row1 = "<data_row><id>1</id><customer>Ada &amp; Byron</customer>"
                             "<amount>120.5</amount><due>2024-03-01</due>"
                             "<at>2004-03-05 06:07:08</at></data_row>";
    const std::string row2 = "<data_row><id>2</id><customer>Alan &lt;Turing&gt;</customer>"
                             "<amount>3.25</amount><due>2024-03-04</due>"
                             "<at>2004-03-05 06:07:08.000012</at></data_row>";
    EXPECT_EQ(describe(r, u"reportflow.data.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-16LE\" standalone=\"no\"?>\n<data>" + row1 + row2 +
            "</data>\n");

    // Saved, the document takes its name from the file and is UTF-16.
    ASSERT_EQ(saveAs(r, dir.native("two orders.xml")), 1);
    const std::string bytes = dir.read("two orders.xml");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::string utf8;
    // Converting to UTF-8 makes the file searchable with plain literals, and also proves that it
    // parses. The space in the file name becomes an underscore in the element names.
    ASSERT_EQ(runProgram({"xmllint", "--encode", "UTF-8", dir.native("two orders.xml")}, &utf8), 0);
    EXPECT_NE(utf8.find("<two_orders><two_orders_row><id>1</id>"), std::string::npos) << utf8;
}

TEST_F(XmlExport, ATemplateCopiesItsFrameOnceAndRepeatsItsDetailPerRow)
{
    // Text that as a whole is a column name or an expression is evaluated, so rowcount() gives 2,
    // while "Orders of customer" and "two words" stay literal. The marker ~t forces evaluation of
    // what follows it and drops what precedes it: "x~tid * 10" gives 10 in the first row. In CDATA
    // the marked text is evaluated and the unmarked "<as is>" is kept.
    const std::u16string xml =
        u"<?xml version=\"1.0\" encoding=\"UTF-16LE\"?><!--orders--><orders first=\"customer\">"
        u"<title>Orders of customer</title><count>rowcount()</count>"
        u"<order __vxband=\"detail\" n=\"x~tid * 10\" kind=\"plain\"><id>id</id>"
        u"<who><![CDATA[~tupper(customer)]]></who><note><![CDATA[<as is>]]></note>"
        u"<due>due</due><twice>amount * 2</twice><words>two words</words></order>"
        u"<end>after</end></orders>";
    RFReportRecord* r = compile(std::u16string(kOrders) + exportClause(u"", xml));
    ASSERT_NE(r, nullptr);
    // The end element follows the detail in the template and is repeated with it in every row,
    // whereas title and count stand before the detail and appear once. The value of twice is 120.5
    // * 2 = 241 here and 3.25 * 2 = 6.5 in the next row.
    const std::string order1 = "<order n=\"10\" kind=\"plain\"><id>1</id>"
                               "<who><![CDATA[ADA & BYRON]]></who><note><![CDATA[<as is>]]></note>"
                               "<due>2024-03-01</due><twice>241</twice><words>two words</words>"
                               "</order><end>after</end>";
    const std::string order2 =
        "<order n=\"20\" kind=\"plain\"><id>2</id>"
        "<who><![CDATA[ALAN <TURING>]]></who><note><![CDATA[<as is>]]></note>"
        "<due>2024-03-04</due><twice>6.5</twice><words>two words</words>"
        "</order><end>after</end>";
    EXPECT_EQ(describe(r, u"reportflow.data.xml"),
        // The template's own encoding attribute (none) names the encoding.
        "<?xml version=\"1.0\"?>\n<!--orders-->\n"
        "<orders first=\"Ada &amp; Byron\"><title>Orders of customer</title><count>2</count>" +
            order1 + order2 + "</orders>\n");
}

TEST_F(XmlExport, TheDtdOfATemplate)
{
    // The worked example: a detail element order with the leaves id (with
    // an attribute) and qty.
    RFReportRecord* r = compile(std::u16string(kOrders) +
        exportClause(u"",
            u"<orders><order __vxband=\"detail\"><id unit=\"pcs\">id</id>"
            u"<qty>amount</qty></order></orders>"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(describe(r, u"reportflow.data.xmldtd"),
        "<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>"
        "<!ELEMENT orders (order*)>\r\n"
        "<!ELEMENT order (id, qty)>\r\n"
        "<!ELEMENT id (#PCDATA)>\r\n"
        "<!ATTLIST id\r\n"
        "\tunit CDATA #REQUIRED>\r\n"
        "<!ELEMENT qty (#PCDATA)>\r\n");

    // In the first case the detail d and the sibling after it form one repeated group, matching
    // how documents are written. Text beside child elements forces the mixed form, the only one a
    // DTD allows for it. An empty element with an attribute is still declared as #PCDATA.
    struct Case {
        const char16_t* xml;
        const char* declaration;
    } cases[] = {
        {u"<r><a>id</a><d __vxband=\"detail\">id</d><b>id</b></r>", "<!ELEMENT r (a, (d, b)*)>"},
        {u"<r>text<a>id</a><b/></r>", "<!ELEMENT r (#PCDATA | a | b)*>"},
        {u"<r><a x=\"1\"/></r>", "<!ELEMENT a (#PCDATA)>\r\n<!ATTLIST a\r\n\tx CDATA #REQUIRED>"},
    };
    for (const Case& c : cases) {
        RFReportRecord* t = compile(std::u16string(kOrders) + exportClause(u"", c.xml));
        ASSERT_NE(t, nullptr);
        const std::string dtd = describe(t, u"reportflow.data.xmldtd");
        EXPECT_NE(dtd.find(c.declaration), std::string::npos) << dtd;
    }
}

TEST_F(XmlExport, DocumentsValidateAgainstTheirMetadata)
{
    const std::u16string xml =
        u"<orders><title>t</title><order __vxband=\"detail\" n=\"id\"><id>id</id>"
        u"<customer>customer</customer><amount>amount</amount><due>due</due><at>at</at>"
        u"<flag/><sum>amount * 2</sum></order><end>e</end></orders>";
    // Here metadatatype 2 goes with a DTD and 1 with a schema, while savemetadata 1 puts it in a
    // file beside the document, under the same base name, and 0 inside the document. The first two
    // entries save the same document: one check names the DTD file, the other relies on the
    // document's own DOCTYPE.
    struct Case {
        const char16_t* settings;
        const char* document;
        std::vector<std::string> lint;
    } cases[] = {
        {u"metadatatype=2 savemetadata=1", "external-dtd.xml", {"--dtdvalid", "external-dtd.dtd"}},
        {u"metadatatype=2 savemetadata=1", "external-dtd.xml", {"--valid"}},
        {u"metadatatype=2 savemetadata=0", "inline-dtd.xml", {"--valid"}},
        {u"metadatatype=1 savemetadata=1", "external-schema.xml",
            {"--schema", "external-schema.xsd"}},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = compile(std::u16string(kOrders) + exportClause(c.settings, xml));
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(saveAs(r, dir.native(c.document)), 1) << c.document;
        std::vector<std::string> arguments;
        // An argument with a dot is a file name and gets the scratch directory's path; options
        // such as --valid have none and pass unchanged.
        for (const std::string& a : c.lint)
            arguments.push_back(a.find('.') != std::string::npos ? dir.native(a) : a);
        arguments.push_back(dir.native(c.document));
        EXPECT_EQ(lint(arguments), 0) << c.document << " " << c.lint[0];
    }
    // The schema types the values: ISO dates, "T" in date-times, "." in
    // numbers.
    std::string written;
    ASSERT_EQ(
        runProgram({"xmllint", "--encode", "UTF-8", dir.native("external-schema.xml")}, &written),
        0);
    EXPECT_NE(written.find("<at>2004-03-05T06:07:08</at>"), std::string::npos) << written;
    EXPECT_NE(
        written.find("xsi:noNamespaceSchemaLocation=\"external-schema.xsd\""), std::string::npos)
        << written;
    std::string schema;
    ASSERT_EQ(
        runProgram({"xmllint", "--encode", "UTF-8", dir.native("external-schema.xsd")}, &schema),
        0);
    // Without a database description the number column is typed as xs:double; the test of nullable
    // columns gets xs:decimal for the same declared type.
    EXPECT_NE(schema.find("<xs:element name=\"amount\" type=\"xs:double\"/>"), std::string::npos)
        << schema;
    EXPECT_NE(schema.find("<xs:element name=\"due\" type=\"xs:date\"/>"), std::string::npos)
        << schema;
    EXPECT_NE(schema.find("<xs:element name=\"at\" type=\"xs:dateTime\"/>"), std::string::npos)
        << schema;
    // An inline schema goes first into a wrapper element, the document
    // after it: each taken out on its own, the one validates the other.
    RFReportRecord* inlined =
        compile(std::u16string(kOrders) + exportClause(u"metadatatype=1 savemetadata=0", xml));
    ASSERT_NE(inlined, nullptr);
    ASSERT_EQ(saveAs(inlined, dir.native("inline-schema.xml")), 1);
    std::string part;
    // XPath positions start at 1, so this takes the schema and the later call takes the document.
    ASSERT_EQ(
        runProgram({"xmllint", "--xpath", "/table/*[1]", dir.native("inline-schema.xml")}, &part),
        0);
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    EXPECT_EQ(part.rfind("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">", 0), 0u)
        << part;
    dir.write("inline.xsd", part);
    std::string data;
    ASSERT_EQ(
        runProgram({"xmllint", "--xpath", "/table/*[2]", dir.native("inline-schema.xml")}, &data),
        0);
    EXPECT_EQ(data.rfind("<orders xmlns:xsi=", 0), 0u) << data;
    dir.write("inline-data.xml", data);
    EXPECT_EQ(lint({"--schema", dir.native("inline.xsd"), dir.native("inline-data.xml")}), 0);

    // The empty element, referred to, is declared.
    EXPECT_NE(
        schema.find("<xs:element name=\"flag\"><xs:complexType/></xs:element>"), std::string::npos)
        << schema;
}

TEST_F(XmlExport, AGroupedReportRepeatsItsGroupElementsPerGroup)
{
    const std::u16string source =
        u"release 11;\r\ntable(column=(type=char(10) name=region dbname=\"region\") "
        u"column=(type=char(10) name=product dbname=\"product\") "
        u"column=(type=number name=amount dbname=\"amount\"))\r\n"
        u"group(level=1 by=(\"region\") header.height=4 trailer.height=4)\r\n"
        u"group(level=2 by=(\"product\") header.height=4 trailer.height=4)\r\n"
        u"column(band=detail id=1 x=\"1\" y=\"1\" width=\"10\" height=\"10\" name=region)\r\n"
        u"column(band=detail id=2 x=\"1\" y=\"1\" width=\"10\" height=\"10\" name=product)\r\n"
        u"data(\"N\", \"Lamps\", 1, \"N\", \"Lamps\", 2, \"N\", \"Chairs\", 3, "
        u"\"S\", \"Lamps\", 4)\r\n";
    RFReportRecord* r = compile(source);
    ASSERT_NE(r, nullptr);
    // Builds the expected markup of one product group: the product once, then a data_group2
    // element for each amount.
    const auto group = [](const std::string& product, const std::vector<int>& amounts) {
        std::string out = "<data_group1><product>" + product + "</product>";
        for (int a : amounts)
            out += "<data_group2><amount>" + std::to_string(a) + "</amount></data_group2>";
        return out + "</data_group1>";
    };
    // Lamps occurs under both regions and is written anew under S, because a change of region also
    // restarts the inner group.
    EXPECT_EQ(describe(r, u"reportflow.data.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-16LE\" standalone=\"no\"?>\n<data>"
        "<data_row><region>N</region>" +
            group("Lamps", {1, 2}) + group("Chairs", {3}) +
            "</data_row><data_row><region>S</region>" + group("Lamps", {4}) +
            "</data_row></data>\n");
    // Saved with its DTD, the document is valid.
    RFReportRecord* withDtd = compile(source + u"export.xml(metadatatype=2 savemetadata=1)\r\n");
    ASSERT_NE(withDtd, nullptr);
    ASSERT_EQ(saveAs(withDtd, dir.native("data.xml")), 1);
    EXPECT_EQ(lint({"--valid", dir.native("data.xml")}), 0);

    // Without head groups the group elements are written once.
    RFReportRecord* flat = compile(source + u"export.xml(headgroups=\"0\")\r\n");
    ASSERT_NE(flat, nullptr);
    const std::string written = describe(flat, u"reportflow.data.xml");
    // The two searches pin the opening up to amount 1 and the closing after amount 4. Between the
    // last amount and the end of the document each group element is closed just once.
    EXPECT_NE(written.find("<data><data_row><region>N</region><data_group1><product>Lamps</product>"
                           "<data_group2><amount>1</amount></data_group2>"),
        std::string::npos)
        << written;
    EXPECT_NE(written.find("<data_group2><amount>4</amount></data_group2></data_group1></data_row>"
                           "</data>"),
        std::string::npos)
        << written;
}

TEST_F(XmlExport, ATemplateReachesNothingOutsideItself)
{
    ScratchDirectory outside;
    outside.write("secret.txt", "SECRET-CONTENT");
    // The entity points at a file that really exists, so its content would appear in the output if
    // the entity were loaded.
    const std::u16string xml = u"<!DOCTYPE o [<!ENTITY e SYSTEM \"file://" +
        utf8ToUtf16(outside.native("secret.txt")) + u"\">]><o><r __vxband=\"detail\">&e;id</r></o>";
    RFReportRecord* r = compile(std::u16string(kOrders) + exportClause(u"", xml));
    ASSERT_NE(r, nullptr);
    const std::string written = describe(r, u"reportflow.data.xml");
    EXPECT_EQ(written.find("SECRET"), std::string::npos) << written;
    // The reference adds nothing and the remaining id is still evaluated per row. This also shows
    // that the export ran, since a failed one would pass the search above as well.
    EXPECT_NE(written.find("<r>1</r><r>2</r>"), std::string::npos) << written;
}

TEST_F(XmlExport, NullableColumnsOfTheDataSourceWriteNilForEmptyValues)
{
    RecordingDriver driver;
    // The database describes customer as a nullable text and amount as a
    // decimal.
    driver.answer(DBI_REQ_DESCRIBE, {.action = [](DBITransaction* b) {
        ShList* list = shListCreate(b->context, nullptr);
        // The descriptions follow the order of the SELECT list. The non-zero nullable of customer
        // leads to nillable="true" in the schema, and the zero of amount to no such attribute.
        const struct {
            const char16_t* name;
            int32_t type;
            int32_t nullable;
        } columns[] = {{u"customer", 1, 20}, {u"amount", 4, 0}};
        for (const auto& c : columns) {
            auto* d =
                static_cast<DBIColumnDesc*>(memAlloc(b->context, sizeof(DBIColumnDesc), nullptr));
            *d = DBIColumnDesc{};
            // The length includes the terminator, so the copy below carries it along: "customer"
            // takes 9 units.
            const size_t n = std::char_traits<char16_t>::length(c.name) + 1;
            d->name = static_cast<char16_t*>(memAlloc(b->context, n * sizeof(char16_t), nullptr));
            std::char_traits<char16_t>::copy(d->name, c.name, n);
            d->type = c.type;
            d->nullable = c.nullable;
            shListAppend(list, d);
        }
        b->resultList = list;
    }});
    const std::u16string source =
        u"release 11;\r\ntable(column=(type=char(10) name=customer dbname=\"customer\") "
        u"column=(type=number name=amount dbname=\"amount\") "
        u"retrieve=\"SELECT customer, amount FROM orders\")\r\n"
        u"data(\"Ada\", 1.5, \"\", 2)\r\n" +
        exportClause(u"metadatatype=1 savemetadata=1",
            u"<o><r "
            u"__vxband=\"detail\"><customer>customer</customer><amount>amount</amount></r></o>");
    RFReportRecord* r = compile(source);
    ASSERT_NE(r, nullptr);
    // The transaction must be attached before the export is asked for, because the column
    // descriptions are fetched through it by preparing the retrieve statement.
    r->table->transaction = driver.block();
    const std::string written = describe(r, u"reportflow.data.xml");
    EXPECT_NE(written.find("<r><customer>Ada</customer><amount>1.5</amount></r>"
                           "<r><customer xsi:nil=\"true\"></customer><amount>2</amount></r>"),
        std::string::npos)
        << written;
    const std::string schema = describe(r, u"reportflow.data.xmlschema");
    EXPECT_NE(schema.find("<xs:element name=\"customer\" type=\"xs:string\" nillable=\"true\"/>"),
        std::string::npos)
        << schema;
    EXPECT_NE(schema.find("<xs:element name=\"amount\" type=\"xs:decimal\"/>"), std::string::npos)
        << schema;
    const std::vector<std::u16string> prepared = driver.statements(DBI_REQ_PREPARE);
    ASSERT_FALSE(prepared.empty());
    EXPECT_EQ(utf16ToUtf8(prepared[0]), "SELECT customer, amount FROM orders");
    // The driver ends with this test body, but the report lives until TearDown, which must not
    // find a pointer to a block that is gone.
    r->table->transaction = nullptr;
}

TEST_F(XmlExport, FailuresShowAndLeaveNoFile)
{
    struct Case {
        const char* what;
        std::u16string source;
    } cases[] = {
        {"a template that does not parse",
            std::u16string(kOrders) + exportClause(u"", u"<orders><order></orders>")},
        {"an encoding nothing writes",
            std::u16string(kOrders) +
                exportClause(u"", u"<?xml version=\"1.0\"?><o>id</o>", u"encoding=\"NO-SUCH\"")},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = compile(c.source);
        ASSERT_NE(r, nullptr) << c.what;
        // Both sources compile; the fault shows only on export, as "!" from Describe and -1 from
        // the save.
        EXPECT_EQ(describe(r, u"reportflow.data.xml"), "!") << c.what;
        EXPECT_EQ(saveAs(r, dir.native("failed.xml")), -1) << c.what;
        EXPECT_FALSE(dir.exists("failed.xml")) << c.what;
    }
    RFReportRecord* r = compile(cases[0].source);
    // The export has to run first, since its failure is what sets the error text. That text must
    // mention order, the element left open.
    Get_Describe(r, u"reportflow.data.xml");
    ASSERT_NE(r->object->ExportError(), nullptr);
    EXPECT_NE(utf16ToUtf8(r->object->ExportError()).find("order"), std::string::npos);
}

TEST_F(XmlExport, AReportWithoutRowsWritesEmptyValuesOutsideItsDetail)
{
    std::u16string source = kOrders;
    // The data clause is the last one in kOrders, so cutting from there to the end leaves a
    // complete source without rows.
    source.erase(source.find(u"data("));
    RFReportRecord* r = compile(source +
        exportClause(
            u"", u"<o><first>customer</first><n>rowcount()</n><r __vxband=\"detail\">id</r></o>"));
    ASSERT_NE(r, nullptr);
    // The detail element disappears altogether, while a column outside it becomes an empty
    // element. No declaration is written, as the template has none.
    EXPECT_EQ(describe(r, u"reportflow.data.xml"), "<o><first></first><n>0</n></o>\n");
}

}  // namespace

// The XHTML element writer: elements built in the page document at the
// cursor, attribute strings, script bodies in CDATA sections, values that
// hold markup, and the page serialized as XHTML.

#include "tests/web/xhtml_dom_fixture.h"
#include "web/xhtml/xhtml_element_writer.h"

namespace {

// Drives the XHTML writer through its begin, end and text calls and compares the serialized page,
// or the style rules collected beside it. SetUp first lets the base fixture create the XML
// service, which the writer needs, then opens the page document and the style rules, so a test can
// add elements at once. page() serializes what has been built so far, and page8() gives the same
// as UTF-8 for comparison with plain literals. Tests that try several values call beginDocument()
// again for each, so that every value starts from an empty page.
class XhtmlWriter : public XhtmlDomFixture {
protected:
    void SetUp() override
    {
        XhtmlDomFixture::SetUp();
        RFXhtmlWriterSettings settings;
        settings.style.clientId = u"webRF1";
        settings.style.units = 1;
        settings.clientObjectName = u"webRF";
        writer_ = std::make_unique<RFXHTML10>(lib_, settings);
        ASSERT_EQ(writer_->beginDocument(false, false, u"webRF_dataForm"), S_OK);
        ASSERT_EQ(writer_->beginStyleRules(), S_OK);
    }
    std::u16string page()
    {
        std::u16string out;
        EXPECT_EQ(writer_->writePage(out), S_OK);
        return out;
    }
    std::string page8() { return utf16ToUtf8(page()); }
    std::unique_ptr<RFXHTML10> writer_;
};

TEST_F(XhtmlWriter, ElementsNestAtTheCursor)
{
    // Three forms of attribute: a quoted value keeps its blank, a bare name takes itself as value,
    // and an upper-case name in single quotes comes out in lower case with double quotes.
    ASSERT_EQ(writer_->beginDiv(u"", u"onclick=\"a b\" disabled ONCHANGE='x'", nullptr, u"", u"d1"),
        S_OK);
    // The address goes in with a plain "&"; it is escaped once, when the page is serialized.
    ASSERT_EQ(writer_->beginAnchor(u"", u"http://h/?a=1&b=2", u"", u""), S_OK);
    ASSERT_EQ(writer_->text(u"x < y & \"z\""), S_OK);
    ASSERT_EQ(writer_->endAnchor(), S_OK);
    ASSERT_EQ(writer_->lineBreak(), S_OK);
    ASSERT_EQ(writer_->endDiv(), S_OK);
    EXPECT_EQ(page8(),
        "<div><div id=\"d1\" onclick=\"a b\" disabled=\"disabled\" onchange=\"x\">"
        "<a href=\"http://h/?a=1&amp;b=2\" name=\"\" id=\"\">x &lt; y &amp; \"z\"</a><br "
        "/></div></div>\n");
    // Leaving the root keeps the cursor there and says so.
    EXPECT_EQ(writer_->endDiv(), E_FAIL);
    // The newest message is at the back of the list.
    EXPECT_EQ(writer_->errors().back(), RF_MSG_XHTML_LEAVE);
}

TEST_F(XhtmlWriter, InputsTakeTheirAttributes)
{
    // The sixth argument decides about the handler: true replaces the given onclick by "{return
    // false;}", false keeps it, as the radio button below shows. A tab index of -1 writes no
    // tabindex.
    ASSERT_EQ(
        writer_->checkboxInput(u"c", u"Y", true, u"onclick=\"go()\"", 3, true, u"title=t"), S_OK);
    ASSERT_EQ(writer_->radioInput(u"r", u"", false, u"onclick=\"go()\"", -1, false, u""), S_OK);
    RFRenderCell cell;
    cell.init();
    cell.x = 1;
    cell.y = 2;
    cell.width = 30;
    cell.height = 10;
    // Zero here is what puts disabled="disabled" on the select element.
    cell.enabled = 0;
    // The cell's position does not go into the element: it becomes a rule for the class "s", which
    // the element then names.
    ASSERT_EQ(writer_->beginSelect(u"s", u"", &cell, u""), S_OK);
    ASSERT_EQ(writer_->beginOption(u"1", true), S_OK);
    ASSERT_EQ(writer_->text(u"one"), S_OK);
    ASSERT_EQ(writer_->endOption(), S_OK);
    ASSERT_EQ(writer_->endSelect(), S_OK);
    const std::string out = page8();
    EXPECT_NE(
        out.find(
            "<input type=\"checkbox\" name=\"c\" checked=\"checked\" value=\"Y\" tabindex=\"3\" "
            "onclick=\"{return false;}\" title=\"t\" />"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("<input type=\"radio\" name=\"r\" value=\"\" onclick=\"go()\" />"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("<select name=\"s\" class=\"s\" disabled=\"disabled\"><option value=\"1\" "
                       "selected=\"selected\">one</option></select>"),
        std::string::npos)
        << out;
    EXPECT_NE(css(writer_->styleRules().document()).find(".s{position:absolute;left:1px;top:2px;"),
        std::string::npos);
}

TEST_F(XhtmlWriter, ScriptBodiesStayWholeInCDataSections)
{
    for (const std::u16string& body :
        {std::u16string(u" */ var a = 1;"), std::u16string(u" */ if (x[y[0]]>1) s = ']]>';")}) {
        ASSERT_EQ(writer_->beginDocument(false, false, u"f"), S_OK);
        ASSERT_EQ(writer_->beginScript(u"text/javascript", u"", u"s1"), S_OK);
        ASSERT_EQ(writer_->endScript(body, u"", false), S_OK);
        const std::u16string out = page();
        EXPECT_TRUE(wellFormed(out)) << utf16ToUtf8(out);
        RFDomDocument back = newDocument();
        ASSERT_EQ(back->LoadText(out.c_str()), S_OK);
        RFDomNode root;
        ASSERT_EQ(back->GetDocumentElement(root.out()), S_OK);
        // The text content joins all the CDATA sections, so equality shows that splitting the body
        // lost nothing.
        EXPECT_EQ(rfDomTextContent(root.get()), u"/*" + body + u"//");
        EXPECT_NE(out.find(u"<![CDATA["), std::u16string::npos);
    }
}

TEST_F(XhtmlWriter, MarkupValuesAreParsedSafelyOrShownAsText)
{
    struct Case {
        std::u16string value;
        std::string expected;
    };
    // Well-formed markup becomes elements, and markup that does not parse becomes text. A value
    // with a document type is shown as text too, so its entity is never expanded.
    for (const Case& c : {
             Case{u"<b>bold</b>", "<div valueishtml=\"1\"><b>bold</b></div>"},
             Case{u"<b>not closed", "<div valueishtml=\"1\">&lt;b&gt;not closed</div>"},
             Case{u"<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>",
                 "<div valueishtml=\"1\">&lt;!DOCTYPE r [&lt;!ENTITY x SYSTEM "
                 "\"file:///etc/passwd\"&gt;]&gt;"
                 "&lt;r&gt;&amp;x;&lt;/r&gt;</div>"},
             Case{u"<script>alert(1)</script>",
                 "<div valueishtml=\"1\"><script>alert(1)</script></div>"},
         }) {
        ASSERT_EQ(writer_->beginDocument(false, false, u"f"), S_OK);
        ASSERT_EQ(writer_->markup(c.value, true), S_OK);
        const std::string out = page8();
        EXPECT_EQ(out, c.expected + "\n");
        // The file named by the entity usually begins with "root:", which would appear here if the
        // entity had been resolved.
        EXPECT_EQ(out.find("root:"), std::string::npos);
    }
}

TEST_F(XhtmlWriter, StyleSheetLinkGoesFirst)
{
    ASSERT_EQ(writer_->beginDiv(u"", u"", nullptr, u"", u"a"), S_OK);
    ASSERT_EQ(writer_->endDiv(), S_OK);
    // Called after the div is complete, yet the link must come out as the first child of the root.
    ASSERT_EQ(writer_->styleSheetLink(u"file:///p/webRF1.css", u"webRF_stylesheet"), S_OK);
    EXPECT_EQ(page8(),
        "<div><link id=\"webRF_stylesheet\" rel=\"Stylesheet\" href=\"file:///p/webRF1.css\" "
        "type=\"text/css\" media=\"all\" charset=\"utf-8\" /><div id=\"a\"></div></div>\n");
}

TEST_F(XhtmlWriter, NoServiceMeansNoDocumentAndAReportedError)
{
    // Without a service beginDocument() fails, and so does the later text() call. The front of the
    // list is the first message, which names the cause.
    RFXHTML10 writer(nullptr, RFXhtmlWriterSettings{});
    EXPECT_EQ(writer.beginDocument(false, false, u"f"), E_FAIL);
    EXPECT_EQ(writer.text(u"x"), E_FAIL);
    ASSERT_FALSE(writer.errors().empty());
    EXPECT_EQ(writer.errors().front(), RF_MSG_XHTML_NO_DOCUMENT);
}

}  // namespace

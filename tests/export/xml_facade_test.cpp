// The XML document facade over the XML service library: documents built
// node by node and written out, parsed back and queried, parse errors,
// documents that must not reach outside themselves, the encoding services
// and the naming helpers.

#include <string>

#include <gtest/gtest.h>

#include "export/list_cursor.h"
#include "export/str_ref.h"
#include "export/xml_facade.h"
#include "export/xml_naming.h"
#include "platform/base/utf.h"
#include "runtime/containers/sh_list.h"
#include "runtime/loaders/loader_directory.h"
#include "runtime/memory/mem_context.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_directory.h"

namespace {

// A string object whose text pointer is null shows as "<null>", so an expectation can tell an
// absent text from an empty one.
std::string narrow(const RFStrRef& text)
{
    return text.text() ? utf16ToUtf8(text.text()) : "<null>";
}

class XmlFacade : public ::testing::Test {
protected:
    // The directory is set before a test body constructs its first RFXML, and TearDown clears it,
    // which also undoes the change the test without the library makes.
    void SetUp() override { shSetLoaderDirectory(utf8ToUtf16(VX_XML_LIBRARY_DIR).c_str()); }
    void TearDown() override { shSetLoaderDirectory(nullptr); }

    // The check is an EXPECT because gtest's ASSERT macros return from the function without a
    // value and do not compile in one that returns a string.
    static std::string text(RFXML& xml, int32_t indent = 0, const WCHAR* encoding = u"UTF-16LE")
    {
        RFStrRef out;
        EXPECT_EQ(xml.saveToText(indent, encoding, &out), S_OK);
        return narrow(out);
    }
};

// The document the first tests build: every kind of node the export writes.
void buildOrders(RFXML& xml)
{
    // A failed ASSERT in this helper returns from the helper alone; the calling test carries on
    // with a partly built document.
    RFXMLNode root;
    // This one call makes the document type as well as the document element, so the next step can
    // fetch the type as the place to insert before.
    ASSERT_EQ(xml.createDocument(u"", u"orders", u"orders", u"", u"orders.dtd", &root), S_OK);
    RFXMLNode type;
    ASSERT_EQ(xml.document()->GetDocumentType(type.receive()), S_OK);
    RFXMLNode declaration;
    ASSERT_EQ(xml.createXMLDecl(u"1.0", u"UTF-16LE", u"yes", &declaration), S_OK);
    // An XML declaration is allowed only at the very start of a document, so it goes in ahead of
    // the document type and is not appended.
    ASSERT_EQ(xml.document()->InsertBefore(declaration.get(), type.get()), S_OK);

    // The xsi prefix has to be declared for xsi:nil below; an undeclared prefix would fail the
    // load when the markup is parsed back.
    ASSERT_EQ(
        xml.setAttribute(root.get(), u"xmlns:xsi", u"http://www.w3.org/2001/XMLSchema-instance"),
        S_OK);
    ASSERT_EQ(xml.setAttribute(root.get(), u"id", u"a&b\"<"), S_OK);
    // The other way to set an attribute: the node is made detached, gets its value as text, and is
    // then attached to the element.
    RFXMLNode attribute;
    ASSERT_EQ(xml.createAttribute(u"xsi:nil", &attribute), S_OK);
    ASSERT_EQ(xml.appendText(attribute.get(), u"true"), S_OK);
    ASSERT_EQ(xml.setAttributeNode(root.get(), attribute.get()), S_OK);

    RFXMLNode item, cdata, comment, pi;
    ASSERT_EQ(xml.createElement(u"item", &item), S_OK);
    // Two appends to one element. They are written without a break, so the parsed document answers
    // them as the single text "x < y & z".
    ASSERT_EQ(xml.appendText(item.get(), u"x < y"), S_OK);
    ASSERT_EQ(xml.appendText(item.get(), u" & z"), S_OK);
    ASSERT_EQ(root->AppendChild(item.get()), S_OK);
    // "]]>" would end a CDATA section early, so the writer splits it over two: the first holds
    // "<raw>]]" and the second ">".
    ASSERT_EQ(xml.createCDATASection(u"<raw>]]>", &cdata), S_OK);
    ASSERT_EQ(root->AppendChild(cdata.get()), S_OK);
    ASSERT_EQ(xml.createComment(u" c ", &comment), S_OK);
    ASSERT_EQ(root->AppendChild(comment.get()), S_OK);
    ASSERT_EQ(xml.createProcessingInstruction(u"pi", u"data", &pi), S_OK);
    ASSERT_EQ(root->AppendChild(pi.get()), S_OK);
}

TEST_F(XmlFacade, BuildsADocumentOfEveryNodeKindAndWritesIt)
{
    RFXML xml;
    ASSERT_TRUE(xml.hasDocument());
    buildOrders(xml);
    EXPECT_EQ(text(xml),
        "<?xml version=\"1.0\" encoding=\"UTF-16LE\" standalone=\"yes\"?>\n"
        "<!DOCTYPE orders SYSTEM \"orders.dtd\">\n"
        "<orders xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "id=\"a&amp;b&quot;&lt;\" xsi:nil=\"true\"><item>x &lt; y "
        "&amp; z</item>"
        "<![CDATA[<raw>]]]]><![CDATA[>]]><!-- c --><?pi data?></orders>\n");

    // The internal subset goes into the declaration, and the file is UTF-16
    // with its mark, which xmllint reads and checks against the subset.
    RFXMLNode type;
    // Validation against a DTD knows nothing of namespaces, so xmlns:xsi and xsi:nil are declared
    // like the plain id attribute. ANY lets the root mix the item with character data.
    EXPECT_EQ(xml.setInternalSubset(u"<!ELEMENT orders ANY><!ELEMENT item (#PCDATA)>"
                                    u"<!ATTLIST orders id CDATA #IMPLIED xmlns:xsi CDATA #FIXED "
                                    u"'http://www.w3.org/2001/XMLSchema-instance' "
                                    u"xsi:nil CDATA #IMPLIED>",
                  &type),
        S_OK);
    ASSERT_TRUE(type);
    EXPECT_EQ(type->NodeType(), XML_DOM_DOCUMENT_TYPE);
    ScratchDirectory dir;
    // The document names orders.dtd as its external subset and --valid loads it, so an empty file
    // has to stand beside orders.xml.
    dir.write("orders.dtd", "");
    ASSERT_EQ(xml.saveToFile(dir.wide("orders.xml").c_str(), u"UTF-16LE", 1), S_OK);
    const std::string bytes = dir.read("orders.xml");
    ASSERT_GE(bytes.size(), 4u);
    // The length is given because the fourth byte is zero: the mark FF FE, then "<" as 3C 00.
    // Without it the expected string would stop at three bytes.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE<\0", 4));
    EXPECT_EQ(runProgram({"xmllint", "--noout", "--valid", dir.native("orders.xml")}), 0);
    std::string checked;
    EXPECT_EQ(runProgram({"xmllint", "--encode", "UTF-8", dir.native("orders.xml")}, &checked), 0);
    EXPECT_NE(checked.find("<!ELEMENT item (#PCDATA)>"), std::string::npos) << checked;
    EXPECT_NE(checked.find("<item>x &lt; y &amp; z</item>"), std::string::npos) << checked;
}

TEST_F(XmlFacade, ParsesWhatItWroteAndAnswersEveryKindOfNode)
{
    RFXML built;
    buildOrders(built);
    RFStrRef markup;
    ASSERT_EQ(built.saveToText(0, u"UTF-16LE", &markup), S_OK);

    RFXML xml;
    ASSERT_EQ(xml.loadText(markup.text()), S_OK);
    // Writing the parsed document gives the same markup again, although the parser has joined the
    // two CDATA sections: the writer splits them anew at "]]>".
    EXPECT_EQ(text(xml), narrow(markup));

    RFXMLNode node;
    ASSERT_EQ(xml.document()->GetFirstChild(node.receive()), S_OK);
    RFStrRef a, b, c, d;
    EXPECT_EQ(xml.getXMLDeclInfo(node.get(), &a, &b, &c), S_OK);
    EXPECT_EQ(narrow(a) + "|" + narrow(b) + "|" + narrow(c), "1.0|UTF-16LE|yes");
    // Asking a node of the wrong kind is no failure but S_FALSE, and the outputs are cleared: a
    // held "1.0" from the call before and is empty now.
    EXPECT_EQ(xml.getDocumentTypeInfo(node.get(), &a, &b, &c, &d), S_FALSE);
    EXPECT_TRUE(a.empty());

    RFXMLNode type;
    ASSERT_EQ(node->GetNextSibling(type.receive()), S_OK);
    EXPECT_EQ(xml.getDocumentTypeInfo(type.get(), &a, &b, &c, &d), S_OK);
    // The markup has only the name and the system identifier, so the second and fourth answers
    // come back with a null text even though the call succeeds.
    EXPECT_EQ(narrow(a) + "|" + narrow(b) + "|" + narrow(c) + "|" + narrow(d),
        "orders|<null>|orders.dtd|<null>");

    RFXMLNode root;
    ASSERT_EQ(xml.getDocumentElementNode(&root), S_OK);
    EXPECT_EQ(xml.getAttribute(root.get(), u"id", &a), S_OK);
    EXPECT_EQ(narrow(a), "a&b\"<");
    // A missing attribute answers S_FALSE and also clears the output, which still held the value
    // of id.
    EXPECT_EQ(xml.getAttribute(root.get(), u"none", &a), S_FALSE);
    EXPECT_TRUE(a.empty());
    // The namespace declaration counts as an attribute here: xmlns:xsi, id and xsi:nil make three.
    EXPECT_EQ(root->AttributeCount(), 3);

    RFXMLNode item, cdata, comment, pi;
    ASSERT_EQ(root->GetFirstChild(item.receive()), S_OK);
    EXPECT_EQ(xml.getText(item.get(), &a), S_OK);
    EXPECT_EQ(narrow(a), "x < y & z");
    ASSERT_EQ(item->GetNextSibling(cdata.receive()), S_OK);
    EXPECT_EQ(xml.getCDATAText(cdata.get(), &a), S_OK);
    EXPECT_EQ(narrow(a), "<raw>]]>");  // the parser joins the two sections written
    ASSERT_EQ(cdata->GetNextSibling(comment.receive()), S_OK);
    EXPECT_EQ(xml.getCommentText(comment.get(), &a), S_OK);
    EXPECT_EQ(narrow(a), " c ");
    EXPECT_EQ(xml.getCDATAText(comment.get(), &a), S_FALSE);
    ASSERT_EQ(comment->GetNextSibling(pi.receive()), S_OK);
    EXPECT_EQ(xml.getProcessingInstructionInfo(pi.get(), &a, &b), S_OK);
    EXPECT_EQ(narrow(a) + "|" + narrow(b), "pi|data");
    EXPECT_EQ(pi->GetNextSibling(node.receive()), S_FALSE);
}

TEST_F(XmlFacade, GetTextAnswersTheFirstTextChild)
{
    // In the first case the comment is passed over and "z" is not joined to "x". In the second
    // neither the CDATA section nor the text inside b counts. In the last the search goes on past
    // the element to "tail".
    struct Case {
        const char16_t* xml;
        const char* text;
    } cases[] = {
        {u"<r><!--c-->x<b>y</b>z</r>", "x"},
        {u"<r><![CDATA[c]]><b>y</b></r>", "<null>"},
        {u"<r/>", "<null>"},
        {u"<r><b>y</b>tail</r>", "tail"},
    };
    for (const Case& c : cases) {
        RFXML xml;
        ASSERT_EQ(xml.loadText(c.xml), S_OK);
        RFXMLNode root;
        ASSERT_EQ(xml.getDocumentElementNode(&root), S_OK);
        RFStrRef value;
        // Success codes are zero or above, so S_FALSE passes as well; the value compared next
        // tells whether a text was found.
        EXPECT_GE(xml.getText(root.get(), &value), S_OK);
        EXPECT_EQ(narrow(value), c.text) << utf16ToUtf8(c.xml);
    }
    RFXML xml;
    RFStrRef value;
    // A null node is a failure, unlike an element that merely has no text child.
    EXPECT_EQ(xml.getText(nullptr, &value), E_POINTER);
}

TEST_F(XmlFacade, ParseErrorsAreKeptInOrderAndFailTheLoad)
{
    RFXML xml;
    // Two undeclared prefixes: the document is well-formed, the parser
    // records both errors, and the load fails.
    EXPECT_EQ(xml.loadText(u"<a:x>\n<c:y/></a:x>"), E_FAIL);
    RFStrRef errors;
    EXPECT_EQ(xml.getErrorText(&errors), S_OK);
    const std::string text = narrow(errors);
    // The errors come as one text with a carriage return and line feed between entries, so the
    // split leaves the first error before it and the second after.
    const size_t split = text.find("\r\n");
    ASSERT_NE(split, std::string::npos) << text;
    EXPECT_NE(text.substr(0, split).find("prefix a"), std::string::npos) << text;
    EXPECT_NE(text.substr(split + 2).find("prefix c"), std::string::npos) << text;
    EXPECT_EQ(text.substr(split + 2, 2), "2:");

    // A document that is not well-formed leaves the document empty.
    EXPECT_EQ(xml.loadText(u"<r><open></r>"), E_FAIL);
    EXPECT_EQ(xml.getErrorText(&errors), S_OK);
    EXPECT_FALSE(errors.empty());
    RFXMLNode root;
    EXPECT_LT(xml.getDocumentElementNode(&root), 0);
    EXPECT_EQ(xml.loadFile(u"/nonexistent/x.xml"), E_FAIL);

    // A good parse clears them.
    EXPECT_EQ(xml.loadText(u"<r/>"), S_OK);
    EXPECT_EQ(xml.getErrorText(&errors), S_OK);
    EXPECT_TRUE(errors.empty());
}

TEST_F(XmlFacade, AHostileDocumentIsParsedWithoutFetchingOrExpanding)
{
    ScratchDirectory dir;
    // The outside files carry marker texts. A marker found in the written document would mean that
    // its file had been read.
    dir.write("secret.txt", "SECRET-CONTENT");
    dir.write("evil.dtd", "<!ENTITY leak \"LEAKED-FROM-DTD\">");
    // The document points outside in four ways: its external subset, a file entity, a web entity
    // and a parameter entity that is used at once. The declaration names no encoding, so the same
    // text can be loaded from UTF-8 bytes in a file and from UTF-16 in memory.
    const std::string doc = "<?xml version=\"1.0\"?>\n"
                            "<!DOCTYPE r SYSTEM \"file://" +
        dir.native("evil.dtd") +
        "\" [\n"
        "<!ENTITY file SYSTEM \"file://" +
        dir.native("secret.txt") +
        "\">\n"
        "<!ENTITY web SYSTEM \"http://127.0.0.1:9/x\">\n"
        "<!ENTITY % remote SYSTEM \"file://" +
        dir.native("evil.dtd") +
        "\">\n"
        "%remote;\n"
        "]>\n"
        "<r>&file;&web;</r>\n";
    dir.write("hostile.xml", doc);
    for (bool fromFile : {false, true}) {
        RFXML xml;
        const HRESULT hr = fromFile ? xml.loadFile(dir.wide("hostile.xml").c_str())
                                    : xml.loadText(utf8ToUtf16(doc).c_str());
        RFStrRef errors;
        // The result is not checked, as the text only serves to explain a failed load in the
        // message below.
        xml.getErrorText(&errors);
        EXPECT_EQ(hr, S_OK) << narrow(errors);
        RFStrRef out;
        xml.saveToText(0, u"UTF-8", &out);
        const std::string written = narrow(out);
        EXPECT_EQ(written.find("SECRET-CONTENT"), std::string::npos) << written;
        EXPECT_EQ(written.find("LEAKED-FROM-DTD"), std::string::npos) << written;
        EXPECT_NE(written.find("<r>&file;&web;</r>"), std::string::npos) << written;
        RFXMLNode root;
        ASSERT_EQ(xml.getDocumentElementNode(&root), S_OK);
        RFStrRef content;
        ASSERT_EQ(root->GetTextContent(content.receive()), S_OK);
        // The unexpanded references contribute nothing to the text content, so it is empty
        // although the root has children.
        EXPECT_EQ(narrow(content), "");
        RFXMLNode reference;
        ASSERT_EQ(root->GetFirstChild(reference.receive()), S_OK);
        EXPECT_EQ(reference->NodeType(), XML_DOM_ENTITY_REFERENCE);
        // The reference node is kept without children, which is why it is written back as "&file;"
        // and not as the content of an entity.
        EXPECT_EQ(reference->HasChildNodes(), S_FALSE);
    }
    // An entity that only the outside DTD declares stays undeclared.
    RFXML xml;
    std::string leaking = doc;
    // The first "&web;" is the use in the root, since the declaration writes the name without an
    // ampersand. Its five characters give way to a name declared only in evil.dtd, so a successful
    // load would mean that the DTD had been read.
    leaking.replace(leaking.find("&web;"), 5, "&leak;");
    EXPECT_EQ(xml.loadText(utf8ToUtf16(leaking).c_str()), E_FAIL);
    RFStrRef errors;
    EXPECT_EQ(xml.getErrorText(&errors), S_OK);
    EXPECT_NE(narrow(errors).find("'leak' not defined"), std::string::npos) << narrow(errors);
}

TEST_F(XmlFacade, EncodingServices)
{
    RFXML xml;
    struct Case {
        const char16_t* name;
        int32_t supported;
    } cases[] = {{u"UTF-16BE", 1}, {u"UTF-16LE", 1}, {u"utf-8", 1}, {u"GB2312", 1},
        {u"ISO-8859-1", 1}, {u"NO-SUCH-ENCODING", 0}};
    for (const Case& c : cases) {
        // The flag starts at -1 so that an answer never written differs from 0. An unknown name is
        // still S_OK with a flag of 0; a null name is the failure.
        int32_t flag = -1;
        EXPECT_EQ(xml.isEncodingSupported(c.name, &flag), S_OK);
        EXPECT_EQ(flag, c.supported) << utf16ToUtf8(c.name);
    }
    int32_t flag = -1;
    EXPECT_EQ(xml.isEncodingSupported(nullptr, &flag), E_FAIL);
    EXPECT_EQ(xml.setLocale(0, u".1251"), S_OK);

    ScratchDirectory dir;
    const char16_t* text = u"<!ELEMENT a (#PCDATA)> \u00e9\u20ac";
    ASSERT_EQ(xml.writeTextToFile(text, dir.wide("a.dtd").c_str(), u"UTF-16LE"), S_OK);
    // The expected bytes are the string as it lies in memory, two per unit after the mark, so this
    // comparison relies on a little-endian host.
    EXPECT_EQ(dir.read("a.dtd"),
        std::string("\xFF\xFE", 2) +
            std::string(reinterpret_cast<const char*>(text), std::u16string_view(text).size() * 2));
    // A character the encoding lacks becomes a character reference.
    ASSERT_EQ(xml.writeTextToFile(text, dir.wide("b.dtd").c_str(), u"ISO-8859-1"), S_OK);
    // U+00E9 exists in ISO-8859-1 as the byte E9, while U+20AC does not and becomes its decimal
    // number, 8364. The markup characters are written as they are, without escaping.
    EXPECT_EQ(dir.read("b.dtd"), "<!ELEMENT a (#PCDATA)> \xE9&#8364;");
    // An unknown encoding writes nothing and leaves the file as it was.
    EXPECT_LT(xml.writeTextToFile(text, dir.wide("a.dtd").c_str(), u"NO-SUCH"), 0);
    // The size is still that of the first write, so the encoding has to be refused before the file
    // is opened for writing, which would cut it to nothing.
    EXPECT_EQ(dir.read("a.dtd").size(), 2 + std::u16string_view(text).size() * 2);
    EXPECT_LT(xml.saveToFile(dir.wide("a.dtd").c_str(), u"NO-SUCH", 0), 0);
    EXPECT_EQ(dir.read("a.dtd").size(), 2 + std::u16string_view(text).size() * 2);
}

TEST_F(XmlFacade, WithoutTheLibraryEveryOperationFails)
{
    ScratchDirectory empty;
    // This replaces the directory from SetUp with one that holds no library, and has to come
    // before the RFXML is constructed.
    shSetLoaderDirectory(empty.wide().c_str());
    RFXML xml;
    EXPECT_FALSE(xml.hasDocument());
    RFXMLNode node;
    EXPECT_LT(xml.createElement(u"a", &node), 0);
    EXPECT_FALSE(node);
    EXPECT_LT(xml.createDocument(u"", u"a", u"a", u"", u"", &node), 0);
    EXPECT_LT(xml.loadText(u"<a/>"), 0);
    RFStrRef text;
    EXPECT_LT(xml.saveToText(0, u"UTF-8", &text), 0);
    EXPECT_LT(xml.getDocumentElementNode(&node), 0);
    // The name itself is a valid one; the check depends on the library too and answers false
    // without it.
    EXPECT_FALSE(rfXMLIsValidName(u"my_report"));
}

TEST_F(XmlFacade, NamingHelpers)
{
    // Only the last extension is exchanged, so "data.out.xml" keeps ".out", and the dot in the
    // folder "/out.d" is not taken for one. The type NONE removes the extension and adds nothing.
    struct FileCase {
        const char16_t* path;
        int32_t type;
        const char* name;
    } files[] = {
        {u"/out/data.out.xml", RF_XML_METADATA_SCHEMA, "/out/data.out.xsd"},
        {u"/out/data", RF_XML_METADATA_DTD, "/out/data.dtd"},
        {u"/out.d/data", RF_XML_METADATA_SCHEMA, "/out.d/data.xsd"},
        {u"data.xml", RF_XML_METADATA_NONE, "data"},
    };
    for (const FileCase& c : files) {
        RFStrRef name;
        rfXMLMetadataFileName(c.path, c.type, &name);
        EXPECT_EQ(narrow(name), c.name);
    }
    RFStrRef longName;
    // The stem of 300 characters is cut to 255 before the extension is added, so the result is 259
    // characters long.
    const std::u16string stem(300, u'a');
    rfXMLMetadataFileName((stem + u".xml").c_str(), RF_XML_METADATA_DTD, &longName);
    EXPECT_EQ(narrow(longName), std::string(255, 'a') + ".dtd");

    struct NameCase {
        const char16_t* name;
        bool valid;
    } names[] = {{u"my_report", true}, {u"1report", false}, {u"p:x", true}, {u"a b", false},
        {u"", false}, {u"\u00e9t\u00e9", true}};
    for (const NameCase& c : names)
        EXPECT_EQ(rfXMLIsValidName(c.name), c.valid) << utf16ToUtf8(c.name);

    // The colon appears only when both parts are there. With neither, the output is left
    // untouched, which the text "kept" put in beforehand makes visible.
    struct QualifiedCase {
        const char16_t* prefix;
        const char16_t* local;
        const char* name;
    } qualified[] = {{u"p", u"x", "p:x"}, {u"p", nullptr, "p"}, {nullptr, u"x", "x"},
        {u"", u"x", "x"}, {nullptr, nullptr, "kept"}};
    for (const QualifiedCase& c : qualified) {
        RFStrRef name = RFStrRef::ofText(u"kept");
        rfXMLQualifiedName(c.prefix, c.local, &name);
        EXPECT_EQ(narrow(name), c.name);
    }
    RFStrRef encoding;
    rfXMLDefaultEncoding(&encoding);
    EXPECT_EQ(narrow(encoding), "UTF-16LE");
}

// The reference count of a string: a reference added and taken away.
ULONG countOf(IShString* s)
{
    s->AddRef();
    return s->Release();
}

TEST(StrRef, HoldsExactlyOneReference)
{
    RFStrRef a = RFStrRef::ofText(u"Name");
    ASSERT_FALSE(a.empty());
    // The count of a single holder is measured and not assumed to be 1; the later checks compare
    // against this baseline.
    const ULONG alone = countOf(a.get());
    {
        // Assigning a string to itself must not release the text before taking it again. The
        // returned holder adds one reference for as long as it lives, and the end of the block
        // gives it back.
        RFStrRef self = a.assign(a);
        EXPECT_EQ(self.get(), a.get());
        EXPECT_EQ(countOf(a.get()), alone + 1);
    }
    EXPECT_EQ(countOf(a.get()), alone);

    RFStrRef empty;
    // Joining onto an empty string hands back the other operand's object itself; two non-empty
    // operands make a new object and leave a as it was.
    EXPECT_EQ(empty.concat(a).get(), a.get());
    RFStrRef both = a.concat(RFStrRef::ofText(u"s"));
    EXPECT_EQ(narrow(both), "Names");
    EXPECT_NE(both.get(), a.get());

    EXPECT_TRUE(a.equals(RFStrRef::ofText(u"Name")));
    EXPECT_FALSE(a.equals(RFStrRef::ofText(u"name")));
    EXPECT_FALSE(a.equals(empty));
    EXPECT_FALSE(empty.equals(a));

    RFStrRef b;
    b.assignObject(a.get());
    EXPECT_EQ(countOf(a.get()), alone + 1);
    // Assigning the object already held nets to zero, so the count stays at one above the baseline
    // until the null text below releases it.
    b.assignObject(a.get());
    EXPECT_EQ(countOf(a.get()), alone + 1);
    b.assignText(nullptr);
    EXPECT_EQ(countOf(a.get()), alone);
    // The holder is null by now, yet the pointer can be read. The cast works because an empty
    // UTF-16 text begins with a zero byte, which ends a char string too.
    EXPECT_STREQ(reinterpret_cast<const char*>(b.textOrEmpty()), "");
}

TEST(ListCursor, WalksFromFirstToLastAndStaysAtTheEnd)
{
    MemContext* context = memContextCreate(0);
    ASSERT_NE(context, nullptr);
    ShList* list = shListCreate(context, nullptr);
    ASSERT_NE(list, nullptr);
    int values[3] = {1, 2, 3};
    RFListCursor none(list);
    EXPECT_EQ(none.next(), nullptr);
    EXPECT_EQ(none.first(), nullptr);
    // The loop variable is a reference, so the list gets the addresses of the array elements,
    // which the cursor checks compare against; a copy would give the address of the loop variable.
    for (int& v : values)
        shListAppend(list, &v);
    RFListCursor cursor(list);
    // A call of next before first does not start the walk but answers null, even though the list
    // has entries.
    EXPECT_EQ(cursor.next(), nullptr);
    EXPECT_EQ(cursor.first(), &values[0]);
    EXPECT_EQ(cursor.next(), &values[1]);
    EXPECT_EQ(cursor.next(), &values[2]);
    EXPECT_EQ(cursor.next(), nullptr);
    // Past the last entry the cursor stays at the end and does not wrap round; only first starts
    // it again.
    EXPECT_EQ(cursor.next(), nullptr);
    EXPECT_EQ(cursor.first(), &values[0]);
    // The list was created in the context, so it is freed before the context is destroyed.
    shListFree(list);
    memContextDestroy(context);
}

}  // namespace

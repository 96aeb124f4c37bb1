// The document object model of the XML service library, through the
// facade's document: node objects that outlive their document or a parse
// that replaces it, tree operations and the ones the DOM refuses, copies
// between documents, parsed namespaces read as written, and the
// serializer's switches.

#include <string>

#include <gtest/gtest.h>

#include "export/str_ref.h"
#include "export/xml_facade.h"
#include "platform/base/utf.h"
#include "runtime/loaders/loader_directory.h"

namespace {

// Builds or parses small XML documents through the RFXML facade, changes them through the node
// pointers it hands out, and checks HRESULTs, node values and serialized text. Most checks end in
// markup, which sets the serializer's switches on a document, saves it to a string and converts
// that to UTF-8 through narrow, so expected results can be plain literals. The fixture sets the
// loader directory before a test body runs and clears it once the body's own documents and nodes
// are gone.
std::string narrow(const RFStrRef& text)
{
    // A null text becomes a visible marker, so a comparison can tell it from an empty string and
    // no null pointer reaches the conversion.
    return text.text() ? utf16ToUtf8(text.text()) : "<null>";
}

class XmlDom : public ::testing::Test {
protected:
    void SetUp() override { shSetLoaderDirectory(utf8ToUtf16(VX_XML_LIBRARY_DIR).c_str()); }
    void TearDown() override { shSetLoaderDirectory(nullptr); }

    // Sets the switches on every call, so a result never depends on those an earlier call left on
    // the document. A failed save is recorded without stopping, because a fatal gtest assertion
    // cannot stand in a function that returns a value.
    static std::string markup(IXmlDOMDocument* doc, int32_t switches = XML_DOM_SAVE_NO_DECLARATION)
    {
        doc->SetOption(switches);
        RFStrRef out;
        EXPECT_EQ(doc->SaveToText(nullptr, out.receive()), S_OK);
        return narrow(out);
    }
    static std::string name(IXmlDOMNode* node)
    {
        RFStrRef out;
        EXPECT_EQ(node->GetNodeName(out.receive()), S_OK);
        return narrow(out);
    }
};

TEST_F(XmlDom, NodesOutliveTheirDocumentAndAReplacingParse)
{
    // Declared outside the block so that these two references outlive the facade, while root and
    // text are released with it.
    RFXMLNode kept, loose;
    {
        RFXML xml;
        RFXMLNode root;
        ASSERT_EQ(xml.createDocument(u"", u"r", u"", u"", u"", &root), S_OK);
        ASSERT_EQ(xml.createElement(u"kept", &kept), S_OK);
        ASSERT_EQ(root->AppendChild(kept.get()), S_OK);
        ASSERT_EQ(xml.createElement(u"loose", &loose), S_OK);
        RFXMLNode text;
        ASSERT_EQ(xml.createTextNode(u"t", &text), S_OK);  // never placed, freed with the document
        ASSERT_EQ(xml.loadText(u"<other/>"), S_OK);
        // The parse replaced the content; the old nodes still stand.
        EXPECT_EQ(name(kept.get()), "kept");
        // By now the document has other as its root element and kept still hangs under r in the
        // replaced tree, so the append is refused.
        EXPECT_EQ(xml.document()->AppendChild(kept.get()), E_INVALIDARG);
        RFXMLNode parent;
        ASSERT_EQ(kept->GetParentNode(parent.receive()), S_OK);
        EXPECT_EQ(name(parent.get()), "r");
    }
    EXPECT_EQ(name(kept.get()), "kept");
    // Both elements come from the first content, so they still share an owner and can be joined
    // after the facade is gone.
    ASSERT_EQ(kept->AppendChild(loose.get()), S_OK);
    RFXMLNode child;
    ASSERT_EQ(kept->GetFirstChild(child.receive()), S_OK);
    EXPECT_TRUE(child->IsSameNode(loose.get()));
    // No reference to r or its document is held here any more, yet both are still reachable: a
    // held node keeps its whole tree alive, not just itself.
    RFComRef<IXmlDOMDocument> owner;
    ASSERT_EQ(kept->GetOwnerDocument(owner.receive()), S_OK);
    EXPECT_EQ(markup(owner.get()), "<r><kept><loose/></kept></r>\n");
}

TEST_F(XmlDom, TextNodesNextToEachOtherStayNodesOfTheirOwn)
{
    RFXML xml;
    RFXMLNode root, a, b;
    ASSERT_EQ(xml.createDocument(u"", u"r", u"", u"", u"", &root), S_OK);
    ASSERT_EQ(xml.createTextNode(u"one", &a), S_OK);
    ASSERT_EQ(xml.createTextNode(u"two", &b), S_OK);
    ASSERT_EQ(root->AppendChild(a.get()), S_OK);
    ASSERT_EQ(root->AppendChild(b.get()), S_OK);
    // Going from "two" to "2" and then moving b in front of a gives "2one". Had the second append
    // merged the texts, b would no longer be a node to change and move separately.
    ASSERT_EQ(b->SetNodeValue(u"2"), S_OK);
    ASSERT_EQ(root->InsertBefore(b.get(), a.get()), S_OK);
    EXPECT_EQ(markup(xml.document()), "<r>2one</r>\n");
    ASSERT_EQ(root->RemoveChild(a.get()), S_OK);
    RFStrRef value;
    ASSERT_EQ(a->GetNodeValue(value.receive()), S_OK);
    EXPECT_EQ(narrow(value), "one");
    EXPECT_EQ(markup(xml.document()), "<r>2</r>\n");
}

TEST_F(XmlDom, RefusedTreeOperationsChangeNothing)
{
    RFXML xml, other;
    RFXMLNode root, child, grandchild, foreign, second, attribute, text;
    // The non-empty third argument is what gives this document its DOCTYPE line, seen in the final
    // comparison.
    ASSERT_EQ(xml.createDocument(u"", u"r", u"r", u"", u"", &root), S_OK);
    ASSERT_EQ(other.createDocument(u"", u"o", u"", u"", u"", &foreign), S_OK);
    ASSERT_EQ(xml.createElement(u"c", &child), S_OK);
    ASSERT_EQ(xml.createElement(u"g", &grandchild), S_OK);
    ASSERT_EQ(xml.createElement(u"second", &second), S_OK);
    ASSERT_EQ(xml.createAttribute(u"a", &attribute), S_OK);
    ASSERT_EQ(xml.createTextNode(u"t", &text), S_OK);
    ASSERT_EQ(root->AppendChild(child.get()), S_OK);
    ASSERT_EQ(child->AppendChild(grandchild.get()), S_OK);
    const std::string before = markup(xml.document());

    // The operations run while the array is initialised, in the order of its entries, so the
    // markup in before must be taken above it. The entry with the bad name passes second as its
    // out argument and therefore stands after the entries that use that node.
    struct Case {
        const char* what;
        HRESULT result;
    } cases[] = {
        {"node under itself", child->AppendChild(child.get())},
        {"ancestor under descendant", grandchild->AppendChild(root.get())},
        {"node of another document", root->AppendChild(foreign.get())},
        {"second root element", xml.document()->AppendChild(second.get())},
        {"text under the document", xml.document()->AppendChild(text.get())},
        {"attribute as a child", root->AppendChild(attribute.get())},
        {"child of a text", text->AppendChild(second.get())},
        {"reference that is no child", root->InsertBefore(second.get(), grandchild.get())},
        {"removing a non-child", root->RemoveChild(grandchild.get())},
        {"bad element name", xml.createElement(u"1x", &second)},
        {"attribute on a text", text->SetAttribute(u"a", u"v")},
        {"attribute of another element", child->RemoveAttributeNode(attribute.get())},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, E_INVALIDARG) << c.what;
    // One comparison after all the refusals is enough: a change left behind by any of them would
    // show here.
    EXPECT_EQ(markup(xml.document()), before);
    EXPECT_EQ(before, "<!DOCTYPE r>\n<r><c><g/></c></r>\n");
}

TEST_F(XmlDom, MovesFragmentsReplacementsAndCopies)
{
    RFXML xml;
    RFXMLNode root, a, b, fragment, x, y;
    ASSERT_EQ(xml.createDocument(u"", u"r", u"", u"", u"", &root), S_OK);
    ASSERT_EQ(xml.createElement(u"a", &a), S_OK);
    ASSERT_EQ(xml.createElement(u"b", &b), S_OK);
    ASSERT_EQ(root->AppendChild(a.get()), S_OK);
    ASSERT_EQ(root->AppendChild(b.get()), S_OK);
    // A placed node moves.
    ASSERT_EQ(b->AppendChild(a.get()), S_OK);
    EXPECT_EQ(markup(xml.document()), "<r><b><a/></b></r>\n");
    // A fragment places its children.
    ASSERT_EQ(xml.createDocumentFragment(&fragment), S_OK);
    ASSERT_EQ(xml.createElement(u"x", &x), S_OK);
    ASSERT_EQ(xml.createElement(u"y", &y), S_OK);
    ASSERT_EQ(fragment->AppendChild(x.get()), S_OK);
    ASSERT_EQ(fragment->AppendChild(y.get()), S_OK);
    // The children go in front of b in their own order, and the fragment is left empty, which
    // HasChildNodes reports as S_FALSE.
    ASSERT_EQ(root->InsertBefore(fragment.get(), b.get()), S_OK);
    EXPECT_EQ(fragment->HasChildNodes(), S_FALSE);
    EXPECT_EQ(markup(xml.document()), "<r><x/><y/><b><a/></b></r>\n");
    // Replacing, also the root element of the document.
    ASSERT_EQ(root->ReplaceChild(a.get(), y.get()), S_OK);
    // ReplaceChild takes the new node first and the old one second: a leaves b for the place of y,
    // so b is now empty.
    EXPECT_EQ(markup(xml.document()), "<r><x/><a/><b/></r>\n");
    RFXMLNode copy;
    ASSERT_EQ(root->CloneNode(TRUE, copy.receive()), S_OK);
    ASSERT_EQ(xml.setAttribute(copy.get(), u"copy", u"1"), S_OK);
    // Replacing swaps the root element in one step; appending the copy beside r would be refused
    // as a second root.
    ASSERT_EQ(xml.document()->ReplaceChild(copy.get(), root.get()), S_OK);
    EXPECT_EQ(markup(xml.document()), "<r copy=\"1\"><x/><a/><b/></r>\n");

    // A copy into another document, where it can be placed.
    RFXML other;
    RFXMLNode otherRoot, imported;
    ASSERT_EQ(other.createDocument(u"", u"page", u"", u"", u"", &otherRoot), S_OK);
    // ImportNode leaves copy where it is and returns a node owned by the other document; copy
    // itself could not be appended there.
    ASSERT_EQ(other.document()->ImportNode(copy.get(), TRUE, imported.receive()), S_OK);
    ASSERT_EQ(otherRoot->AppendChild(imported.get()), S_OK);
    EXPECT_EQ(markup(other.document()), "<page><r copy=\"1\"><x/><a/><b/></r></page>\n");
}

TEST_F(XmlDom, AttributesKeepTheirOrderAndReplaceByName)
{
    RFXML xml;
    RFXMLNode root, attribute;
    ASSERT_EQ(xml.createDocument(u"", u"r", u"", u"", u"", &root), S_OK);
    ASSERT_EQ(root->SetAttribute(u"b", u"1"), S_OK);
    ASSERT_EQ(root->SetAttribute(u"a", u"2"), S_OK);
    // Setting b again changes its value in place, so b stays before a. Values are plain text and
    // are escaped only when written, which is why "&amp;" below comes out as "&amp;amp;".
    ASSERT_EQ(root->SetAttribute(u"b", u"3 & <4>"), S_OK);
    ASSERT_EQ(xml.createAttribute(u"a", &attribute), S_OK);
    ASSERT_EQ(attribute->SetNodeValue(u"&amp;"), S_OK);
    // The node takes the slot of the existing a, and is itself the attribute found at index 1
    // afterwards. Indexes start at 0, so with two attributes index 2 is refused.
    ASSERT_EQ(root->SetAttributeNode(attribute.get()), S_OK);
    EXPECT_EQ(markup(xml.document()), "<r b=\"3 &amp; &lt;4&gt;\" a=\"&amp;amp;\"/>\n");
    ASSERT_EQ(root->AttributeCount(), 2);
    RFXMLNode at;
    ASSERT_EQ(root->GetAttributeAt(1, at.receive()), S_OK);
    EXPECT_TRUE(at->IsSameNode(attribute.get()));
    EXPECT_EQ(root->GetAttributeAt(2, at.receive()), E_INVALIDARG);
    EXPECT_EQ(root->RemoveAttribute(u"b"), S_OK);
    // Removing a name that is not there is no error, but S_FALSE tells it from a real removal.
    EXPECT_EQ(root->RemoveAttribute(u"b"), S_FALSE);
    EXPECT_EQ(markup(xml.document()), "<r a=\"&amp;amp;\"/>\n");
}

TEST_F(XmlDom, ParsedNamespacesReadAsWritten)
{
    RFXML xml;
    ASSERT_EQ(xml.loadText(u"<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                           u"xmlns=\"urn:d\" a=\"1\"><xs:element xs:name=\"n\"/><d/>"
                           u"</xs:schema>"),
        S_OK);
    RFXMLNode root, first;
    ASSERT_EQ(xml.getDocumentElementNode(&root), S_OK);
    EXPECT_EQ(name(root.get()), "xs:schema");
    // Namespace declarations count as attributes: xmlns:xs, xmlns and a make three.
    ASSERT_EQ(root->AttributeCount(), 3);
    RFStrRef value;
    ASSERT_EQ(root->GetAttribute(u"xmlns:xs", value.receive()), S_OK);
    EXPECT_EQ(narrow(value), "http://www.w3.org/2001/XMLSchema");
    ASSERT_EQ(root->GetFirstChild(first.receive()), S_OK);
    EXPECT_EQ(name(first.get()), "xs:element");
    ASSERT_EQ(first->GetAttribute(u"xs:name", value.receive()), S_OK);
    EXPECT_EQ(narrow(value), "n");
    EXPECT_EQ(markup(xml.document()),
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns=\"urn:d\" a=\"1\">"
        "<xs:element xs:name=\"n\"/><d/></xs:schema>\n");
}

TEST_F(XmlDom, SerializerSwitchesAndTheDeclaration)
{
    RFXML xml;
    // The input is already UTF-16, so the declared ISO-8859-1 does not govern how it is read; it
    // is only kept and written back. The leading byte order mark is accepted and not written
    // again.
    ASSERT_EQ(xml.loadText(u"\ufeff<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                           u"<div><script src=\"a.js\"></script><br/><p>x</p></div>"),
        S_OK);
    IXmlDOMDocument* doc = xml.document();
    EXPECT_EQ(markup(doc, 0),
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<div><script src=\"a.js\"/><br/><p>x</p></div>\n");
    EXPECT_EQ(markup(doc, XML_DOM_SAVE_NO_DECLARATION | XML_DOM_SAVE_XHTML),
        "<div><script src=\"a.js\"></script><br /><p>x</p></div>\n");
    // An element that holds text, such as p, stays on one line, so indenting adds no white space
    // to its content.
    EXPECT_EQ(markup(doc, XML_DOM_SAVE_NO_DECLARATION | XML_DOM_SAVE_INDENT),
        "<div>\n  <script src=\"a.js\"/>\n  <br/>\n  <p>x</p>\n</div>\n");
    // The declaration is the document's first child and can be taken away.
    RFXMLNode declaration;
    ASSERT_EQ(doc->GetFirstChild(declaration.receive()), S_OK);
    EXPECT_EQ(declaration->NodeType(), XML_DOM_XML_DECLARATION);
    EXPECT_EQ(name(declaration.get()), "xml");
    ASSERT_EQ(doc->RemoveChild(declaration.get()), S_OK);
    // Switches of 0 ask for no suppression, so the declaration is missing only because its node
    // was removed.
    EXPECT_EQ(markup(doc, 0), "<div><script src=\"a.js\"/><br/><p>x</p></div>\n");
}

}  // namespace

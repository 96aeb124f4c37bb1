#pragma once
// The node objects of the document object model: every node operation of
// xml_dom.h over a place in a document tree.  The document object shares
// the operations (NodeOps over IXmlDOMDocument).

#include <memory>

#include "peers/xmlparser/dom_tree.h"
#include "peers/xmlparser/xml_dom.h"

namespace vx::xml {

// Where a node object stands: a libxml2 node of a tree, or the XML
// declaration (node null).
struct DomPlace {
    std::shared_ptr<DomTree> tree;
    xmlNodePtr node = nullptr;
    std::shared_ptr<XmlDeclaration> declaration;
};

// Answered by this library's node objects only: the place behind a node.
inline constexpr IID IID_DomPlaceHolder = {
    0x6C1F4A10, 0x2B7E, 0x4E55, {0x9A, 0x61, 0x3D, 0x0E, 0x52, 0x7B, 0x11, 0x7F}};
class DomPlaceHolder {
public:
    virtual DomPlace place() const = 0;

protected:
    ~DomPlaceHolder() = default;
};

// The place of a node object of this library; false for null or a foreign
// object.
bool placeOf(IXmlDOMNode* node, DomPlace& out);

// A new reference to an object for the place in out: S_FALSE and null for
// no node, E_OUTOFMEMORY when it cannot be made.  A document node gets a
// document object.
HRESULT answerNode(const std::shared_ptr<DomTree>& tree, xmlNodePtr node, IXmlDOMNode** out);
HRESULT answerDeclaration(const std::shared_ptr<DomTree>& tree,
    std::shared_ptr<XmlDeclaration> declaration, IXmlDOMNode** out);

// Whether the text is an XML name (colons allowed).
bool isXmlName(const std::string& name);

template <class Base>
class NodeOps : public Base, public DomPlaceHolder {
public:
    int32_t NodeType() override;
    HRESULT GetNodeName(IShString** out) override;
    HRESULT GetNodeValue(IShString** out) override;
    HRESULT SetNodeValue(const WCHAR* value) override;
    HRESULT GetTextContent(IShString** out) override;
    HRESULT GetOwnerDocument(IXmlDOMDocument** out) override;
    HRESULT GetParentNode(IXmlDOMNode** out) override;
    HRESULT GetFirstChild(IXmlDOMNode** out) override;
    HRESULT GetLastChild(IXmlDOMNode** out) override;
    HRESULT GetPreviousSibling(IXmlDOMNode** out) override;
    HRESULT GetNextSibling(IXmlDOMNode** out) override;
    HRESULT HasChildNodes() override;
    BOOL IsSameNode(IXmlDOMNode* other) override;
    HRESULT AppendChild(IXmlDOMNode* child) override;
    HRESULT InsertBefore(IXmlDOMNode* child, IXmlDOMNode* reference) override;
    HRESULT ReplaceChild(IXmlDOMNode* child, IXmlDOMNode* old) override;
    HRESULT RemoveChild(IXmlDOMNode* child) override;
    HRESULT CloneNode(BOOL deep, IXmlDOMNode** out) override;
    HRESULT GetAttribute(const WCHAR* name, IShString** out) override;
    HRESULT SetAttribute(const WCHAR* name, const WCHAR* value) override;
    HRESULT RemoveAttribute(const WCHAR* name) override;
    HRESULT GetAttributeNode(const WCHAR* name, IXmlDOMNode** out) override;
    HRESULT SetAttributeNode(IXmlDOMNode* attribute) override;
    HRESULT RemoveAttributeNode(IXmlDOMNode* attribute) override;
    int32_t AttributeCount() override;
    HRESULT GetAttributeAt(int32_t index, IXmlDOMNode** out) override;
    HRESULT GetDocumentTypeInfo(
        IShString** name, IShString** publicId, IShString** systemId, IShString** subset) override;
    HRESULT GetXMLDeclInfo(
        IShString** version, IShString** encoding, IShString** standalone) override;
    HRESULT SetInternalSubset(const WCHAR* subset) override;

protected:
    ~NodeOps() = default;

private:
    xmlNodePtr element();
    HRESULT insert(IXmlDOMNode* child, IXmlDOMNode* reference, xmlNodePtr replacing);
};

// A node object for a node of the tree (not the document node).
IXmlDOMNode* newDomNode(
    std::shared_ptr<DomTree> tree, xmlNodePtr node, std::shared_ptr<XmlDeclaration> declaration);

}  // namespace vx::xml

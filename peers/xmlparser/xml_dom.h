#pragma once
// The document object model of the XML service library over libxml2's tree.
// The library's entry points hand the objects out through out arguments:
//
//   VX_CreateXMLDOMDocument(IXmlDOMDocument** out)   a new, empty document
//   VX_ConvertNodeTo<Kind>(IXmlDOMNode* node, IXmlDOMNode** out)
//       the node itself with a further reference when it is of that kind
//       (Element, Text, Attr; Document hands out an IXmlDOMDocument*),
//       else E_NOINTERFACE and null
//   VX_Convert<Kind>ToNode(IXmlDOMNode* node, IXmlDOMNode** out)
//       the node with a further reference (every node is an IXmlDOMNode)
//
// Conventions:
// - Every node is a reference-counted object; an out node receives a new
//   reference, or null when there is none (S_FALSE) or on failure.  Two
//   objects may stand for one node: IsSameNode tells.  A node keeps its
//   document alive; nodes made but never placed in the tree, and nodes taken
//   out of it, are freed with the document.
// - Texts going in are UTF-16 texts (null counts as empty); texts coming out
//   are strings made through the object factory the engine gave the library
//   (VX_SetObjectFactory): E_FAIL when there is none.
// - Names are taken as written: "p:name" is an element or attribute of that
//   name; namespace declarations are attributes named "xmlns" or
//   "xmlns:p".  A parsed document reads the same way (an element's namespace
//   declarations come before its other attributes).
// - Documents are parsed without loading a DTD or an external entity and
//   without the network; an entity reference stays an entity reference
//   node.  The XML declaration is a node of its own, the first child of the
//   document, when the document has one.
// - Child operations follow the DOM: a node of another document, a node
//   placed under itself or its descendant, or a child of a node kind that
//   takes none gives E_INVALIDARG and changes nothing; a placed node is
//   first taken from where it was; a document fragment places its
//   children.  An attribute is placed on an element with SetAttributeNode,
//   and a text or entity reference is placed under an attribute as its
//   value.

#include <cstdint>

#include "platform/com/unknown.h"

struct IShString;

inline constexpr IID IID_IXmlDOMNode = {
    0x6C1F4A10, 0x2B7E, 0x4E55, {0x9A, 0x61, 0x3D, 0x0E, 0x52, 0x7B, 0x11, 0x05}};
inline constexpr IID IID_IXmlDOMDocument = {
    0x6C1F4A10, 0x2B7E, 0x4E55, {0x9A, 0x61, 0x3D, 0x0E, 0x52, 0x7B, 0x11, 0x06}};

// Node type codes, those of the DOM and one for the XML declaration.
inline constexpr int32_t XML_DOM_ELEMENT = 1;
inline constexpr int32_t XML_DOM_ATTRIBUTE = 2;
inline constexpr int32_t XML_DOM_TEXT = 3;
inline constexpr int32_t XML_DOM_CDATA_SECTION = 4;
inline constexpr int32_t XML_DOM_ENTITY_REFERENCE = 5;
inline constexpr int32_t XML_DOM_ENTITY = 6;
inline constexpr int32_t XML_DOM_PROCESSING_INSTRUCTION = 7;
inline constexpr int32_t XML_DOM_COMMENT = 8;
inline constexpr int32_t XML_DOM_DOCUMENT = 9;
inline constexpr int32_t XML_DOM_DOCUMENT_TYPE = 10;
inline constexpr int32_t XML_DOM_DOCUMENT_FRAGMENT = 11;
inline constexpr int32_t XML_DOM_NOTATION = 12;
inline constexpr int32_t XML_DOM_XML_DECLARATION = 13;

// Serializer switches of a document (SetOption), or-ed together.
// Indent the markup (the include-white-space choice of the XML export).
inline constexpr int32_t XML_DOM_SAVE_INDENT = 0x01;
// Write no XML declaration, also when the document has one.
inline constexpr int32_t XML_DOM_SAVE_NO_DECLARATION = 0x80;
// Write by the XHTML rules: an element that may have content gets an end
// tag also when empty ("<script ...></script>"), an empty one a space
// before "/>" ("<br />").
inline constexpr int32_t XML_DOM_SAVE_XHTML = 0x100;

struct IXmlDOMDocument;

struct IXmlDOMNode : IUnknown {
    virtual int32_t NodeType() = 0;
    // The element's or attribute's name, the target of a processing
    // instruction, the name of the document type or of an entity
    // reference; "#text", "#cdata-section", "#comment", "#document",
    // "#document-fragment" and "xml" for the other kinds.
    virtual HRESULT GetNodeName(IShString** out) = 0;
    // The text of a text, CDATA section or comment, the data of a
    // processing instruction, the value of an attribute; S_FALSE and null
    // for the other kinds.
    virtual HRESULT GetNodeValue(IShString** out) = 0;
    // Sets the value of the kinds above; E_INVALIDARG for the others.
    virtual HRESULT SetNodeValue(const WCHAR* value) = 0;
    // The concatenated text of the node and its descendants.
    virtual HRESULT GetTextContent(IShString** out) = 0;

    virtual HRESULT GetOwnerDocument(IXmlDOMDocument** out) = 0;
    // An attribute's parent is its element.
    virtual HRESULT GetParentNode(IXmlDOMNode** out) = 0;
    virtual HRESULT GetFirstChild(IXmlDOMNode** out) = 0;
    virtual HRESULT GetLastChild(IXmlDOMNode** out) = 0;
    virtual HRESULT GetPreviousSibling(IXmlDOMNode** out) = 0;
    virtual HRESULT GetNextSibling(IXmlDOMNode** out) = 0;
    // S_OK with children, S_FALSE without.
    virtual HRESULT HasChildNodes() = 0;
    virtual BOOL IsSameNode(IXmlDOMNode* other) = 0;

    virtual HRESULT AppendChild(IXmlDOMNode* child) = 0;
    // Before reference, a child of this node; a null reference appends.
    virtual HRESULT InsertBefore(IXmlDOMNode* child, IXmlDOMNode* reference) = 0;
    // E_INVALIDARG when old is not a child of this node.
    virtual HRESULT ReplaceChild(IXmlDOMNode* child, IXmlDOMNode* old) = 0;
    virtual HRESULT RemoveChild(IXmlDOMNode* child) = 0;
    // A copy in the same document, not placed; deep copies the descendants
    // (an element's attributes are always copied).
    virtual HRESULT CloneNode(BOOL deep, IXmlDOMNode** out) = 0;

    // Attributes of an element; E_INVALIDARG on other kinds.  GetAttribute
    // answers S_FALSE and null when the element has no such attribute.
    virtual HRESULT GetAttribute(const WCHAR* name, IShString** out) = 0;
    virtual HRESULT SetAttribute(const WCHAR* name, const WCHAR* value) = 0;
    // S_FALSE when there is no such attribute.
    virtual HRESULT RemoveAttribute(const WCHAR* name) = 0;
    virtual HRESULT GetAttributeNode(const WCHAR* name, IXmlDOMNode** out) = 0;
    // Places the attribute, replacing one of the same name (which is taken
    // off); E_INVALIDARG when it is placed on another element.
    virtual HRESULT SetAttributeNode(IXmlDOMNode* attribute) = 0;
    // E_INVALIDARG when the attribute is not one of this element's.
    virtual HRESULT RemoveAttributeNode(IXmlDOMNode* attribute) = 0;
    // The attributes in document order.
    virtual int32_t AttributeCount() = 0;
    virtual HRESULT GetAttributeAt(int32_t index, IXmlDOMNode** out) = 0;

    // A document type: its name, public and system identifiers and internal
    // subset (null when absent); an XML declaration: version, encoding and
    // standalone (null when absent).  E_INVALIDARG and nulls for the other
    // kinds.
    virtual HRESULT GetDocumentTypeInfo(
        IShString** name, IShString** publicId, IShString** systemId, IShString** subset) = 0;
    virtual HRESULT GetXMLDeclInfo(
        IShString** version, IShString** encoding, IShString** standalone) = 0;
    // The internal subset of a document type, written between "[" and "]"
    // as given (declarations the document then carries); an empty or null
    // text takes it away.
    virtual HRESULT SetInternalSubset(const WCHAR* subset) = 0;

protected:
    ~IXmlDOMNode() = default;
};

struct IXmlDOMDocument : IXmlDOMNode {
    // Replaces the content with a document type declaration of the type
    // name and identifiers (nothing when the type name is empty) followed by
    // the root element, and answers the root.  The namespace argument is
    // kept but writes nothing: namespace declarations are attributes.
    // E_INVALIDARG for a root name that is no XML name (or a type name
    // that differs from it and is no XML name either).
    virtual HRESULT Initialize(const WCHAR* namespaceUri, const WCHAR* rootName,
        const WCHAR* typeName, const WCHAR* publicId, const WCHAR* systemId,
        IXmlDOMNode** root) = 0;
    virtual HRESULT GetDocumentElement(IXmlDOMNode** out) = 0;
    virtual HRESULT GetDocumentType(IXmlDOMNode** out) = 0;

    // New nodes of the document, not placed; E_INVALIDARG for an element,
    // attribute, processing instruction target or entity name that is no
    // XML name.
    virtual HRESULT CreateElement(const WCHAR* name, IXmlDOMNode** out) = 0;
    virtual HRESULT CreateAttribute(const WCHAR* name, IXmlDOMNode** out) = 0;
    virtual HRESULT CreateTextNode(const WCHAR* text, IXmlDOMNode** out) = 0;
    virtual HRESULT CreateCDATASection(const WCHAR* text, IXmlDOMNode** out) = 0;
    virtual HRESULT CreateComment(const WCHAR* text, IXmlDOMNode** out) = 0;
    virtual HRESULT CreateProcessingInstruction(
        const WCHAR* target, const WCHAR* data, IXmlDOMNode** out) = 0;
    virtual HRESULT CreateEntityReference(const WCHAR* name, IXmlDOMNode** out) = 0;
    virtual HRESULT CreateDocumentFragment(IXmlDOMNode** out) = 0;
    // Null or empty texts are absent from the declaration; the version
    // defaults to "1.0".  Placed as a child of the document, it becomes the
    // document's declaration, written first.
    virtual HRESULT CreateXMLDecl(const WCHAR* version, const WCHAR* encoding,
        const WCHAR* standalone, IXmlDOMNode** out) = 0;
    // A copy of a node of any document, owned by this one and not placed.
    virtual HRESULT ImportNode(IXmlDOMNode* node, BOOL deep, IXmlDOMNode** out) = 0;

    // Parse a text or a file into the document, replacing its content (also
    // when the parse fails: the document is then empty).  E_FAIL when the
    // text is not well-formed or the file cannot be read; the errors are
    // kept.  Nodes handed out before stay valid but belong to the content
    // that was replaced.
    virtual HRESULT LoadText(const WCHAR* text) = 0;
    virtual HRESULT LoadFile(const WCHAR* fileName) = 0;
    // The errors of the last parse, in order: "line:column: message".
    virtual int32_t ErrorCount() = 0;
    virtual HRESULT GetError(int32_t index, IShString** out) = 0;

    // The serializer switches (XML_DOM_SAVE_*) used by SaveToText and, or-ed
    // with the indent switch of the call, by SaveToFile.
    virtual HRESULT SetOption(int32_t switches) = 0;
    // The document as text.  The declaration, when written, names the
    // encoding given (its own when none is given).
    virtual HRESULT SaveToText(const WCHAR* encoding, IShString** out) = 0;
    // The document in the encoding (UTF-8 when none is given; a UTF-16
    // encoding begins with its byte-order mark), written to the file, which
    // is replaced only when complete.  Characters the encoding cannot hold
    // are written as character references.  E_INVALIDARG for an encoding
    // libxml2 does not know; E_FAIL when the file cannot be written.
    virtual HRESULT SaveToFile(const WCHAR* fileName, const WCHAR* encoding, BOOL indent) = 0;

protected:
    ~IXmlDOMDocument() = default;
};

#pragma once
// RFXML: the one object through which the XML export, its template parsers
// and the XML Schema and DTD writers build, parse, query and write XML.  It
// owns one document of the XML service library, made when it is
// constructed; every operation is one call of the library or a few of them.
//
// Results are COM statuses: negative for failure (the library's status,
// E_FAIL, E_POINTER where a node is missing).  An out node receives a new
// reference, or stays empty on failure; an out text receives the text or
// stays empty.  Without the library every operation answers E_FAIL.

#include <cstdint>

#include "export/com_ref.h"
#include "export/str_ref.h"
#include "peers/xmlparser/xml_dom.h"

struct IXmlParserLib;

using RFXMLNode = RFComRef<IXmlDOMNode>;

class RFXML {
public:
    RFXML();
    ~RFXML();
    RFXML(const RFXML&) = delete;
    RFXML& operator=(const RFXML&) = delete;

    // Whether the library gave a document.
    bool hasDocument() const { return static_cast<bool>(document_); }
    IXmlDOMDocument* document() const { return document_.get(); }

    // The document's content becomes a document type declaration (none for
    // an empty type name) and the root element, which out receives.
    HRESULT createDocument(const WCHAR* namespaceUri, const WCHAR* rootName, const WCHAR* typeName,
        const WCHAR* publicId, const WCHAR* systemId, RFXMLNode* root);
    HRESULT createElement(const WCHAR* name, RFXMLNode* out);
    // Its value is given by appending a text to it.
    HRESULT createAttribute(const WCHAR* name, RFXMLNode* out);
    HRESULT createTextNode(const WCHAR* text, RFXMLNode* out);
    HRESULT createXMLDecl(
        const WCHAR* version, const WCHAR* encoding, const WCHAR* standalone, RFXMLNode* out);
    HRESULT createProcessingInstruction(const WCHAR* target, const WCHAR* data, RFXMLNode* out);
    HRESULT createCDATASection(const WCHAR* text, RFXMLNode* out);
    HRESULT createComment(const WCHAR* text, RFXMLNode* out);
    HRESULT createEntityReference(const WCHAR* name, RFXMLNode* out);
    HRESULT createDocumentFragment(RFXMLNode* out);

    // The texts of an XML declaration, of a document type, of a processing
    // instruction, of a CDATA section and of a comment; all empty when the
    // node is not of the kind.
    HRESULT getXMLDeclInfo(
        IXmlDOMNode* node, RFStrRef* version, RFStrRef* encoding, RFStrRef* standalone);
    HRESULT getDocumentTypeInfo(IXmlDOMNode* node, RFStrRef* name, RFStrRef* publicId,
        RFStrRef* systemId, RFStrRef* subset);
    HRESULT getProcessingInstructionInfo(IXmlDOMNode* node, RFStrRef* target, RFStrRef* data);
    HRESULT getCDATAText(IXmlDOMNode* node, RFStrRef* text);
    HRESULT getCommentText(IXmlDOMNode* node, RFStrRef* text);

    // A text node of the text as the parent's last child.
    HRESULT appendText(IXmlDOMNode* parent, const WCHAR* text);
    // The value of the node's first text child (a text node, not a CDATA
    // section); empty when it has none.  E_POINTER without a node.
    HRESULT getText(IXmlDOMNode* node, RFStrRef* text);

    HRESULT setAttribute(IXmlDOMNode* element, const WCHAR* name, const WCHAR* value);
    HRESULT getAttribute(IXmlDOMNode* element, const WCHAR* name, RFStrRef* value);
    HRESULT setAttributeNode(IXmlDOMNode* element, IXmlDOMNode* attribute);
    HRESULT removeAttributeNode(IXmlDOMNode* element, IXmlDOMNode* attribute);

    // Parse into the document; E_FAIL also when the parser recorded errors
    // in a document it could read (getErrorText tells them).
    HRESULT loadFile(const WCHAR* fileName);
    HRESULT loadText(const WCHAR* text);
    // Writes the document; includeWhitespace indents it.
    HRESULT saveToFile(const WCHAR* fileName, const WCHAR* encoding, int32_t includeWhitespace);
    // The document as text; its declaration names the encoding.
    HRESULT saveToText(int32_t includeWhitespace, const WCHAR* encoding, RFStrRef* text);
    HRESULT getDocumentElementNode(RFXMLNode* out);
    // The messages of the last parse joined by CR LF; empty when there were
    // none.
    HRESULT getErrorText(RFStrRef* text);

    // The first document type among the document's children gets the
    // internal subset; out receives it.
    HRESULT setInternalSubset(const WCHAR* subset, RFXMLNode* documentType);
    // A text (not the document) written to a file in the encoding.
    HRESULT writeTextToFile(const WCHAR* text, const WCHAR* fileName, const WCHAR* encoding);
    // On a system whose ANSI code page is a double-byte one only "UTF-8",
    // "UTF-16LE" and "UTF-16BE" (exactly so written) are accepted; else the
    // library decides.  E_FAIL for a null name.
    HRESULT isEncodingSupported(const WCHAR* encoding, int32_t* supported);
    // The locale the library converts text by (category 0, ".1251").
    HRESULT setLocale(int32_t category, const WCHAR* locale);

private:
    template <class Make>
    HRESULT create(RFXMLNode* out, Make make);

    IXmlParserLib* service_ = nullptr;
    RFComRef<IXmlDOMDocument> document_;
};

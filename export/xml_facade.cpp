// The XML document facade over the XML service library.

#include "export/xml_facade.h"

#include <string>

#include "export/xml_code_pages.h"
#include "runtime/loaders/xml_parser_lib.h"

namespace {

// Wraps the XML service library: the constructor asks it for a service and then for one document,
// and the methods check their pointers, clear their outputs and pass the call on to that document,
// to a node or to the service. Node creation runs through one shared template, and parsing turns
// recorded parser errors into a failure status. Save options stay set on the document between
// calls, so each save sets them anew. A document exists only if the service does, which lets
// methods test document_ alone before they use both.
constexpr std::u16string_view kLineEnd = u"\r\n";

// The service's own functions answer with pointer-sized integers; this narrows them to the 32 bits
// of an HRESULT.
HRESULT status(intptr_t result) { return static_cast<HRESULT>(result); }

// The library answers 0 without an entry: that is no node.
HRESULT nodeStatus(HRESULT hr, const RFXMLNode& node)
{
    return SUCCEEDED(hr) && !node ? E_FAIL : hr;
}

// Outputs are cleared before any check, so a caller that ignores the status can't read a text left
// from an earlier call. A null output is allowed.
void clear(RFStrRef* text)
{
    if (text)
        *text = RFStrRef();
}

// Gives the slot the library writes a text into. A null text has no slot and yields E_POINTER
// before the library is called.
HRESULT receive(RFStrRef* text, IShString*** slot)
{
    if (!text)
        return E_POINTER;
    *slot = text->receive();
    return S_OK;
}

}  // namespace

RFXML::RFXML()
{
    // A constructor has no status to return, so a failure shows only as a null service_ or
    // document_, which the later calls test.
    if (xmlParserLibCreate(&service_) != S_OK)
        service_ = nullptr;
    if (service_)
        service_->CreateXMLDOMDocument(document_.receive());
}

RFXML::~RFXML()
{
    // The document came from the service and is released before it. Left to the member's own
    // destructor, it would go after the body, and so after the service's Release.
    document_.reset();
    if (service_)
        service_->Release();
}

HRESULT RFXML::createDocument(const WCHAR* namespaceUri, const WCHAR* rootName,
    const WCHAR* typeName, const WCHAR* publicId, const WCHAR* systemId, RFXMLNode* root)
{
    if (!root)
        return E_POINTER;
    root->reset();
    if (!document_)
        return E_FAIL;
    // The status is passed on as it is: unlike in create(), success is not turned into E_FAIL when
    // no root was received.
    return document_->Initialize(
        namespaceUri, rootName, typeName, publicId, systemId, root->receive());
}

// The common path of the node makers below: check the output, empty it, check the document, then
// let make call the library. The lambdas capture by reference, which holds because make runs
// before this returns.
template <class Make>
HRESULT RFXML::create(RFXMLNode* out, Make make)
{
    if (!out)
        return E_POINTER;
    out->reset();
    if (!document_)
        return E_FAIL;
    // nodeStatus takes the node by reference, so it sees what make has just put there.
    return nodeStatus(make(document_.get(), out->receive()), *out);
}

HRESULT RFXML::createElement(const WCHAR* name, RFXMLNode* out)
{
    return create(
        out, [&](IXmlDOMDocument* d, IXmlDOMNode** slot) { return d->CreateElement(name, slot); });
}
HRESULT RFXML::createAttribute(const WCHAR* name, RFXMLNode* out)
{
    return create(out,
        [&](IXmlDOMDocument* d, IXmlDOMNode** slot) { return d->CreateAttribute(name, slot); });
}
HRESULT RFXML::createTextNode(const WCHAR* text, RFXMLNode* out)
{
    return create(
        out, [&](IXmlDOMDocument* d, IXmlDOMNode** slot) { return d->CreateTextNode(text, slot); });
}
HRESULT RFXML::createXMLDecl(
    const WCHAR* version, const WCHAR* encoding, const WCHAR* standalone, RFXMLNode* out)
{
    return create(out, [&](IXmlDOMDocument* d, IXmlDOMNode** slot) {
        return d->CreateXMLDecl(version, encoding, standalone, slot);
    });
}
HRESULT RFXML::createProcessingInstruction(const WCHAR* target, const WCHAR* data, RFXMLNode* out)
{
    return create(out, [&](IXmlDOMDocument* d, IXmlDOMNode** slot) {
        return d->CreateProcessingInstruction(target, data, slot);
    });
}
HRESULT RFXML::createCDATASection(const WCHAR* text, RFXMLNode* out)
{
    return create(out,
        [&](IXmlDOMDocument* d, IXmlDOMNode** slot) { return d->CreateCDATASection(text, slot); });
}
HRESULT RFXML::createComment(const WCHAR* text, RFXMLNode* out)
{
    return create(
        out, [&](IXmlDOMDocument* d, IXmlDOMNode** slot) { return d->CreateComment(text, slot); });
}
HRESULT RFXML::createEntityReference(const WCHAR* name, RFXMLNode* out)
{
    return create(out, [&](IXmlDOMDocument* d, IXmlDOMNode** slot) {
        return d->CreateEntityReference(name, slot);
    });
}
HRESULT RFXML::createDocumentFragment(RFXMLNode* out)
{
    return create(out,
        [&](IXmlDOMDocument* d, IXmlDOMNode** slot) { return d->CreateDocumentFragment(slot); });
}

// Each output may be null when the caller doesn't want that text. A node of another kind gives
// S_FALSE, which SUCCEEDED accepts, so callers that must tell the cases apart compare with S_OK.
HRESULT RFXML::getXMLDeclInfo(
    IXmlDOMNode* node, RFStrRef* version, RFStrRef* encoding, RFStrRef* standalone)
{
    clear(version);
    clear(encoding);
    clear(standalone);
    if (!node)
        return E_POINTER;
    if (node->NodeType() != XML_DOM_XML_DECLARATION)
        return S_FALSE;
    // The library gets three real slots whatever the caller passed; only the wanted texts are
    // copied out. That happens on failure too, with whatever was received.
    RFStrRef v, e, s;
    const HRESULT hr = node->GetXMLDeclInfo(v.receive(), e.receive(), s.receive());
    if (version)
        *version = v;
    if (encoding)
        *encoding = e;
    if (standalone)
        *standalone = s;
    return hr;
}

HRESULT RFXML::getDocumentTypeInfo(
    IXmlDOMNode* node, RFStrRef* name, RFStrRef* publicId, RFStrRef* systemId, RFStrRef* subset)
{
    clear(name);
    clear(publicId);
    clear(systemId);
    clear(subset);
    if (!node)
        return E_POINTER;
    if (node->NodeType() != XML_DOM_DOCUMENT_TYPE)
        return S_FALSE;
    // Local texts for the same reason as in getXMLDeclInfo: any of the four outputs may be null.
    RFStrRef n, p, s, i;
    const HRESULT hr =
        node->GetDocumentTypeInfo(n.receive(), p.receive(), s.receive(), i.receive());
    if (name)
        *name = n;
    if (publicId)
        *publicId = p;
    if (systemId)
        *systemId = s;
    if (subset)
        *subset = i;
    return hr;
}

// The target is read as the node's name and the data as its value. The target is required and data
// optional: a null target gives E_POINTER and data stays empty, while a null data leaves the
// status of reading the target.
HRESULT RFXML::getProcessingInstructionInfo(IXmlDOMNode* node, RFStrRef* target, RFStrRef* data)
{
    clear(target);
    clear(data);
    if (!node)
        return E_POINTER;
    if (node->NodeType() != XML_DOM_PROCESSING_INSTRUCTION)
        return S_FALSE;
    IShString** slot = nullptr;
    HRESULT hr = receive(target, &slot);
    if (SUCCEEDED(hr))
        hr = node->GetNodeName(slot);
    if (SUCCEEDED(hr) && SUCCEEDED(receive(data, &slot)))
        hr = node->GetNodeValue(slot);
    return hr;
}

// The kind is tested before the output, so a null text gives E_POINTER only for a CDATA node and
// S_FALSE for another kind.
HRESULT RFXML::getCDATAText(IXmlDOMNode* node, RFStrRef* text)
{
    clear(text);
    if (!node)
        return E_POINTER;
    if (node->NodeType() != XML_DOM_CDATA_SECTION)
        return S_FALSE;
    IShString** slot = nullptr;
    const HRESULT hr = receive(text, &slot);
    return FAILED(hr) ? hr : node->GetNodeValue(slot);
}

HRESULT RFXML::getCommentText(IXmlDOMNode* node, RFStrRef* text)
{
    clear(text);
    if (!node)
        return E_POINTER;
    if (node->NodeType() != XML_DOM_COMMENT)
        return S_FALSE;
    IShString** slot = nullptr;
    const HRESULT hr = receive(text, &slot);
    return FAILED(hr) ? hr : node->GetNodeValue(slot);
}

// The status is that of the first step to fail: making the text node or appending it.
HRESULT RFXML::appendText(IXmlDOMNode* parent, const WCHAR* text)
{
    if (!parent)
        return E_POINTER;
    RFXMLNode node;
    const HRESULT hr = createTextNode(text, &node);
    return FAILED(hr) ? hr : parent->AppendChild(node.get());
}

HRESULT RFXML::getText(IXmlDOMNode* node, RFStrRef* text)
{
    clear(text);
    if (!node || !text)
        return E_POINTER;
    RFXMLNode child;
    HRESULT hr = node->GetFirstChild(child.receive());
    while (SUCCEEDED(hr) && child) {
        // Other children are passed over and the search ends at the first text. For a comment,
        // "one", an element and "two" the result is "one", not "onetwo".
        if (child->NodeType() == XML_DOM_TEXT)
            return child->GetNodeValue(text->receive());
        RFXMLNode next;
        hr = child->GetNextSibling(next.receive());
        child = next;
    }
    // S_FALSE marks a node without a text child, apart from a text child that is empty.
    return FAILED(hr) ? hr : S_FALSE;
}

HRESULT RFXML::setAttribute(IXmlDOMNode* element, const WCHAR* name, const WCHAR* value)
{
    return element ? element->SetAttribute(name, value) : E_POINTER;
}

HRESULT RFXML::getAttribute(IXmlDOMNode* element, const WCHAR* name, RFStrRef* value)
{
    clear(value);
    if (!element || !value)
        return E_POINTER;
    return element->GetAttribute(name, value->receive());
}

HRESULT RFXML::setAttributeNode(IXmlDOMNode* element, IXmlDOMNode* attribute)
{
    return element && attribute ? element->SetAttributeNode(attribute) : E_POINTER;
}

HRESULT RFXML::removeAttributeNode(IXmlDOMNode* element, IXmlDOMNode* attribute)
{
    return element && attribute ? element->RemoveAttributeNode(attribute) : E_POINTER;
}

HRESULT RFXML::loadFile(const WCHAR* fileName)
{
    if (!document_)
        return E_FAIL;
    const HRESULT hr = document_->LoadFile(fileName);
    // The library can report success and still have recorded errors; both must be looked at. The
    // errors stay with the document for getErrorText.
    return SUCCEEDED(hr) && document_->ErrorCount() > 0 ? E_FAIL : hr;
}

HRESULT RFXML::loadText(const WCHAR* text)
{
    if (!document_)
        return E_FAIL;
    const HRESULT hr = document_->LoadText(text);
    return SUCCEEDED(hr) && document_->ErrorCount() > 0 ? E_FAIL : hr;
}

HRESULT RFXML::saveToFile(const WCHAR* fileName, const WCHAR* encoding, int32_t includeWhitespace)
{
    if (!document_)
        return E_FAIL;
    // Clears an indent option left by an earlier saveToText; here indentation is asked for by the
    // argument of SaveToFile.
    document_->SetOption(0);
    return document_->SaveToFile(fileName, encoding, includeWhitespace ? TRUE : FALSE);
}

HRESULT RFXML::saveToText(int32_t includeWhitespace, const WCHAR* encoding, RFStrRef* text)
{
    clear(text);
    if (!text)
        return E_POINTER;
    if (!document_)
        return E_FAIL;
    // SaveToText has no indent argument, so the choice goes through the document's option, set on
    // each call in both directions.
    document_->SetOption(includeWhitespace ? XML_DOM_SAVE_INDENT : 0);
    return document_->SaveToText(encoding, text->receive());
}

HRESULT RFXML::getDocumentElementNode(RFXMLNode* out)
{
    if (!out)
        return E_POINTER;
    out->reset();
    if (!document_)
        return E_FAIL;
    RFXMLNode element;
    HRESULT hr = document_->GetDocumentElement(element.receive());
    if (FAILED(hr))
        return hr;
    if (!element)
        return E_FAIL;
    // The document gives its root through the element interface; the service turns that into the
    // node interface used everywhere else.
    hr = status(service_->ConvertElementToNode(element.get(), out->receive()));
    return nodeStatus(hr, *out);
}

HRESULT RFXML::getErrorText(RFStrRef* text)
{
    clear(text);
    if (!text)
        return E_POINTER;
    if (!document_)
        return E_FAIL;
    std::u16string joined;
    for (int32_t i = 0; i < document_->ErrorCount(); ++i) {
        RFStrRef message;
        // A message that can't be fetched is skipped without a blank line in its place: "a", a
        // failure and "b" join as "a", CR LF, "b".
        if (FAILED(document_->GetError(i, message.receive())))
            continue;
        if (!joined.empty())
            joined += kLineEnd;
        joined += message.textOrEmpty();
    }
    if (!joined.empty())
        text->assignText(joined.c_str());
    return S_OK;
}

HRESULT RFXML::setInternalSubset(const WCHAR* subset, RFXMLNode* documentType)
{
    if (!documentType)
        return E_POINTER;
    documentType->reset();
    RFXMLNode element;
    HRESULT hr = getDocumentElementNode(&element);
    if (FAILED(hr))
        return hr;
    // The document type is a sibling of the root element, so the search goes up from the root to
    // the document node and along its children. A document without a root fails before this.
    RFXMLNode documentNode;
    hr = element->GetParentNode(documentNode.receive());
    if (FAILED(hr) || !documentNode)
        return FAILED(hr) ? hr : E_FAIL;
    RFXMLNode child;
    hr = documentNode->GetFirstChild(child.receive());
    while (SUCCEEDED(hr) && child) {
        if (child->NodeType() == XML_DOM_DOCUMENT_TYPE) {
            *documentType = child;
            // documentType is already set here, so the caller has the node even when setting the
            // subset fails.
            return child->SetInternalSubset(subset);
        }
        RFXMLNode next;
        hr = child->GetNextSibling(next.receive());
        child = next;
    }
    // Reached with a success status when there is no document type; an empty documentType is then
    // the only sign.
    return hr;
}

// Needs the service but no document. The const_casts are there because the library declares its
// text parameters without const.
HRESULT RFXML::writeTextToFile(const WCHAR* text, const WCHAR* fileName, const WCHAR* encoding)
{
    if (!service_)
        return E_FAIL;
    return status(service_->StringToFileEncoded(
        const_cast<WCHAR*>(text), const_cast<WCHAR*>(fileName), const_cast<WCHAR*>(encoding)));
}

HRESULT RFXML::isEncodingSupported(const WCHAR* encoding, int32_t* supported)
{
    if (!encoding)
        return E_FAIL;
    if (rfIsDoubleByteCodePage()) {
        // The comparison is exact: "UTF-8" gives 1 and "utf-8" gives 0. This branch asks nothing
        // of the library, so it also answers without a service and accepts a null supported.
        const std::u16string_view name(encoding);
        if (supported)
            *supported = name == u"UTF-8" || name == u"UTF-16LE" || name == u"UTF-16BE" ? 1 : 0;
        return S_OK;
    }
    if (!service_ || !supported)
        return E_FAIL;
    return status(service_->IsEncodingSupported(const_cast<WCHAR*>(encoding), supported));
}

HRESULT RFXML::setLocale(int32_t category, const WCHAR* locale)
{
    if (!service_)
        return E_FAIL;
    // The library takes the category in a pointer-typed argument; the number itself is carried
    // there, not an address.
    return status(service_->SetLocale(
        reinterpret_cast<void*>(static_cast<intptr_t>(category)), const_cast<WCHAR*>(locale)));
}

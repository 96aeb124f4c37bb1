// The entry points of the XML service library, looked up by name by the
// runtime's XmlParserLib: the SAX parser, the trace writer, the document
// object model (xml_dom.h) and the encoding services (encodings.h).  The
// list of the encodings libxml2 knows is not offered: iconv gives no list.
// The library stays loaded once loaded: libxml2 keeps per-thread state that
// must not outlive its code.

#include <cstdint>

#include "peers/xmlparser/dom_document.h"
#include "peers/xmlparser/encodings.h"
#include "peers/xmlparser/object_factory.h"
#include "peers/xmlparser/sax_parser.h"
#include "peers/xmlparser/xml_dom.h"
#include "peers/xmlparser/xml_trace.h"
#include "runtime/loaders/xml_parser_lib.h"

#define VX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

template <typename T>
intptr_t handOut(void* out, T* object)
{
    if (!out)
        return E_INVALIDARG;
    *static_cast<T**>(out) = object;
    return object ? S_OK : E_OUTOFMEMORY;
}

// The node itself with a further reference when it is of the kind (any
// kind for 0).
intptr_t convert(void* node, void* out, int32_t kind)
{
    if (!out)
        return E_INVALIDARG;
    auto** answer = static_cast<IXmlDOMNode**>(out);
    *answer = nullptr;
    auto* n = static_cast<IXmlDOMNode*>(node);
    if (!n)
        return E_INVALIDARG;
    if (kind != 0 && n->NodeType() != kind)
        return E_NOINTERFACE;
    n->AddRef();
    *answer = n;
    return S_OK;
}

}  // namespace

VX_EXPORT HRESULT DllCanUnloadNow() { return S_FALSE; }

VX_EXPORT intptr_t VX_SetObjectFactory(IXmlObjectFactory* factory)
{
    vx::xml::setObjectFactory(factory);
    return S_OK;
}

VX_EXPORT intptr_t VX_CreateXMLSAXParser(void* out)
{
    return handOut(out, vx::xml::newSaxParser());
}
VX_EXPORT intptr_t VX_CreateXMLTrace(void* out) { return handOut(out, vx::xml::newXmlTrace()); }
VX_EXPORT intptr_t VX_CreateXMLDOMDocument(void* out)
{
    return handOut(out, vx::xml::newDomDocument());
}

VX_EXPORT intptr_t VX_ConvertNodeToDocument(void* node, void* out)
{
    if (!out)
        return E_INVALIDARG;
    *static_cast<IXmlDOMDocument**>(out) = nullptr;
    auto* n = static_cast<IXmlDOMNode*>(node);
    if (!n)
        return E_INVALIDARG;
    return n->QueryInterface(IID_IXmlDOMDocument, static_cast<void**>(out));
}
VX_EXPORT intptr_t VX_ConvertNodeToText(void* node, void* out)
{
    return convert(node, out, XML_DOM_TEXT);
}
VX_EXPORT intptr_t VX_ConvertNodeToElement(void* node, void* out)
{
    return convert(node, out, XML_DOM_ELEMENT);
}
VX_EXPORT intptr_t VX_ConvertNodeToAttr(void* node, void* out)
{
    return convert(node, out, XML_DOM_ATTRIBUTE);
}

#define VX_TO_NODE(name)                                                                           \
    VX_EXPORT intptr_t name(void* node, void* out) { return convert(node, out, 0); }
VX_TO_NODE(VX_ConvertTextToNode)
VX_TO_NODE(VX_ConvertElementToNode)
VX_TO_NODE(VX_ConvertDocumentTypeToNode)
VX_TO_NODE(VX_ConvertXMLDeclToNode)
VX_TO_NODE(VX_ConvertProcessingInstructionToNode)
VX_TO_NODE(VX_ConvertAttrToNode)
VX_TO_NODE(VX_ConvertCommentToNode)
VX_TO_NODE(VX_ConvertCDATASectionToNode)

VX_EXPORT intptr_t VX_GetDefaultEncoding(void* out)
{
    return vx::xml::defaultEncoding(static_cast<IShString**>(out));
}
VX_EXPORT intptr_t VX_GetAnsiEncoding(void* out)
{
    return vx::xml::ansiEncoding(static_cast<IShString**>(out));
}
VX_EXPORT intptr_t VX_IsEncodingSupported(void* name, void* flag)
{
    return vx::xml::isEncodingSupported(
        static_cast<const WCHAR*>(name), static_cast<int32_t*>(flag));
}
VX_EXPORT intptr_t VX_StringToFileEncoded(void* text, void* fileName, void* encoding)
{
    return vx::xml::stringToFileEncoded(static_cast<const WCHAR*>(text),
        static_cast<const WCHAR*>(fileName), static_cast<const WCHAR*>(encoding));
}
// The category travels as the pointer's value.
VX_EXPORT intptr_t VX_SetLocale(void* category, void* locale)
{
    return vx::xml::setLocale(static_cast<int32_t>(reinterpret_cast<intptr_t>(category)),
        static_cast<const WCHAR*>(locale));
}
VX_EXPORT intptr_t VX_GetLocale(void* category, void* out)
{
    return vx::xml::getLocale(
        static_cast<int32_t>(reinterpret_cast<intptr_t>(category)), static_cast<IShString**>(out));
}
VX_EXPORT intptr_t VX_GetSupportedEncodings(void*, void*) { return E_NOTIMPL; }

// The entry points of the XML service library, looked up by name by the
// runtime's XmlParserLib.  The SAX parser and the trace writer are built;
// the document (DOM) and encoding operations answer E_NOTIMPL until the XML
// export needs them.  The library stays loaded once loaded: libxml2 keeps
// per-thread state that must not outlive its code.

#include <cstdint>

#include "peers/xmlparser/sax_parser.h"
#include "peers/xmlparser/xml_trace.h"
#include "runtime/loaders/xml_parser_lib.h"

#define VX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

IXmlObjectFactory* g_factory = nullptr;

template <typename T>
intptr_t handOut(void* out, T* object)
{
    if (!out)
        return E_INVALIDARG;
    *static_cast<T**>(out) = object;
    return object ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

VX_EXPORT HRESULT DllCanUnloadNow() { return S_FALSE; }

VX_EXPORT intptr_t VX_SetObjectFactory(IXmlObjectFactory* factory)
{
    if (factory)
        factory->AddRef();
    if (g_factory)
        g_factory->Release();
    g_factory = factory;
    return S_OK;
}

VX_EXPORT intptr_t VX_CreateXMLSAXParser(void* out)
{
    return handOut(out, vx::xml::newSaxParser());
}
VX_EXPORT intptr_t VX_CreateXMLTrace(void* out) { return handOut(out, vx::xml::newXmlTrace()); }

// Not supported yet: nothing is read or written through the arguments.
VX_EXPORT intptr_t VX_CreateXMLDOMDocument(void*) { return E_NOTIMPL; }
VX_EXPORT intptr_t VX_GetDefaultEncoding(void*) { return E_NOTIMPL; }
VX_EXPORT intptr_t VX_GetAnsiEncoding(void*) { return E_NOTIMPL; }
VX_EXPORT intptr_t VX_StringToFileEncoded(void*, void*, void*) { return E_NOTIMPL; }

#define VX_NOT_SUPPORTED(name)                                                                     \
    VX_EXPORT intptr_t name(void*, void*) { return E_NOTIMPL; }
VX_NOT_SUPPORTED(VX_ConvertNodeToDocument)
VX_NOT_SUPPORTED(VX_ConvertNodeToText)
VX_NOT_SUPPORTED(VX_ConvertNodeToElement)
VX_NOT_SUPPORTED(VX_ConvertNodeToAttr)
VX_NOT_SUPPORTED(VX_ConvertTextToNode)
VX_NOT_SUPPORTED(VX_ConvertElementToNode)
VX_NOT_SUPPORTED(VX_ConvertDocumentTypeToNode)
VX_NOT_SUPPORTED(VX_ConvertXMLDeclToNode)
VX_NOT_SUPPORTED(VX_ConvertProcessingInstructionToNode)
VX_NOT_SUPPORTED(VX_ConvertAttrToNode)
VX_NOT_SUPPORTED(VX_ConvertCommentToNode)
VX_NOT_SUPPORTED(VX_ConvertCDATASectionToNode)
VX_NOT_SUPPORTED(VX_IsEncodingSupported)
VX_NOT_SUPPORTED(VX_GetSupportedEncodings)
VX_NOT_SUPPORTED(VX_SetLocale)
VX_NOT_SUPPORTED(VX_GetLocale)

/*
 * Keeps the lifetime and the common settings of the content handlers. newContentHandler picks the
 * kind and passes on its first reference; QueryInterface adds one, and the Release that brings the
 * count to 0 deletes the object, whose destructor lets the trace go. A row size below 1 is refused
 * before it reaches the row store, and traceLine does nothing while no trace is set.
 */
#include "peers/xmlparser/content_handler.h"

#include <new>

#include "runtime/com/com_object.h"

namespace vx::xml {

ContentHandler::~ContentHandler()
{
    if (trace_)
        trace_->Release();
}

HRESULT ContentHandler::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_INVALIDARG;
    if (riid == IID_IUnknown || riid == IID_IXmlContentHandler) {
        *object = static_cast<IXmlContentHandler*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ContentHandler::Release()
{
    const ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT ContentHandler::SetTrace(IXmlTrace* trace)
{
    comHold(trace_, trace);
    return S_OK;
}

HRESULT ContentHandler::SetRowSize(int32_t size)
{
    if (size < 1)
        return E_INVALIDARG;
    rows_.setRowSize(size);
    return S_OK;
}

void ContentHandler::traceLine(std::u16string_view text)
{
    if (!trace_)
        return;
    // WriteText gets a bare pointer, so the view, which need not end in a zero, is copied into a
    // string first.
    const std::u16string line(text);
    trace_->WriteText(line.c_str());
    trace_->EndLine();
}

ContentHandler* newContentHandler(int32_t kind)
{
    switch (kind) {
    case XML_HANDLER_TEMPLATE_SOURCE:
        return newTemplateSourceHandler();
    case XML_HANDLER_DEFAULT_IMPORT:
        return newDefaultImportHandler();
    case XML_HANDLER_TEMPLATE_IMPORT:
        return newTemplateImportHandler();
    default:
        return nullptr;
    }
}

}  // namespace vx::xml

#pragma once
// The content handlers: the IXmlContentHandler side that the three kinds
// share (the trace, the row size and the rows found), and the events of a
// parse that each kind turns into rows or into a template's name mapping.

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "peers/xmlparser/row_store.h"
#include "peers/xmlparser/xml_service.h"

namespace vx::xml {

struct Attribute {
    std::u16string name;
    std::u16string value;
};

class ContentHandler : public IXmlContentHandler {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;

    HRESULT SetTrace(IXmlTrace* trace) override;
    HRESULT SetRowSize(int32_t size) override;
    HRESULT SetNameMappings(IShInterfaceList*) override { return E_NOTIMPL; }
    HRESULT NextRow() override { return rows_.nextRow(); }
    HRESULT CurrentItem(int32_t* column, const WCHAR** text, int32_t* newRow) override
    {
        return rows_.currentItem(column, text, newRow);
    }
    HRESULT Advance() override { return rows_.advance(); }

    // The events of a parse, in document order.  Text comes in pieces.
    virtual void startDocument() { rows_.clear(); }
    virtual void startElement(
        std::u16string_view name, const std::vector<Attribute>& attributes) = 0;
    virtual void characters(std::u16string_view text) = 0;
    virtual void endElement() = 0;
    // False when the handler cannot use the document.
    virtual bool endDocument() { return true; }

protected:
    ContentHandler() = default;
    virtual ~ContentHandler();

    // Writes a line to the trace when there is one.
    void traceLine(std::u16string_view text);

    RowStore rows_;
    IXmlTrace* trace_ = nullptr;

private:
    std::atomic<ULONG> refs_{1};
};

ContentHandler* newDefaultImportHandler();
ContentHandler* newTemplateSourceHandler();
ContentHandler* newTemplateImportHandler();

// A handler of a kind (XML_HANDLER_*), with one reference; null for another
// kind or when memory runs out.
ContentHandler* newContentHandler(int32_t kind);

}  // namespace vx::xml

// Reading an import template: every element whose own text is not blank and
// every attribute becomes an entry of the name mapping (its text or value
// names a report column).  Once the template is read, the row element is
// settled: the element marked __vxband="detail", else the parent of the
// first element entry, else the element of the first attribute entry.

#include <new>

#include "peers/xmlparser/content_handler.h"
#include "peers/xmlparser/name_mapping.h"
#include "runtime/com/com_object.h"
#include "runtime/com/interface_list.h"

namespace vx::xml {

namespace {

constexpr std::u16string_view kBand = u"__vxband";
constexpr std::u16string_view kDetail = u"detail";

class TemplateSourceHandler final : public ContentHandler {
public:
    ~TemplateSourceHandler() override
    {
        clearEntries();
        if (list_)
            list_->Release();
    }
    HRESULT SetNameMappings(IShInterfaceList* list) override
    {
        comHold(list_, list);
        return S_OK;
    }
    void startDocument() override
    {
        ContentHandler::startDocument();
        clearEntries();
        path_.clear();
        open_.clear();
        detailPath_.clear();
    }
    void startElement(std::u16string_view name, const std::vector<Attribute>& attributes) override
    {
        path_.emplace_back(name);
        auto* element = new (std::nothrow) NameMapping(XML_MAP_ELEMENT, path_, {}, {});
        open_.push_back(element);
        if (element)
            entries_.push_back(element);
        for (const Attribute& a : attributes) {
            if (a.name == kBand && a.value == kDetail && detailPath_.empty())
                detailPath_ = path_;
            if (auto* entry =
                    new (std::nothrow) NameMapping(XML_MAP_ATTRIBUTE, path_, a.name, a.value))
                entries_.push_back(entry);
        }
    }
    void characters(std::u16string_view text) override
    {
        if (!open_.empty() && open_.back())
            open_.back()->appendColumnText(text);
    }
    void endElement() override
    {
        if (open_.empty())
            return;
        if (open_.back())
            open_.back()->trimColumnText();
        open_.pop_back();
        path_.pop_back();
    }
    bool endDocument() override
    {
        if (!list_)
            return false;
        std::vector<NameMapping*> kept;
        for (NameMapping* e : entries_) {
            if (e->Kind() == XML_MAP_ELEMENT && !*e->ColumnName())
                e->Release();
            else
                kept.push_back(e);
        }
        entries_.clear();
        const ElementPath row = rowPath(kept);
        bool ok = true;
        for (NameMapping* e : kept) {
            e->setRowPath(row);
            ok = ok && list_->AddTail(static_cast<IXmlNameMapping*>(e)) == S_OK;
            e->Release();
        }
        return ok;
    }

private:
    ElementPath rowPath(const std::vector<NameMapping*>& entries) const
    {
        if (!detailPath_.empty())
            return detailPath_;
        for (NameMapping* e : entries) {
            if (e->Kind() == XML_MAP_ELEMENT)
                return ElementPath(e->path().begin(), e->path().end() - 1);
        }
        for (NameMapping* e : entries) {
            if (e->attribute() != kBand)
                return e->path();
        }
        return {};
    }
    void clearEntries()
    {
        for (NameMapping* e : entries_)
            e->Release();
        entries_.clear();
    }

    IShInterfaceList* list_ = nullptr;
    ElementPath path_;
    std::vector<NameMapping*> open_;  // the element entry of each open element
    std::vector<NameMapping*> entries_;
    ElementPath detailPath_;
};

}  // namespace

ContentHandler* newTemplateSourceHandler() { return new (std::nothrow) TemplateSourceHandler; }

}  // namespace vx::xml

// Rows by a template's name mapping: every element named like the
// template's row element (outside another row) begins a row; the mapped
// elements and attributes inside it, found by their path below the row
// element, are its items, each with the report column of its entry.

#include <new>
#include <unordered_map>

#include "peers/xmlparser/content_handler.h"
#include "peers/xmlparser/name_mapping.h"
#include "platform/com/enum_unknown.h"
#include "runtime/com/com_object.h"
#include "runtime/com/interface_list.h"

namespace vx::xml {

namespace {

class TemplateImportHandler final : public ContentHandler {
public:
    ~TemplateImportHandler() override
    {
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
        frames_.clear();
        relative_.clear();
        rowDepth_ = 0;
        readMapping();
    }
    void startElement(std::u16string_view name, const std::vector<Attribute>& attributes) override
    {
        Frame frame{relative_.size(), 0, {}};
        if (rowDepth_ == 0) {
            if (rowName_.empty() || name != rowName_) {
                frames_.push_back(std::move(frame));
                return;
            }
            rowDepth_ = frames_.size() + 1;
        } else {
            if (!relative_.empty())
                relative_.push_back(u'/');
            relative_.append(name);
        }
        for (const Attribute& a : attributes) {
            const auto found = columns_.find(relative_ + u"@" + a.name);
            if (found != columns_.end())
                rows_.addItem(found->second, a.value);
        }
        if (!relative_.empty()) {
            const auto found = columns_.find(relative_);
            if (found != columns_.end())
                frame.column = found->second;
        }
        frames_.push_back(std::move(frame));
    }
    void characters(std::u16string_view text) override
    {
        if (!frames_.empty() && frames_.back().column)
            frames_.back().text.append(text);
    }
    void endElement() override
    {
        if (frames_.empty())
            return;
        Frame& top = frames_.back();
        if (top.column)
            rows_.addItem(top.column, top.text);
        relative_.resize(top.relativeLength);
        if (frames_.size() == rowDepth_) {
            rowDepth_ = 0;
            rows_.endRow();
        }
        frames_.pop_back();
    }
    bool endDocument() override { return list_ != nullptr; }

private:
    struct Frame {
        size_t relativeLength;  // of relative_ before the element
        int32_t column;         // the report column of a mapped element, else 0
        std::u16string text;
    };

    void readMapping()
    {
        columns_.clear();
        rowName_.clear();
        IEnumUnknown* items = nullptr;
        if (!list_ || list_->Enumerate(&items) != S_OK)
            return;
        IUnknown* item = nullptr;
        std::u16string key;
        while (items->Next(1, &item, nullptr) == S_OK) {
            if (NameMapping* e = nameMappingOf(item)) {
                if (rowName_.empty() && !e->rowPath().empty())
                    rowName_ = e->rowPath().back();
                if (e->ReportColumn() > 0 && e->keyInRow(&key))
                    columns_.emplace(key, e->ReportColumn());
            }
            item->Release();
        }
        items->Release();
    }

    IShInterfaceList* list_ = nullptr;
    std::unordered_map<std::u16string, int32_t> columns_;
    std::u16string rowName_;
    std::vector<Frame> frames_;
    std::u16string relative_;  // the path of the open element below the row element
    size_t rowDepth_ = 0;      // the depth of the open row element, 0 outside a row
};

}  // namespace

ContentHandler* newTemplateImportHandler() { return new (std::nothrow) TemplateImportHandler; }

}  // namespace vx::xml

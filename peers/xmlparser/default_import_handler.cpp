// Rows without a template: every child element of the root is a row, and
// the elements inside it that hold no element are its items, in document
// order (a row element that holds none is its own single item).

#include <new>

#include "peers/xmlparser/content_handler.h"

namespace vx::xml {

namespace {

class DefaultImportHandler final : public ContentHandler {
public:
    void startDocument() override
    {
        ContentHandler::startDocument();
        frames_.clear();
    }
    void startElement(std::u16string_view, const std::vector<Attribute>&) override
    {
        if (!frames_.empty())
            frames_.back().leaf = false;
        frames_.push_back(Frame{});
    }
    void characters(std::u16string_view text) override
    {
        // Text counts only in an element of a row that holds no element.
        if (frames_.size() >= 2 && frames_.back().leaf)
            frames_.back().text.append(text);
    }
    void endElement() override
    {
        if (frames_.empty())
            return;
        const size_t depth = frames_.size();
        if (depth >= 2 && frames_.back().leaf)
            rows_.addItem(0, frames_.back().text);
        frames_.pop_back();
        if (depth == 2)
            rows_.endRow();
    }

private:
    struct Frame {
        bool leaf = true;
        std::u16string text;
    };
    std::vector<Frame> frames_;
};

}  // namespace

ContentHandler* newDefaultImportHandler() { return new (std::nothrow) DefaultImportHandler; }

}  // namespace vx::xml

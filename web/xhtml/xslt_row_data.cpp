// The row data of an XML web page: the filler rows of the last page, the
// detail of a new row, and the writing of both documents; see
// xslt_stylesheet_builder.h.

#include "engine/base/report_record.h"
#include "runtime/com/sh_string.h"
#include "web/xhtml/xhtml_gen_args.h"
#include "web/xhtml/xslt_stylesheet_builder.h"

namespace {

// No XML declaration: the data goes into a page's script or a file read
// as UTF-8.
constexpr int32_t kSaveSwitches = XML_DOM_SAVE_NO_DECLARATION;
constexpr std::u16string_view kFileEncoding = u"UTF-8";
constexpr std::u16string_view kTextEncoding = u"UTF-16";

std::u16string decimal(int64_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// A null document, as left when the constructor got no XML service, and an empty path both fail
// before anything is written.
HRESULT save(IXmlDOMDocument* document, std::u16string_view path)
{
    if (!document || path.empty())
        return E_FAIL;
    HRESULT hr = document->SetOption(kSaveSwitches);
    const std::u16string file(path);
    const std::u16string encoding(kFileEncoding);
    if (SUCCEEDED(hr))
        hr = document->SaveToFile(file.c_str(), encoding.c_str(), TRUE);
    return hr;
}

}  // namespace

// Adds empty detail elements until the page holds rowsPerPage of them. With 10 rows per page,
// first row 20 and last row 23, shown is 4 and six fillers follow. They carry the last row's
// number, so the stylesheet's numeric sort on @row keeps them level with that row. When the last
// row lies within the first page's range, nothing is added.
HRESULT RFXSLTStylesheetBuilder::padPage()
{
    const int64_t rowsPerPage = static_cast<int64_t>(args_.pageSize()) * rowsPerDetail_;
    if (rowsPerPage == 0 || rowsPerPage - 1 >= lastRowSeen_)
        return S_OK;
    const int64_t shown = static_cast<int64_t>(lastRowSeen_) - firstRowSeen_ + 1;
    for (int64_t i = shown; i < rowsPerPage; ++i) {
        RFDomNode filler;
        HRESULT hr = openDataElement(u"detail", filler);
        if (SUCCEEDED(hr))
            hr = set(filler.get(), u"row", decimal(lastRowSeen_));
        if (SUCCEEDED(hr))
            hr = dataPoint_->AppendChild(filler.get());
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Puts a detail with row -1 right behind the last detail, or ahead of the root's first child when
// there is none, then moves the last detail's trailing items into it.
HRESULT RFXSLTStylesheetBuilder::addNewRowDetail()
{
    if (!dataRoot_)
        return E_FAIL;
    RFDomNode last;
    RFDomNode after;
    RFDomNode child;
    HRESULT hr = dataRoot_->GetLastChild(child.out());
    while (hr == S_OK) {
        if (rfDomName(child.get()) == u"detail") {
            last = child;
            break;
        }
        // Trails the walk by one node, so that it ends as the sibling behind the last detail and
        // stays null if that detail is the last child.
        after = child;
        RFDomNode previous;
        hr = child->GetPreviousSibling(previous.out());
        child = previous;
    }
    if (FAILED(hr))
        return hr;
    if (!last) {
        after.reset();
        dataRoot_->GetFirstChild(after.out());
    }
    RFDomNode fresh;
    hr = openDataElement(u"detail", fresh);
    if (SUCCEEDED(hr))
        hr = set(fresh.get(), u"row", u"-1");
    if (SUCCEEDED(hr))
        hr = dataRoot_->InsertBefore(fresh.get(), after.get());
    if (FAILED(hr) || !last)
        return hr;

    // The last character of an item's name is its position. With items a1, b1, a2, b2 the first
    // pass fixes position 2; b2 and then a2 move over as b1 and a1, and b1 stops the loop. Only
    // the name and the text are carried over, not the attributes.
    char16_t position = 0;
    RFDomNode movedBefore;
    for (;;) {
        RFDomNode item;
        hr = last->GetLastChild(item.out());
        // Trailing items marked as text are stepped over and stay in the old detail.
        while (hr == S_OK && rfDomAttribute(item.get(), u"gob") == u"text") {
            RFDomNode previous;
            hr = item->GetPreviousSibling(previous.out());
            item = previous;
        }
        if (FAILED(hr))
            return hr;
        if (hr != S_OK || !item)
            return S_OK;
        std::u16string name = rfDomName(item.get());
        if (name.empty())
            return S_OK;
        if (position == 0)
            position = name.back();
        else if (name.back() != position)
            return S_OK;
        name.back() = u'1';
        RFDomNode moved;
        hr = openDataElement(name, moved);
        if (SUCCEEDED(hr))
            hr = rfDomAppendText(data_.get(), moved.get(), rfDomTextContent(item.get()));
        if (SUCCEEDED(hr))
            hr = last->RemoveChild(item.get());
        if (SUCCEEDED(hr))
            hr = fresh->InsertBefore(moved.get(), movedBefore.get());
        if (FAILED(hr))
            return hr;
        // The items are taken from the back, so each goes in front of the one moved before it,
        // which keeps their order.
        movedBefore = moved;
    }
}

HRESULT RFXSLTStylesheetBuilder::saveStylesheet(std::u16string_view path)
{
    return save(stylesheet_.get(), path);
}

HRESULT RFXSLTStylesheetBuilder::saveData(std::u16string_view path)
{
    return save(data_.get(), path);
}

HRESULT RFXSLTStylesheetBuilder::dataText(std::u16string& out)
{
    out.clear();
    if (!data_)
        return E_FAIL;
    HRESULT hr = data_->SetOption(kSaveSwitches);
    IShString* text = nullptr;
    const std::u16string encoding(kTextEncoding);
    if (SUCCEEDED(hr))
        hr = data_->SaveToText(encoding.c_str(), &text);
    // The text object is released even if saving failed; out has its own copy of the characters by
    // then.
    if (text) {
        const WCHAR* chars = nullptr;
        if (SUCCEEDED(text->GetText(&chars)) && chars)
            out = chars;
        text->Release();
    }
    return hr;
}

// The node calls of the XHTML writers; see the header.

#include "web/xhtml/dom_ref.h"

#include "runtime/com/sh_string.h"

namespace {

// Takes over the caller's reference and releases it, also when GetText fails. The characters are
// copied before the release because they belong to the string object. A null string or a failure
// gives an empty text.
std::u16string textOf(IShString* string)
{
    std::u16string text;
    if (string) {
        const WCHAR* chars = nullptr;
        if (SUCCEEDED(string->GetText(&chars)) && chars)
            text = chars;
        string->Release();
    }
    return text;
}

}  // namespace

// `out` may be null, and it is assigned only when the element was both created and appended, so
// after a failure it keeps its old value.
HRESULT rfDomAppendElement(
    IXmlDOMDocument* document, IXmlDOMNode* parent, std::u16string_view name, RFDomNode* out)
{
    if (!document || !parent)
        return E_POINTER;
    RFDomNode element;
    // A string_view need not end in a null character, which the DOM call expects, hence the copy.
    const std::u16string text(name);
    HRESULT hr = document->CreateElement(text.c_str(), element.out());
    if (FAILED(hr))
        return hr;
    hr = parent->AppendChild(element.get());
    if (SUCCEEDED(hr) && out)
        *out = element;
    return hr;
}

HRESULT rfDomAppendText(IXmlDOMDocument* document, IXmlDOMNode* parent, std::u16string_view text)
{
    if (!document || !parent)
        return E_POINTER;
    RFDomNode node;
    const std::u16string value(text);
    HRESULT hr = document->CreateTextNode(value.c_str(), node.out());
    if (FAILED(hr))
        return hr;
    return parent->AppendChild(node.get());
}

// The element joins the parent before its text is added. If adding the text fails, the empty
// element stays in the tree and `out` is left unassigned.
HRESULT rfDomAppendTextElement(IXmlDOMDocument* document, IXmlDOMNode* parent,
    std::u16string_view name, std::u16string_view text, RFDomNode* out)
{
    RFDomNode element;
    HRESULT hr = rfDomAppendElement(document, parent, name, &element);
    if (FAILED(hr))
        return hr;
    hr = rfDomAppendText(document, element.get(), text);
    if (SUCCEEDED(hr) && out)
        *out = element;
    return hr;
}

HRESULT rfDomSetAttribute(IXmlDOMNode* element, std::u16string_view name, std::u16string_view value)
{
    if (!element)
        return E_POINTER;
    const std::u16string n(name);
    const std::u16string v(value);
    return element->SetAttribute(n.c_str(), v.c_str());
}

std::u16string rfDomAttribute(IXmlDOMNode* element, std::u16string_view name)
{
    if (!element)
        return {};
    IShString* value = nullptr;
    const std::u16string n(name);
    // Any result but S_OK gives an empty text, so callers cannot tell a missing attribute from an
    // empty one.
    if (element->GetAttribute(n.c_str(), &value) != S_OK)
        return {};
    return textOf(value);
}

std::u16string rfDomName(IXmlDOMNode* node)
{
    IShString* name = nullptr;
    // The null test comes first, so callers may pass a node they have not checked; they get an
    // empty name, which matches no element name.
    if (!node || node->GetNodeName(&name) != S_OK)
        return {};
    return textOf(name);
}

std::u16string rfDomTextContent(IXmlDOMNode* node)
{
    IShString* text = nullptr;
    // Failure and empty content look the same to the caller: both return an empty text.
    if (!node || node->GetTextContent(&text) != S_OK)
        return {};
    return textOf(text);
}

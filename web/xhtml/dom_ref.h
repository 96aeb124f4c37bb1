#pragma once
// RFDomRef: one reference to a node of the XML service's document object
// model, released at the end of its scope; out() hands its slot to a call
// that answers a node.  With the few node calls the XHTML writers make on
// every step: a child element, a text, an attribute, a node's text.

#include <string>
#include <string_view>

#include "peers/xmlparser/xml_dom.h"

template <class T>
class RFDomRef {
public:
    RFDomRef() = default;
    explicit RFDomRef(T* held) : p_(held) { }  // takes the reference
    RFDomRef(const RFDomRef& other) : p_(other.p_)
    {
        if (p_)
            p_->AddRef();
    }
    RFDomRef(RFDomRef&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    RFDomRef& operator=(RFDomRef other) noexcept
    {
        std::swap(p_, other.p_);
        return *this;
    }
    ~RFDomRef() { reset(); }

    void reset()
    {
        if (p_)
            p_->Release();
        p_ = nullptr;
    }
    // A further reference to an object the caller keeps.
    static RFDomRef share(T* object)
    {
        if (object)
            object->AddRef();
        return RFDomRef(object);
    }
    T** out()
    {
        reset();
        return &p_;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

using RFDomNode = RFDomRef<IXmlDOMNode>;
using RFDomDocument = RFDomRef<IXmlDOMDocument>;

// A new element of the document appended to the parent; the element comes
// back in out when asked for.
HRESULT rfDomAppendElement(
    IXmlDOMDocument* document, IXmlDOMNode* parent, std::u16string_view name, RFDomNode* out);
// A new text node appended to the parent.
HRESULT rfDomAppendText(IXmlDOMDocument* document, IXmlDOMNode* parent, std::u16string_view text);
// An element holding one text, appended to the parent.
HRESULT rfDomAppendTextElement(IXmlDOMDocument* document, IXmlDOMNode* parent,
    std::u16string_view name, std::u16string_view text, RFDomNode* out = nullptr);
HRESULT rfDomSetAttribute(
    IXmlDOMNode* element, std::u16string_view name, std::u16string_view value);
// The attribute's value, empty when it is absent.
std::u16string rfDomAttribute(IXmlDOMNode* element, std::u16string_view name);
// The node's name, its concatenated text.
std::u16string rfDomName(IXmlDOMNode* node);
std::u16string rfDomTextContent(IXmlDOMNode* node);

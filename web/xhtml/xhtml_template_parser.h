#pragma once
// RFXHTMLTemplateParser: a user's XHTML export template, merged into the
// page.  The template is an XHTML document that shows how the report's
// controls appear: its elements are matched to the written controls by the
// control's name (as their name, src, id or class; a control's anchor by
// the name with "_a"), and what such an element says is carried over to the
// page: extra attributes (an empty one takes the written attribute away),
// another input type (a text field that becomes a password field, a check
// box that becomes a radio button, a list that becomes a text field with the
// selected value), and inline style declarations that replace or suppress
// those of the control's style rule.
//
// The template is outside input: it is parsed without loading a DTD,
// without substituting entities and without the network, and a template
// that does not parse cleanly is not used.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "web/xhtml/dom_ref.h"

struct IXmlParserLib;

// What mergeTemplate answers when the written element took the template's
// form whole: nothing below it is merged any more.
inline constexpr HRESULT RF_XHTML_TEMPLATE_MERGED = 269412;

// A template element's inline style: property name to value, in order.
using RFXhtmlStyleList = std::vector<std::pair<std::u16string, std::u16string>>;

class RFXHTMLTemplateParser {
public:
    explicit RFXHTMLTemplateParser(IXmlParserLib* lib) : lib_(lib) { }
    RFXHTMLTemplateParser(const RFXHTMLTemplateParser&) = delete;
    RFXHTMLTemplateParser& operator=(const RFXHTMLTemplateParser&) = delete;

    // Parses the template; S_OK, or the failure (the template is then not
    // to be used).
    HRESULT load(std::u16string_view xhtml);
    // The parse messages, joined by CR LF.
    const std::u16string& errorText() const { return errorText_; }

    // The control now being written.
    void setCurrent(std::u16string_view name, bool inDetail, int32_t rowInPage);
    const std::u16string& currentName() const { return currentName_; }
    // The style list of the current control; the first row of the detail
    // band serves every row of a page.
    HRESULT collectStyle();
    bool hasStyleList() const { return hasStyleList_; }
    RFXhtmlStyleList& styleList() { return styleList_; }
    void dropStyleList()
    {
        styleList_.clear();
        hasStyleList_ = false;
    }
    // Whether the template defines the current control's element.
    bool isTemplated();

    // The template element's attributes to copy, as a copy of it without its
    // naming and style attributes; none when nothing is left.
    HRESULT extraAttributes(RFDomNode& out, int32_t matchMode);
    HRESULT mergeTemplate(IXmlDOMNode* written, IXmlDOMNode* templateCopy);
    // Walks a written subtree and merges the template into it.
    HRESULT applyTemplate(IXmlDOMNode* written);
    HRESULT findElement(IXmlDOMNode* start, RFDomNode& out, int32_t matchMode);

private:
    void collectErrors();
    // The template takes a message number and shows nothing: the failing
    // operation's result reaches the caller.
    void reportError(int32_t) { }

    IXmlParserLib* lib_;
    RFDomDocument document_;
    RFDomNode matched_;
    std::u16string currentName_;
    std::u16string errorText_;
    RFXhtmlStyleList styleList_;
    bool hasStyleList_ = false;
    bool inDetail_ = true;
    int32_t rowInPage_ = 0;
};

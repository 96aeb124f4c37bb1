#pragma once
// RFXHTML10: the XHTML 1.0 element writer of one generation pass.  The XHTML
// renderers write no markup text for the page body: they call one operation
// per element, and the writer builds the page as a document of the XML
// service's object model.  A cursor (the current node) rests in the page
// document: an element operation appends its element to the current node; a
// container element ("begin...") becomes the current node until its "end..."
// moves the cursor back to the parent.  Every element that a render cell
// describes is styled through the page's style rules (style_rules.h).
//
// Failures do not stop the page: an operation that fails answers the DOM's
// result and records the message number; errors() lists them for the pass's
// caller, which answers a status that tells the page is incomplete.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "web/render/render_cell.h"
#include "web/xhtml/dom_ref.h"
#include "web/xhtml/style_rules.h"

struct IXmlParserLib;
class RFXHTMLTemplateParser;

// Message numbers of the writer's failures.
inline constexpr int32_t RF_MSG_XHTML_NO_DOCUMENT = 14134;
inline constexpr int32_t RF_MSG_XHTML_APPEND_ELEMENT = 14136;
inline constexpr int32_t RF_MSG_XHTML_APPEND_CDATA = 14137;
inline constexpr int32_t RF_MSG_XHTML_STYLE_RULE = 14138;
inline constexpr int32_t RF_MSG_XHTML_PUBLISH_SCRIPT = 14141;
inline constexpr int32_t RF_MSG_XHTML_LEAVE = 14142;
inline constexpr int32_t RF_MSG_XHTML_PUBLISH_XSLT = 14143;

// The texts of the writer's message numbers.
const char16_t* rfXhtmlMessageText(int32_t message);

struct RFXhtmlWriterSettings {
    RFXhtmlStyleSettings style;
    std::u16string clientObjectName;  // prefix of the calendar frame's id
};

class RFXHTML10 {
public:
    // With a parent store (a nested page) the style rules are the parent's.
    RFXHTML10(IXmlParserLib* lib, RFXhtmlWriterSettings settings,
        std::shared_ptr<RFXhtmlStyleStore> parentStore = nullptr);
    RFXHTML10(const RFXHTML10&) = delete;
    RFXHTML10& operator=(const RFXHTML10&) = delete;

    // A new page document whose root (and current node) is a "div", or a
    // "form" in design preview outside a nested page; E_FAIL without one.
    HRESULT beginDocument(bool designPreview, bool nestedPage, std::u16string_view formName);
    HRESULT beginStyleRules();

    HRESULT beginAnchor(std::u16string_view name, std::u16string_view href,
        std::u16string_view target, std::u16string_view attributes);
    HRESULT endAnchor() { return leave(); }
    HRESULT beginBandDiv(uint32_t index, std::u16string_view attributes, RFRenderCell* cell,
        std::u16string_view bandName, std::u16string_view id, uint32_t nestedIndex);
    HRESULT endBandDiv() { return leave(); }
    HRESULT lineBreak();
    HRESULT beginDiv(std::u16string_view classText, std::u16string_view attributes,
        RFRenderCell* cell, std::u16string_view moreAttributes, std::u16string_view id);
    HRESULT endDiv() { return leave(); }
    HRESULT beginForm(std::u16string_view name, std::u16string_view method,
        std::u16string_view action, std::u16string_view attributes);
    HRESULT endForm() { return leave(); }
    HRESULT image(std::u16string_view classText, std::u16string_view src, std::u16string_view alt,
        int32_t height, int32_t width, std::u16string_view attributes, RFRenderCell* cell,
        std::u16string_view id = {});
    HRESULT buttonInput(std::u16string_view name, std::u16string_view value,
        std::u16string_view attributes, RFRenderCell* cell);
    HRESULT checkboxInput(std::u16string_view name, std::u16string_view value, bool checked,
        std::u16string_view attributes, int32_t tabIndex, bool readOnly,
        std::u16string_view moreAttributes);
    HRESULT radioInput(std::u16string_view name, std::u16string_view value, bool checked,
        std::u16string_view attributes, int32_t tabIndex, bool readOnly,
        std::u16string_view moreAttributes);
    HRESULT textInput(std::u16string_view name, int32_t size, int32_t maxLength,
        std::u16string_view value, std::u16string_view attributes, RFRenderCell* cell,
        std::u16string_view moreAttributes);
    // As textInput, of type "password"; the value is never written into the
    // page.
    HRESULT passwordInput(std::u16string_view name, int32_t size, int32_t maxLength,
        std::u16string_view attributes, RFRenderCell* cell, std::u16string_view moreAttributes);
    HRESULT beginTextArea(std::u16string_view name, int32_t rows, int32_t columns, bool softWrap,
        std::u16string_view attributes, RFRenderCell* cell, std::u16string_view moreAttributes);
    HRESULT endTextArea() { return leave(); }
    HRESULT beginSelect(std::u16string_view name, std::u16string_view attributes,
        RFRenderCell* cell, std::u16string_view moreAttributes);
    HRESULT endSelect() { return leave(); }
    HRESULT beginOption(std::u16string_view value, bool selected);
    HRESULT endOption() { return leave(); }
    // A hidden input of the name and value.
    HRESULT hiddenInput(std::u16string_view name, std::u16string_view value);
    HRESULT beginScript(std::u16string_view type, std::u16string_view src, std::u16string_view id);
    // With a body and no path: the body inside the element, after a "/*"
    // text, in CDATA sections (a "]]>" in the body splits it) ending in "//".
    // With a body, a path and `publish`: the body goes into the file.
    HRESULT endScript(std::u16string_view body, std::u16string_view path, bool publish);
    // A style-sheet link before the first child of the current node.
    HRESULT styleSheetLink(std::u16string_view href, std::u16string_view id);
    HRESULT text(std::u16string_view text);
    // A value that holds XML: parsed (no DTD, no entities, no network) and
    // its root imported; anything that does not parse is a text.
    HRESULT markup(std::u16string_view text, bool valueIsHtml);
    // The vertical grid line at a column boundary of a grid.
    HRESULT verticalRule(uint32_t boundary, RFRenderCell* cell, uint32_t nestedIndex);

    // The page document serialized (no XML declaration, XHTML empty-element
    // rules), appended to out.
    HRESULT writePage(std::u16string& out);
    // Sets an attribute of the page's root element.
    HRESULT setRootAttribute(std::u16string_view name, std::u16string_view value);

    // Records a failure's message number; the page goes on.
    void reportError(int32_t message) { errors_.push_back(message); }
    const std::vector<int32_t>& errors() const { return errors_; }

    // The user's template of the pass (none without one).
    void setTemplate(RFXHTMLTemplateParser* parser) { rules_.setTemplate(parser); }

    IXmlDOMDocument* document() const { return page_.get(); }
    RFXhtmlStyleRules& styleRules() { return rules_; }
    IXmlDOMNode* currentNode() const { return current_.get(); }

private:
    // Makes an element, applies the attribute strings and appends it; with
    // `enter` it becomes the current node.
    HRESULT element(std::u16string_view name, RFDomNode& out);
    HRESULT place(RFDomNode& element, bool enter);
    HRESULT attribute(IXmlDOMNode* element, std::u16string_view name, std::u16string_view value);
    HRESULT attributes(IXmlDOMNode* element, std::u16string_view text);
    HRESULT style(
        IXmlDOMNode* element, RFRenderCell* cell, std::u16string_view classText, bool input);
    HRESULT lineInput(std::u16string_view type, std::u16string_view name, int32_t size,
        int32_t maxLength, std::u16string_view value, std::u16string_view attributes,
        RFRenderCell* cell, std::u16string_view moreAttributes);
    HRESULT choiceInput(std::u16string_view type, std::u16string_view name,
        std::u16string_view value, bool checked, std::u16string_view attributes, int32_t tabIndex,
        bool readOnly, std::u16string_view moreAttributes);
    void unsetSystemBackground(RFRenderCell* cell, uint32_t systemColor);
    HRESULT leave();
    HRESULT fail(HRESULT hr, int32_t message);

    IXmlParserLib* lib_;
    RFXhtmlWriterSettings settings_;
    RFXhtmlStyleRules rules_;
    RFDomDocument page_;
    RFDomNode current_;
    std::vector<int32_t> errors_;
};

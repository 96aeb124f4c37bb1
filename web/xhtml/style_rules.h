#pragma once
// RFXhtmlStyleRules: the style-rule document of an XHTML page.  The element
// writer puts no presentation into the page's elements: every element that
// a render cell describes gets a class, and the matching CSS rules are
// collected here, as a document of the XML service:
//
//   <Stylesheet>
//     <rule key="...">  <selector>.cls</selector>...  <declarations>
//         <color>#000000</color>...  </declarations>  </rule>
//   </Stylesheet>
//
// Cells of the same look share one rule: a rule carries the style key of the
// cell that made it, and a later cell with the same key only adds its
// selector.  Controls of the same look thus share their class rule; where a
// control sits is a rule of its own (the position rule).  A nested page adds
// its rules to its parent's document and shares the parent's keys.  The CSS
// publisher writes the document out as CSS files.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "web/render/render_cell.h"
#include "web/xhtml/dom_ref.h"

struct IXmlParserLib;
class RFXHTMLTemplateParser;

// A rule already in the document, by its style key.
struct RFXhtmlSharedRule {
    uint32_t cellId;  // the cell that made the rule: its class name is the rule's
    RFDomNode rule;
};

// What a page and its nested pages share.
struct RFXhtmlStyleStore {
    RFDomDocument document;
    RFDomNode root;
    std::unordered_map<std::u16string, RFXhtmlSharedRule> keys;
};

struct RFXhtmlStyleSettings {
    std::u16string clientId;        // prefix of the class names
    int16_t units = 0;              // the report's units: lengths are written in them
    uint32_t reportBackground = 0;  // the report's own background colour
    bool gridLike = false;          // processing style 1, 4 or 9
    bool internetExplorer = false;
    bool netscape = false;
    bool noStyleRules = false;  // no rule is collected for this pass
};

// The border style of a grid band.
inline constexpr int16_t RF_XHTML_GRID_BAND_BORDER = 9;

class RFXhtmlStyleRules {
public:
    // With a parent store (a nested page) the parent's document and keys are
    // used and `begin` makes no new document.
    RFXhtmlStyleRules(IXmlParserLib* lib, RFXhtmlStyleSettings settings,
        std::shared_ptr<RFXhtmlStyleStore> parentStore);

    // Starts the page's rules (a new document unless borrowed) and, for a
    // grid-like report, the grid rule; E_FAIL when no document can be made.
    HRESULT begin();

    // The class and the rules of one element (`input`: also its tabindex
    // and readonly).  An empty class text takes the cell's style class.
    HRESULT styleElement(
        IXmlDOMNode* element, RFRenderCell& cell, std::u16string_view classText, bool input);
    // The shared rule of the cell's look; `present` tells whether the
    // selector was there already.
    HRESULT cellRule(std::u16string_view elementName, RFRenderCell& cell,
        std::u16string_view classText, bool& present);
    // Where the element named by the class (or id) sits.
    HRESULT positionRule(const RFRenderCell& cell, std::u16string_view name, bool byId);
    // The selector of a vertical grid line, added to the grid rule.
    HRESULT addGridSelector(std::u16string_view name);
    // The height of the page's vertical grid lines.
    HRESULT verticalRuleHeight(int32_t height, int32_t boundaryCount, uint32_t nestedIndex);

    // The style key of a look, and the class name of a cell.
    std::u16string styleKey(const RFRenderCell& cell) const;
    std::u16string className(uint32_t cellId) const;

    // The user's template, whose inline styles override single
    // declarations of a control's rule; none without one.
    void setTemplate(RFXHTMLTemplateParser* parser) { template_ = parser; }
    RFXHTMLTemplateParser* templateParser() const { return template_; }

    bool borrowed() const { return borrowed_; }
    bool noStyleRules() const { return settings_.noStyleRules; }
    IXmlDOMDocument* document() const { return store_->document.get(); }
    const std::shared_ptr<RFXhtmlStyleStore>& store() const { return store_; }
    const RFXhtmlStyleSettings& settings() const { return settings_; }

private:
    HRESULT declare(IXmlDOMNode* declarations, std::u16string_view name, std::u16string_view value);
    HRESULT writeDeclarations(
        IXmlDOMNode* declarations, std::u16string_view elementName, const RFRenderCell& cell);
    HRESULT writeBorder(IXmlDOMNode* declarations, const RFRenderCell& cell);
    HRESULT newRule(
        std::u16string_view selector, bool first, RFDomNode* rule, RFDomNode* declarations);
    HRESULT addSelector(IXmlDOMNode* rule, std::u16string_view selector, bool& present);
    HRESULT gridRule();
    std::u16string length(int32_t value) const;

    IXmlParserLib* lib_;
    RFXhtmlStyleSettings settings_;
    std::shared_ptr<RFXhtmlStyleStore> store_;
    bool borrowed_;
    RFXHTMLTemplateParser* template_ = nullptr;
    // While a cell rule is written: the template's declarations of the
    // control, each taken out of the list as it overrides one.
    bool overriding_ = false;
};

// The style-rule document of an XHTML page; see the header.

#include "web/xhtml/style_rules.h"

#include <cstdio>

#include "engine/expr/colors.h"
#include "engine/expr/units.h"
#include "runtime/loaders/xml_parser_lib.h"
#include "web/render/format_length.h"
#include "web/xhtml/css_values.h"
#include "web/xhtml/xhtml_template_parser.h"

namespace {

// Builds the document of CSS rules for a page and sets the attributes that tie elements to them.
// begin() has to come first, since it provides the document the other calls add to. styleElement
// then gives an element its look through cellRule and its place through positionRule. Look rules
// are shared: a cell whose key is already in the store reuses the earlier rule instead of making
// one. Declarations go through declare, where a template's inline style can replace the computed
// value. With a parent's store, a nested page adds its rules to the parent's document.
constexpr std::u16string_view kRoot = u"Stylesheet";
constexpr std::u16string_view kRule = u"rule";
constexpr std::u16string_view kSelector = u"selector";
constexpr std::u16string_view kDeclarations = u"declarations";
constexpr std::u16string_view kKey = u"key";
constexpr std::u16string_view kDummyFont = u"DUMMY";
constexpr std::u16string_view kImage = u"img";
constexpr char16_t kKeyDigitBase = u'0';
constexpr int16_t kBoldFrom = 501;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int16_t kTabOrderLow = 32765;
constexpr int16_t kTabOrderHigh = 32766;
constexpr int16_t kLastBorderStyle = 8;
constexpr int32_t kGridLinePixelCut = 1;
constexpr int32_t kGridLineLengthCut = 30;
constexpr std::u16string_view kGridLineWidth = u"1px";

enum BorderStyle : int16_t {
    kBorderNone = 0,
    kBorderGroove = 1,
    kBorderSolid = 2,
    kBorderDouble = 3,
    kBorderUnderline = 4,
    kBorderLowered = 5,
    kBorderRaised = 6,
    kBorderRaisedToo = 7,
    kBorderLoweredToo = 8,
};

// Widens byte by byte, which is right only for ASCII, such as the formatted numbers passed here.
std::u16string widen(const char* text)
{
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// The buffer takes 15 characters and the terminator, and snprintf cuts what is longer. The longest
// result here is a ten-digit number with "px", 12 characters.
std::u16string hex(const char* format, uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return widen(text);
}

// Keeps each value to one character even past 9, where it runs on into the characters after '9':
// 10 gives ':'.
char16_t keyDigit(int32_t value) { return static_cast<char16_t>(kKeyDigitBase + value); }

}  // namespace

// A parent store counts as borrowed only when it already holds a document. An empty one is still
// shared, but begin() then creates the document in it.
RFXhtmlStyleRules::RFXhtmlStyleRules(IXmlParserLib* lib, RFXhtmlStyleSettings settings,
    std::shared_ptr<RFXhtmlStyleStore> parentStore)
    : lib_(lib), settings_(std::move(settings)),
      store_(parentStore ? std::move(parentStore) : std::make_shared<RFXhtmlStyleStore>()),
      borrowed_(store_ && store_->document)
{
}

HRESULT RFXhtmlStyleRules::begin()
{
    if (settings_.noStyleRules)
        return S_OK;
    if (!borrowed_) {
        // The keys go together with the old document, because each entry holds one of its rules; a
        // kept key would send new selectors to a rule outside the new document.
        store_->keys.clear();
        store_->root.reset();
        store_->document.reset();
        IXmlDOMDocument* document = nullptr;
        if (lib_)
            lib_->CreateXMLDOMDocument(&document);
        store_->document = RFDomDocument(document);
        // The pointer decides, not the call's result: without a library or without a document it
        // is still null.
        if (!document)
            return E_FAIL;
        const std::u16string root(kRoot);
        HRESULT hr =
            document->Initialize(nullptr, root.c_str(), u"", nullptr, nullptr, store_->root.out());
        if (FAILED(hr))
            return hr;
    }
    if (!settings_.gridLike)
        return S_OK;
    if (borrowed_) {
        // The parent made the grid rule when it is a grid itself: its first
        // rule's declarations end in the line width.
        RFDomNode first;
        RFDomNode declarations;
        RFDomNode last;
        // Each step runs only when the one before answered S_OK, so no empty reference is
        // followed; a document whose first rule does not match falls through to gridRule().
        if (store_->root->GetFirstChild(first.out()) == S_OK &&
            first->GetLastChild(declarations.out()) == S_OK &&
            declarations->GetLastChild(last.out()) == S_OK && rfDomName(last.get()) == u"width" &&
            rfDomTextContent(last.get()) == kGridLineWidth)
            return S_OK;
    }
    return gridRule();
}

// Places a rule without a selector at the front of the document, where addGridSelector and
// verticalRuleHeight look for it as the root's first child. The width must stay last in the list,
// since begin() recognises a parent's grid rule by its last declaration.
HRESULT RFXhtmlStyleRules::gridRule()
{
    RFDomNode rule;
    RFDomNode declarations;
    HRESULT hr = newRule({}, true, &rule, &declarations);
    for (const auto& [name, value] :
        {std::pair{u"background-color", u"transparent"}, std::pair{u"border-style", u"groove"},
            std::pair{u"border-width", u"1px"}, std::pair{u"width", u"1px"}}) {
        if (SUCCEEDED(hr))
            hr = declare(declarations.get(), name, value);
    }
    return hr;
}

// Adds a rule to the document and answers its declarations element for the caller to fill. The
// selector goes in before the declarations: addSelector reads selectors from the front of the
// rule, while begin() and verticalRuleHeight take the last child as the declarations. An empty
// selector is left out and can be added later. Asking for the first place in an empty root simply
// appends.
HRESULT RFXhtmlStyleRules::newRule(
    std::u16string_view selector, bool first, RFDomNode* rule, RFDomNode* declarations)
{
    IXmlDOMDocument* document = store_->document.get();
    if (!document || !store_->root)
        return E_FAIL;
    const std::u16string name(kRule);
    HRESULT hr = document->CreateElement(name.c_str(), rule->out());
    if (FAILED(hr))
        return hr;
    RFDomNode firstChild;
    if (first && store_->root->GetFirstChild(firstChild.out()) == S_OK)
        hr = store_->root->InsertBefore(rule->get(), firstChild.get());
    else
        hr = store_->root->AppendChild(rule->get());
    if (SUCCEEDED(hr) && !selector.empty())
        hr = rfDomAppendTextElement(document, rule->get(), kSelector, selector);
    if (SUCCEEDED(hr))
        hr = rfDomAppendElement(document, rule->get(), kDeclarations, declarations);
    return hr;
}

// Writes one declaration. While overriding_ is set, which cellRule does only around
// writeDeclarations, a template entry of the same name replaces the value and is used up: a
// computed color of black against a template's "red" is written as "red". What is left in the list
// afterwards is what no computed declaration matched.
HRESULT RFXhtmlStyleRules::declare(
    IXmlDOMNode* declarations, std::u16string_view name, std::u16string_view value)
{
    if (overriding_ && template_ && template_->hasStyleList() && !name.empty()) {
        RFXhtmlStyleList& list = template_->styleList();
        for (auto at = list.begin(); at != list.end(); ++at) {
            if (at->first != name)
                continue;
            // Copied out first, because erase ends the entry it belongs to. The loop is left right
            // after, so the invalid iterator is not advanced.
            const std::u16string own = at->second;
            list.erase(at);
            if (list.empty())
                template_->dropStyleList();
            // A declaration the template leaves empty is not written.
            if (own.empty())
                return S_OK;
            return rfDomAppendTextElement(store_->document.get(), declarations, name, own);
        }
    }
    return rfDomAppendTextElement(store_->document.get(), declarations, name, value);
}

std::u16string RFXhtmlStyleRules::length(int32_t value) const
{
    return rfFormatLength(value, settings_.units);
}

// Condenses a cell's look into a text, so that cells with equal texts share one rule. Position,
// size and id stay out of it, since cells that differ only in these can look the same. Colors,
// weight and border width have padded hexadecimal fields, so that neighbouring numbers cannot run
// together: weight 400 gives "0190" and 700 gives "02BC".
std::u16string RFXhtmlStyleRules::styleKey(const RFRenderCell& cell) const
{
    std::u16string key;
    key += settings_.gridLike ? u'G' : u'N';
    key += cell.font;
    key += cell.italic ? u'I' : u'N';
    key += cell.underline ? u'U' : u'N';
    key += cell.strikeThrough ? u'S' : u'N';
    key += cell.transparent ? u'T' : u'O';
    key += keyDigit(cell.alignment);
    key += keyDigit(cell.borderStyle);
    key += keyDigit(cell.borderKeyword);
    key += keyDigit(cell.overflow);
    key += keyDigit(cell.wordBreak);
    key += hex("%04X", static_cast<uint16_t>(cell.fontWeight));
    key += hex("%08X", static_cast<uint32_t>(cell.textColor));
    key += hex("%08X", static_cast<uint32_t>(cell.backgroundColor));
    key += hex("%08X", static_cast<uint32_t>(cell.borderWidth));
    key += keyDigit(cell.cursor);
    return key;
}

// Client id "my_page" and cell 26 give "my-page1A".
std::u16string RFXhtmlStyleRules::className(uint32_t cellId) const
{
    std::u16string name = settings_.clientId + hex("%X", cellId);
    for (char16_t& c : name) {
        if (c == u'_')
            c = u'-';
    }
    return name;
}

HRESULT RFXhtmlStyleRules::styleElement(
    IXmlDOMNode* element, RFRenderCell& cell, std::u16string_view classText, bool input)
{
    if (!element)
        return E_POINTER;
    // Set before cellRule runs, because writeDeclarations gives a colored cell a width of 100%
    // only while this is unset; positionRule writes the real width.
    if (cell.width != RF_CELL_NONE)
        cell.widthWritten = 1;
    HRESULT hr = S_OK;
    bool present = false;
    // An element the template defines takes its look from the template and
    // is placed by its id.
    const bool templated = template_ && template_->isTemplated();
    if (!settings_.noStyleRules && !templated)
        hr = cellRule(rfDomName(element), cell, classText, present);
    // Read only after cellRule, which may have put the class of an earlier cell with the same look
    // into styleClass.
    std::u16string cls(classText.empty() ? std::u16string_view(cell.styleClass) : classText);
    if (SUCCEEDED(hr) && !cls.empty() && !templated)
        hr = rfDomSetAttribute(element, u"class", cls);
    if (SUCCEEDED(hr) && input && cell.tabIndex != -1) {
        int32_t tab = cell.tabIndex;
        // These two orders are written negated, as -32765 and -32766; in HTML a negative tabindex
        // takes the element out of the tab sequence. An index of -1 writes no attribute at all.
        if (tab == kTabOrderLow || tab == kTabOrderHigh)
            tab = -tab;
        const std::string text = std::to_string(tab);
        hr = rfDomSetAttribute(element, u"tabindex", std::u16string(text.begin(), text.end()));
    }
    // Comes after the look rule in the document. Of two equally specific CSS rules the later one
    // wins, so in that order a cell's own height prevails over the 100% that writeDeclarations may
    // give in a grid.
    if (SUCCEEDED(hr) && !settings_.noStyleRules && !cls.empty())
        hr = positionRule(cell, cls, templated);
    // cellRule did not run for such an element, so the id is the class text or a class the cell
    // already carried. With neither, it gets no position rule and no id.
    if (SUCCEEDED(hr) && templated && !cls.empty())
        hr = rfDomSetAttribute(element, u"id", cls);
    if (SUCCEEDED(hr) && input && cell.readOnly)
        hr = rfDomSetAttribute(element, u"readonly", u"readonly");
    return hr;
}

// Adds a selector to a rule unless it is already there. The walk stops at the first child that is
// not a selector, normally the declarations, and the new one goes in before it, which keeps the
// declarations last. present is only ever set here, so the caller has to clear it first.
HRESULT RFXhtmlStyleRules::addSelector(
    IXmlDOMNode* rule, std::u16string_view selector, bool& present)
{
    RFDomNode child;
    HRESULT hr = rule->GetFirstChild(child.out());
    while (hr == S_OK && rfDomName(child.get()) == kSelector) {
        if (rfDomTextContent(child.get()) == selector) {
            present = true;
            return S_OK;
        }
        RFDomNode next;
        hr = child->GetNextSibling(next.out());
        child = next;
    }
    IXmlDOMDocument* document = store_->document.get();
    RFDomNode element;
    const std::u16string name(kSelector);
    hr = document->CreateElement(name.c_str(), element.out());
    if (SUCCEEDED(hr))
        hr = rfDomAppendText(document, element.get(), selector);
    if (SUCCEEDED(hr))
        hr = rule->InsertBefore(element.get(), child.get());
    return hr;
}

// Finds the look rule for the cell or makes it. On a hit the cell joins the existing rule, and no
// declarations are written; on a miss a new rule is filled and entered in the store under its key.
HRESULT RFXhtmlStyleRules::cellRule(std::u16string_view elementName, RFRenderCell& cell,
    std::u16string_view classText, bool& present)
{
    present = false;
    if (!store_->document)
        return E_FAIL;
    // A control of the template is keyed by its name; its rule takes the
    // template's inline style.
    std::u16string key;
    bool templateStyle = false;
    if (template_ && !template_->currentName().empty()) {
        key = template_->currentName();
        // The template's style is collected only while its name has no rule yet; later uses of the
        // name reuse the rule made from it.
        if (store_->keys.find(key) == store_->keys.end()) {
            template_->collectStyle();
            templateStyle = template_->hasStyleList();
        }
    }
    // The name remains the key when it already has a rule or has just brought an inline style. A
    // named control without one falls back to the look key and so shares rules with ordinary
    // cells.
    if (!templateStyle && (key.empty() || store_->keys.find(key) == store_->keys.end()))
        key = styleKey(cell);
    const auto found = store_->keys.find(key);
    if (found != store_->keys.end()) {
        std::u16string selector = u".";
        if (classText.empty()) {
            // The cell takes over the id of the one that made the rule, so both get the same class
            // name: if cell 26 made it, this cell becomes 26 too. The selector may still be
            // missing, because that rule can have been made under a class text.
            cell.id = found->second.cellId;
            cell.styleClass = className(cell.id);
            selector += cell.styleClass;
        } else {
            selector += classText;
        }
        return addSelector(found->second.rule.get(), selector, present);
    }

    if (classText.empty())
        cell.styleClass = className(cell.id);
    const std::u16string selector =
        u"." + std::u16string(classText.empty() ? std::u16string_view(cell.styleClass) : classText);
    RFDomNode rule;
    RFDomNode declarations;
    HRESULT hr = newRule(selector, false, &rule, &declarations);
    if (SUCCEEDED(hr))
        hr = rfDomSetAttribute(rule.get(), kKey, key);
    if (FAILED(hr))
        return hr;
    // The entry holds the rule node itself, so later cells can add selectors without searching the
    // document.
    store_->keys.emplace(key, RFXhtmlSharedRule{cell.id, rule});
    overriding_ = templateStyle;
    hr = writeDeclarations(declarations.get(), elementName, cell);
    overriding_ = false;
    // The template's declarations that override none come last.
    if (templateStyle && template_->hasStyleList()) {
        // Copied because the list is dropped before the loop. overriding_ is off again by now, so
        // declare writes these values as they are.
        const RFXhtmlStyleList rest = template_->styleList();
        template_->dropStyleList();
        for (const auto& [name, value] : rest) {
            if (SUCCEEDED(hr) && !name.empty())
                hr = declare(declarations.get(), name, value);
        }
    }
    return hr;
}

HRESULT RFXhtmlStyleRules::writeDeclarations(
    IXmlDOMNode* declarations, std::u16string_view elementName, const RFRenderCell& cell)
{
    HRESULT hr = S_OK;
    // After the first failure the remaining calls do nothing, so that first error is the one
    // answered.
    auto put = [&](std::u16string_view name, std::u16string_view value) {
        if (SUCCEEDED(hr))
            hr = declare(declarations, name, value);
    };
    const uint32_t background = static_cast<uint32_t>(cell.backgroundColor);
    // A background of 0 is written as transparent, and so is one equal to the report's own unless
    // the cell has a thin border. RF_CELL_NONE, when it gets past this test, writes no background
    // at all.
    if (cell.transparent || background == 0 ||
        (background == rfColorToRGB(settings_.reportBackground) && !cell.thinBorder)) {
        put(u"background-color", u"transparent");
    } else if (cell.backgroundColor != RF_CELL_NONE) {
        put(u"background-color", rfCssColorText(background, settings_.internetExplorer));
        // A colored cell without a width of its own fills its container, except for a white one in
        // a grid that borrows its parent's document.
        if (!cell.widthWritten && (!borrowed_ || !settings_.gridLike || background != kWhite))
            put(u"width", u"100%");
        if (settings_.gridLike && (!borrowed_ || background != kWhite))
            put(u"height", u"100%");
    }
    switch (cell.overflow) {
    case RF_CELL_OVERFLOW_SCROLL:
        put(u"overflow", u"scroll");
        break;
    case RF_CELL_OVERFLOW_HIDDEN:
        put(u"overflow", u"hidden");
        break;
    case RF_CELL_OVERFLOW_AUTO:
        put(u"overflow", u"auto");
        break;
    default:
        break;
    }
    bool borders = false;
    if (!cell.font.empty()) {
        if (cell.textColor != RF_CELL_NONE)
            put(u"color",
                rfCssColorText(static_cast<uint32_t>(cell.textColor), settings_.internetExplorer));
        if (settings_.netscape) {
            // Splits at the first blank: "10pt Arial Narrow" gives the size "10pt" and the family
            // "Arial Narrow". A font without a blank writes neither.
            const size_t blank = cell.font.find(u' ');
            if (blank != std::u16string::npos) {
                put(u"font-size", std::u16string_view(cell.font).substr(0, blank));
                put(u"font-family", std::u16string_view(cell.font).substr(blank + 1));
            }
        } else {
            put(u"font", cell.font);
        }
        put(u"font-style", cell.italic ? u"italic" : u"normal");
        put(u"font-weight", cell.fontWeight >= kBoldFrom ? u"bold" : u"normal");
        if (cell.underline)
            put(u"text-decoration", u"underline");
        if (cell.strikeThrough)
            put(u"text-decoration", u"line-through");
        if (!cell.underline && !cell.strikeThrough)
            put(u"text-decoration", u"none");
        put(u"text-align",
            cell.alignment == RF_CELL_ALIGN_RIGHT        ? u"right"
                : cell.alignment == RF_CELL_ALIGN_CENTER ? u"center"
                                                         : u"left");
        if (cell.wordBreak == RF_CELL_BREAK_ANYWHERE)
            put(u"word-break", u"break-all");
        else if (cell.wordBreak == RF_CELL_BREAK_KEEP_WORDS)
            put(u"word-break", u"keep-all");
        // Has to follow the font declaration, since the CSS font shorthand also sets size and line
        // height, and the later declaration wins.
        if (cell.font == kDummyFont) {
            put(u"FONT-SIZE", u"0");
            put(u"LINE-HEIGHT", u"0");
        }
        borders = true;
    } else {
        if (cell.colorOnly && cell.textColor != RF_CELL_NONE)
            put(u"color",
                rfCssColorText(static_cast<uint32_t>(cell.textColor), settings_.internetExplorer));
        // Without a font, only an image element gets a border from writeBorder.
        borders = elementName == kImage;
    }
    if (SUCCEEDED(hr) && borders)
        hr = writeBorder(declarations, cell);
    // Outside the font test above, so a band cell gets its groove even when writeBorder was
    // skipped.
    if (cell.borderStyle == RF_XHTML_GRID_BAND_BORDER) {
        put(u"border-style", u"groove");
        put(u"border-width", kGridLineWidth);
    }
    if (const char16_t* cursor = rfCssCursorName(cell.cursor))
        put(u"cursor", cursor);
    return hr;
}

HRESULT RFXhtmlStyleRules::writeBorder(IXmlDOMNode* declarations, const RFRenderCell& cell)
{
    const int16_t style = cell.borderStyle;
    // A style outside 0 to 8 writes nothing, which is no error.
    if (style < kBorderNone || style > kLastBorderStyle)
        return S_OK;
    HRESULT hr = S_OK;
    auto put = [&](std::u16string_view name, std::u16string_view value) {
        if (SUCCEEDED(hr))
            hr = declare(declarations, name, value);
    };
    switch (style) {
    case kBorderNone:
        put(u"border-style", u"none");
        break;
    case kBorderGroove:
        put(u"border-style", u"groove");
        break;
    case kBorderSolid:
        put(u"border-style", u"solid");
        break;
    case kBorderDouble:
        put(u"border-style", u"double");
        break;
    case kBorderUnderline:
        // Three values stand for top, sides and bottom, so only the bottom line is drawn.
        put(u"border-style", u"none none solid");
        break;
    case kBorderRaised:
    case kBorderRaisedToo:
        if (!settings_.gridLike)
            put(u"border-style", u"outset");
        break;
    // Only the two lowered styles, 5 and 8, arrive here, because the range test at the top stops
    // all other unlisted values.
    default:
        put(u"border-style", u"inset");
        break;
    }
    if (style == kBorderNone)
        return hr;
    // A width of zero or more is taken as pixels and makes the keyword irrelevant; a negative one
    // leaves the choice to the keyword.
    if (cell.borderWidth >= 0) {
        put(u"border-width", hex("%dpx", static_cast<uint32_t>(cell.borderWidth)));
    } else {
        switch (cell.borderKeyword) {
        case RF_CELL_BORDER_MEDIUM:
            put(u"border-width", u"medium");
            break;
        case RF_CELL_BORDER_THIN:
            put(u"border-width", u"thin");
            break;
        case RF_CELL_BORDER_THICK:
            put(u"border-width", u"thick");
            break;
        default:
            break;
        }
    }
    // Written last so that it wins over the width above. A solid border with width -1 and the thin
    // keyword gets "thin" and then "0.01in", while one with width 1 keeps its "1px".
    if (cell.borderWidth < 1 &&
        (style == kBorderSolid || (settings_.gridLike && !cell.font.empty())))
        put(u"border-width", u"0.01in");
    return hr;
}

// Makes a new rule at each call, without a key, since placement is not shared through the store.
// Coordinates and sizes equal to RF_CELL_NONE are left out.
HRESULT RFXhtmlStyleRules::positionRule(
    const RFRenderCell& cell, std::u16string_view name, bool byId)
{
    RFDomNode rule;
    RFDomNode declarations;
    const std::u16string selector = (byId ? u"#" : u".") + std::u16string(name);
    HRESULT hr = newRule(selector, false, &rule, &declarations);
    auto put = [&](std::u16string_view property, std::u16string_view value) {
        if (SUCCEEDED(hr))
            hr = declare(declarations.get(), property, value);
    };
    put(u"position", cell.absolute ? u"absolute" : u"relative");
    if (cell.x != RF_CELL_NONE)
        put(u"left", length(cell.x));
    if (cell.y != RF_CELL_NONE)
        put(u"top", length(cell.y));
    if (cell.width != RF_CELL_NONE) {
        // A percentage is written as the bare number, 50 as "50%"; other widths go through
        // length() in the page's units.
        if (cell.widthInPercent) {
            const std::string percent = std::to_string(cell.width) + "%";
            put(u"width", std::u16string(percent.begin(), percent.end()));
        } else {
            put(u"width", length(cell.width));
        }
    }
    if (cell.height != RF_CELL_NONE)
        put(u"height", length(cell.height));
    return hr;
}

// Adds a class to the grid rule. It relies on that rule being the root's first child, which holds
// because gridRule alone asks for the front and the other rules are appended. Without any rule it
// fails.
HRESULT RFXhtmlStyleRules::addGridSelector(std::u16string_view name)
{
    RFDomNode first;
    if (!store_->root || store_->root->GetFirstChild(first.out()) != S_OK)
        return E_FAIL;
    bool present = false;
    return addSelector(first.get(), u"." + std::u16string(name), present);
}

// Sets the height of the grid's vertical lines. In its own document the height joins the first
// rule, which the lines share. In a borrowed document that rule may serve the parent's lines, so a
// separate rule is appended with one selector per boundary: client id "rf", index 2 and three
// boundaries give ".rf_2_vr1" to ".rf_2_vr3".
HRESULT RFXhtmlStyleRules::verticalRuleHeight(
    int32_t height, int32_t boundaryCount, uint32_t nestedIndex)
{
    if (!store_->root)
        return E_FAIL;
    // The lines end a little short of the given height: 200 pixels become 199, and in other units
    // 30 is taken off.
    const int32_t value =
        height - (settings_.units == RF_UNITS_PIXELS ? kGridLinePixelCut : kGridLineLengthCut);
    if (borrowed_) {
        RFDomNode rule;
        RFDomNode declarations;
        // Made without a selector, since the loop adds them; addSelector puts each before the
        // declarations, in boundary order.
        HRESULT hr = newRule({}, false, &rule, &declarations);
        for (int32_t e = 1; SUCCEEDED(hr) && e <= boundaryCount; ++e) {
            char text[32];
            std::snprintf(text, sizeof text, "_%u_vr%d", nestedIndex, e);
            bool present = false;
            hr = addSelector(rule.get(), u"." + settings_.clientId + widen(text), present);
        }
        if (SUCCEEDED(hr))
            hr = declare(declarations.get(), u"height", length(value));
        return hr;
    }
    RFDomNode first;
    RFDomNode declarations;
    if (store_->root->GetFirstChild(first.out()) != S_OK ||
        first->GetLastChild(declarations.out()) != S_OK)
        return E_FAIL;
    return declare(declarations.get(), u"height", length(value));
}

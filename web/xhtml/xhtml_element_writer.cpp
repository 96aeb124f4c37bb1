// The XHTML 1.0 element writer; see the header.

#include "web/xhtml/xhtml_element_writer.h"

#include <string>

#include "engine/expr/colors.h"
#include "engine/expr/units.h"
#include "peers/xmlparser/xml_dom.h"
#include "runtime/com/sh_string.h"
#include "runtime/loaders/xml_parser_lib.h"
#include "web/xhtml/attribute_string.h"
#include "web/xhtml/cdata_sections.h"
#include "web/xhtml/published_file.h"

namespace {

// Both switches go to SetOption in writePage in one call. The second keeps the XML declaration out
// of the saved text, which is appended to whatever the caller already holds.
constexpr int32_t kPageSaveSwitches = XML_DOM_SAVE_XHTML | XML_DOM_SAVE_NO_DECLARATION;
constexpr int16_t kLoweredBorder = 5;
constexpr int32_t kNoBorderWidthKeyword = 3;
// verticalRule takes this off a line's x when the page is laid out in pixels, and
// kGridLineLengthShift in any other unit.
constexpr int16_t kGridLinePixelShift = 1;
constexpr int16_t kGridLineLengthShift = 20;

std::u16string number(int32_t value)
{
    // to_string gives only ASCII digits and perhaps a minus sign, so widening char by char is
    // exact: -12 becomes the three characters of "-12".
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

// Returns pointers to string literals, so a caller must not free them. A number without a case
// falls to the default text, which means the result is never null.
const char16_t* rfXhtmlMessageText(int32_t message)
{
    switch (message) {
    case RF_MSG_XHTML_NO_DOCUMENT:
        return u"The XML service gave no document.";
    case RF_MSG_XHTML_APPEND_ELEMENT:
        return u"Unknown DOM exception appending XHTML element.";
    case RF_MSG_XHTML_APPEND_CDATA:
        return u"Unknown DOM exception appending CDATA section.";
    case RF_MSG_XHTML_STYLE_RULE:
        return u"Unknown DOM exception appending CSS style rule.";
    case 14139:
        return u"Error opening CSS file for publishing.";
    case 14140:
        return u"DOM exception formatting CSS to file.";
    case RF_MSG_XHTML_PUBLISH_SCRIPT:
        return u"Error publishing JavaScript file.";
    case RF_MSG_XHTML_PUBLISH_XSLT:
        return u"Error publishing the XSLT stylesheet or the XML data.";
    case RF_MSG_XHTML_LEAVE:
        return u"Unknown DOM exception leaving an XHTML element.";
    default:
        return u"Unknown XHTML generation error.";
    }
}

// The settings are moved into settings_, so rules_ has to read the member and not the emptied
// parameter. Members are built in the order the class declares them, not in the order of this
// list, so settings_ must stay declared ahead of rules_.
RFXHTML10::RFXHTML10(IXmlParserLib* lib, RFXhtmlWriterSettings settings,
    std::shared_ptr<RFXhtmlStyleStore> parentStore)
    : lib_(lib), settings_(std::move(settings)),
      rules_(lib, settings_.style, std::move(parentStore))
{
}

// Passes hr through unchanged and reports only failures, so a call can be wrapped in it and
// returned in one expression. Success codes other than S_OK also pass without a report.
HRESULT RFXHTML10::fail(HRESULT hr, int32_t message)
{
    if (FAILED(hr))
        reportError(message);
    return hr;
}

// Starts a fresh page and makes its root the current element, under which the other methods add
// their nodes. It must succeed before any of them is called; without it they find current_ or
// page_ empty and return a failure. A writer can be used again by calling this once more, which
// drops the earlier page.
HRESULT RFXHTML10::beginDocument(bool designPreview, bool nestedPage, std::u16string_view formName)
{
    // The node goes before the document it belongs to. Clearing both first also means that a
    // failed start leaves no element of the old page to write into.
    current_.reset();
    page_.reset();
    IXmlDOMDocument* document = nullptr;
    // A null lib_ leaves document null, so that case and a failed creation both end in the one
    // test of page_ below.
    if (lib_)
        lib_->CreateXMLDOMDocument(&document);
    page_ = RFDomDocument(document);
    if (!page_)
        return fail(E_FAIL, RF_MSG_XHTML_NO_DOCUMENT);
    // Only an outermost page in design preview gets a form as its root. A nested page gets a div,
    // because XHTML does not allow a form inside another form.
    const bool form = designPreview && !nestedPage;
    HRESULT hr =
        page_->Initialize(nullptr, form ? u"form" : u"div", u"", nullptr, nullptr, current_.out());
    if (FAILED(hr))
        return fail(hr, RF_MSG_XHTML_NO_DOCUMENT);
    if (form) {
        // The onsubmit handler returns false, which stops the browser from submitting the preview
        // form.
        for (const auto& [name, value] :
            {std::pair<std::u16string_view, std::u16string_view>{u"name", formName},
                {u"method", u""}, {u"action", u""}, {u"onsubmit", u"{return false;}"}}) {
            if (SUCCEEDED(hr))
                hr = attribute(current_.get(), name, value);
        }
    }
    return fail(hr, RF_MSG_XHTML_APPEND_ELEMENT);
}

HRESULT RFXHTML10::beginStyleRules() { return fail(rules_.begin(), RF_MSG_XHTML_STYLE_RULE); }

// Creates an element that belongs to page_ but has no place in the tree yet. Callers set its
// attributes first and then hand it to place, so an element whose attributes failed is never
// attached. The missing page or current element gives E_FAIL without a report; a failed creation
// is reported.
HRESULT RFXHTML10::element(std::u16string_view name, RFDomNode& out)
{
    if (!page_ || !current_)
        return E_FAIL;
    const std::u16string text(name);
    return fail(page_->CreateElement(text.c_str(), out.out()), RF_MSG_XHTML_APPEND_ELEMENT);
}

// Appends the element as the last child of current_. With enter set it becomes current_ itself, so
// later nodes nest inside it and the caller owes one call of leave. Without enter, current_ stays
// put and no leave is due. If the append fails, current_ does not move.
HRESULT RFXHTML10::place(RFDomNode& element, bool enter)
{
    if (!current_)
        return fail(E_FAIL, RF_MSG_XHTML_APPEND_ELEMENT);
    const HRESULT hr = current_->AppendChild(element.get());
    if (FAILED(hr))
        return fail(hr, RF_MSG_XHTML_APPEND_ELEMENT);
    if (enter)
        current_ = element;
    return hr;
}

// Moves current_ up to its parent. The root's parent is the document, which is not an element, so
// one leave too many fails and current_ stays on the root. The test compares with S_OK rather than
// using FAILED, since a success code may still come with no parent, and parent is used right
// after.
HRESULT RFXHTML10::leave()
{
    RFDomNode parent;
    if (!current_ || current_->GetParentNode(parent.out()) != S_OK ||
        parent->NodeType() != XML_DOM_ELEMENT)
        return fail(E_FAIL, RF_MSG_XHTML_LEAVE);
    current_ = parent;
    return S_OK;
}

HRESULT RFXHTML10::attribute(
    IXmlDOMNode* element, std::u16string_view name, std::u16string_view value)
{
    return fail(rfDomSetAttribute(element, name, value), RF_MSG_XHTML_APPEND_ELEMENT);
}

// Sets the parsed attributes one at a time and stops at the first failure; those set before it
// remain on the element. Empty text that parses to nothing returns S_OK.
HRESULT RFXHTML10::attributes(IXmlDOMNode* element, std::u16string_view text)
{
    for (const RFXhtmlAttribute& a : rfParseAttributeString(text)) {
        const HRESULT hr = attribute(element, a.name, a.value);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// With a cell, the style rules decide what the element gets. Without one, classText becomes the
// class attribute as it stands, and an empty classText writes no attribute.
HRESULT RFXHTML10::style(
    IXmlDOMNode* element, RFRenderCell* cell, std::u16string_view classText, bool input)
{
    if (!cell) {
        if (classText.empty())
            return S_OK;
        return attribute(element, u"class", classText);
    }
    return fail(rules_.styleElement(element, *cell, classText, input), RF_MSG_XHTML_STYLE_RULE);
}

// Clears the cell's background when it equals the given system colour. Both sides are turned into
// RGB first, so a cell that holds the system colour and one that holds the same colour as plain
// RGB are treated alike. It changes the caller's cell and so has to run before style reads it.
void RFXHTML10::unsetSystemBackground(RFRenderCell* cell, uint32_t systemColor)
{
    if (cell && !cell->transparent &&
        rfColorToRGB(static_cast<uint32_t>(cell->backgroundColor)) == rfColorToRGB(systemColor))
        cell->backgroundColor = RF_CELL_NONE;
}

HRESULT RFXHTML10::beginAnchor(std::u16string_view name, std::u16string_view href,
    std::u16string_view target, std::u16string_view attributeText)
{
    RFDomNode a;
    HRESULT hr = element(u"a", a);
    if (SUCCEEDED(hr))
        hr = attribute(a.get(), u"href", href);
    // The suffix keeps the anchor's name apart from the bare name: "top" is written as "top_a". An
    // empty name stays empty instead of becoming "_a".
    if (SUCCEEDED(hr))
        hr = attribute(
            a.get(), u"name", name.empty() ? std::u16string() : std::u16string(name) + u"_a");
    if (SUCCEEDED(hr) && !target.empty())
        hr = attribute(a.get(), u"target", target);
    if (SUCCEEDED(hr))
        hr = attributes(a.get(), attributeText);
    return SUCCEEDED(hr) ? place(a, true) : hr;
}

// Builds a class name that is unique per band and passes it to beginDiv. With client id "Rpt",
// band "Detail" and index 3 it is "Rpt_Detail_3"; when the rules are borrowed and nestedIndex is
// 2, it is "Rpt_2_Detail_3". An empty band name gives "Rpt_band_3". The div is entered, so leave
// must follow.
HRESULT RFXHTML10::beginBandDiv(uint32_t index, std::u16string_view attributeText,
    RFRenderCell* cell, std::u16string_view bandName, std::u16string_view id, uint32_t nestedIndex)
{
    const std::u16string name =
        bandName.empty() ? std::u16string(u"band") : std::u16string(bandName);
    std::u16string classText = settings_.style.clientId;
    if (rules_.borrowed())
        classText += u"_" + number(static_cast<int32_t>(nestedIndex));
    classText += u"_" + name + u"_" + number(static_cast<int32_t>(index));
    // Set before beginDiv, which passes the cell on to style. The caller's cell keeps the new
    // border.
    if (cell && settings_.style.gridLike)
        cell->borderStyle = RF_XHTML_GRID_BAND_BORDER;
    // The marker is attribute text that beginDiv parses along with the rest. Bands without a name
    // get none, though their class still says "band".
    std::u16string marker;
    if (!bandName.empty())
        marker = u"__vxband=\"" + name + u"\"";
    return beginDiv(classText, attributeText, cell, marker, id);
}

HRESULT RFXHTML10::lineBreak()
{
    RFDomNode br;
    const HRESULT hr = element(u"br", br);
    return SUCCEEDED(hr) ? place(br, false) : hr;
}

HRESULT RFXHTML10::beginDiv(std::u16string_view classText, std::u16string_view attributeText,
    RFRenderCell* cell, std::u16string_view moreAttributes, std::u16string_view id)
{
    RFDomNode div;
    HRESULT hr = element(u"div", div);
    if (SUCCEEDED(hr))
        hr = style(div.get(), cell, classText, false);
    if (SUCCEEDED(hr) && !id.empty())
        hr = attribute(div.get(), u"id", id);
    if (SUCCEEDED(hr))
        hr = attributes(div.get(), attributeText);
    if (SUCCEEDED(hr))
        hr = attributes(div.get(), moreAttributes);
    return SUCCEEDED(hr) ? place(div, true) : hr;
}

HRESULT RFXHTML10::beginForm(std::u16string_view name, std::u16string_view method,
    std::u16string_view action, std::u16string_view attributeText)
{
    RFDomNode form;
    HRESULT hr = element(u"form", form);
    if (SUCCEEDED(hr))
        hr = attribute(form.get(), u"name", name);
    if (SUCCEEDED(hr) && !method.empty())
        hr = attribute(form.get(), u"method", method);
    if (SUCCEEDED(hr))
        hr = attribute(form.get(), u"action", action);
    if (SUCCEEDED(hr))
        hr = attributes(form.get(), attributeText);
    return SUCCEEDED(hr) ? place(form, true) : hr;
}

HRESULT RFXHTML10::image(std::u16string_view classText, std::u16string_view src,
    std::u16string_view alt, int32_t height, int32_t width, std::u16string_view attributeText,
    RFRenderCell* cell, std::u16string_view id)
{
    RFDomNode img;
    HRESULT hr = element(u"img", img);
    if (SUCCEEDED(hr))
        hr = attribute(img.get(), u"src", src);
    // Written even when empty, because XHTML 1.0 requires alt on an image.
    if (SUCCEEDED(hr))
        hr = attribute(img.get(), u"alt", alt);
    if (SUCCEEDED(hr) && !id.empty())
        hr = attribute(img.get(), u"id", id);
    if (SUCCEEDED(hr) && height != RF_CELL_NONE)
        hr = attribute(img.get(), u"height", number(height));
    if (SUCCEEDED(hr) && width != RF_CELL_NONE) {
        hr = attribute(img.get(), u"width", number(width));
        // Marks the cell before style is called below, so the style rules can see that the width
        // already stands in an attribute. The height has no such mark.
        if (cell)
            cell->widthWritten = 1;
    }
    if (SUCCEEDED(hr))
        hr = style(img.get(), cell, classText, true);
    if (SUCCEEDED(hr))
        hr = attributes(img.get(), attributeText);
    return SUCCEEDED(hr) ? place(img, false) : hr;
}

// The name serves as the class text too. A null cell counts as enabled, and then no background is
// cleared.
HRESULT RFXHTML10::buttonInput(std::u16string_view name, std::u16string_view value,
    std::u16string_view attributeText, RFRenderCell* cell)
{
    unsetSystemBackground(cell, RF_COLOR_BUTTONFACE);
    RFDomNode input;
    HRESULT hr = element(u"input", input);
    if (SUCCEEDED(hr))
        hr = attribute(input.get(), u"type", u"button");
    if (SUCCEEDED(hr))
        hr = attribute(input.get(), u"name", name);
    if (SUCCEEDED(hr))
        hr = attribute(input.get(), u"value", value);
    if (SUCCEEDED(hr))
        hr = style(input.get(), cell, name, true);
    // XHTML has no shortened attributes, so a flag is written with its own name as the value. The
    // same holds for checked and selected.
    if (SUCCEEDED(hr) && cell && !cell->enabled)
        hr = attribute(input.get(), u"disabled", u"disabled");
    if (SUCCEEDED(hr))
        hr = attributes(input.get(), attributeText);
    return SUCCEEDED(hr) ? place(input, false) : hr;
}

// Shared by check boxes and radio buttons, which differ only in type. A tabIndex of -1 means none,
// while 0 is written.
HRESULT RFXHTML10::choiceInput(std::u16string_view type, std::u16string_view name,
    std::u16string_view value, bool checked, std::u16string_view attributeText, int32_t tabIndex,
    bool readOnly, std::u16string_view moreAttributes)
{
    RFDomNode input;
    HRESULT hr = element(u"input", input);
    if (SUCCEEDED(hr))
        hr = attribute(input.get(), u"type", type);
    if (SUCCEEDED(hr))
        hr = attribute(input.get(), u"name", name);
    if (SUCCEEDED(hr) && checked)
        hr = attribute(input.get(), u"checked", u"checked");
    if (SUCCEEDED(hr))
        hr = attribute(input.get(), u"value", value);
    if (SUCCEEDED(hr) && tabIndex != -1)
        hr = attribute(input.get(), u"tabindex", number(tabIndex));
    // HTML's readonly has no effect on these two types, so a click handler that returns false
    // cancels the change instead. In that case attributeText is not written at all; moreAttributes
    // is written either way.
    if (SUCCEEDED(hr))
        hr = readOnly ? attribute(input.get(), u"onclick", u"{return false;}")
                      : attributes(input.get(), attributeText);
    if (SUCCEEDED(hr))
        hr = attributes(input.get(), moreAttributes);
    return SUCCEEDED(hr) ? place(input, false) : hr;
}

HRESULT RFXHTML10::checkboxInput(std::u16string_view name, std::u16string_view value, bool checked,
    std::u16string_view attributeText, int32_t tabIndex, bool readOnly,
    std::u16string_view moreAttributes)
{
    return choiceInput(
        u"checkbox", name, value, checked, attributeText, tabIndex, readOnly, moreAttributes);
}

HRESULT RFXHTML10::radioInput(std::u16string_view name, std::u16string_view value, bool checked,
    std::u16string_view attributeText, int32_t tabIndex, bool readOnly,
    std::u16string_view moreAttributes)
{
    return choiceInput(
        u"radio", name, value, checked, attributeText, tabIndex, readOnly, moreAttributes);
}

// Shared by text and password fields. A size or maxLength of zero or less leaves the attribute
// out, so the browser's own default applies.
HRESULT RFXHTML10::lineInput(std::u16string_view type, std::u16string_view name, int32_t size,
    int32_t maxLength, std::u16string_view value, std::u16string_view attributeText,
    RFRenderCell* cell, std::u16string_view moreAttributes)
{
    RFDomNode input;
    HRESULT hr = element(u"input", input);
    if (SUCCEEDED(hr))
        hr = attribute(input.get(), u"type", type);
    if (SUCCEEDED(hr))
        hr = attribute(input.get(), u"name", name);
    if (SUCCEEDED(hr) && size > 0)
        hr = attribute(input.get(), u"size", number(size));
    if (SUCCEEDED(hr) && maxLength > 0)
        hr = attribute(input.get(), u"maxlength", number(maxLength));
    // A password's value is kept out of the page text, whatever the caller passed.
    if (SUCCEEDED(hr) && type != u"password")
        hr = attribute(input.get(), u"value", value);
    // These edits have to come before style, which reads the cell. They apply only to text fields
    // with the lowered border, and the caller's cell stays changed after the call.
    if (type == u"text" && cell && cell->borderStyle == kLoweredBorder) {
        unsetSystemBackground(cell, RF_COLOR_WINDOW);
        if (settings_.style.internetExplorer) {
            cell->borderKeyword = kNoBorderWidthKeyword;
            cell->borderWidth = RF_CELL_NONE;
        }
    }
    if (SUCCEEDED(hr))
        hr = style(input.get(), cell, name, true);
    if (SUCCEEDED(hr))
        hr = attributes(input.get(), attributeText);
    if (SUCCEEDED(hr))
        hr = attributes(input.get(), moreAttributes);
    return SUCCEEDED(hr) ? place(input, false) : hr;
}

HRESULT RFXHTML10::textInput(std::u16string_view name, int32_t size, int32_t maxLength,
    std::u16string_view value, std::u16string_view attributeText, RFRenderCell* cell,
    std::u16string_view moreAttributes)
{
    return lineInput(u"text", name, size, maxLength, value, attributeText, cell, moreAttributes);
}

HRESULT RFXHTML10::passwordInput(std::u16string_view name, int32_t size, int32_t maxLength,
    std::u16string_view attributeText, RFRenderCell* cell, std::u16string_view moreAttributes)
{
    return lineInput(u"password", name, size, maxLength, u"", attributeText, cell, moreAttributes);
}

// Enters the area, so its content is added with text and closed with leave.
HRESULT RFXHTML10::beginTextArea(std::u16string_view name, int32_t rows, int32_t columns,
    bool softWrap, std::u16string_view attributeText, RFRenderCell* cell,
    std::u16string_view moreAttributes)
{
    RFDomNode area;
    HRESULT hr = element(u"textarea", area);
    if (SUCCEEDED(hr))
        hr = attribute(area.get(), u"name", name);
    // rows and cols are required attributes of a text area.
    if (SUCCEEDED(hr))
        hr = attribute(area.get(), u"rows", number(rows > 0 ? rows : 1));
    if (SUCCEEDED(hr))
        hr = attribute(area.get(), u"cols", number(columns > 0 ? columns : 1));
    if (SUCCEEDED(hr))
        hr = attribute(area.get(), u"wrap", softWrap ? u"soft" : u"off");
    if (SUCCEEDED(hr))
        hr = style(area.get(), cell, name, true);
    if (SUCCEEDED(hr))
        hr = attributes(area.get(), attributeText);
    if (SUCCEEDED(hr))
        hr = attributes(area.get(), moreAttributes);
    return SUCCEEDED(hr) ? place(area, true) : hr;
}

// Enters the list so that beginOption nests inside it. It takes one leave for each option and a
// last one for the list.
HRESULT RFXHTML10::beginSelect(std::u16string_view name, std::u16string_view attributeText,
    RFRenderCell* cell, std::u16string_view moreAttributes)
{
    RFDomNode select;
    HRESULT hr = element(u"select", select);
    if (SUCCEEDED(hr))
        hr = attribute(select.get(), u"name", name);
    if (SUCCEEDED(hr))
        hr = style(select.get(), cell, name, true);
    if (SUCCEEDED(hr))
        hr = attributes(select.get(), attributeText);
    if (SUCCEEDED(hr))
        hr = attributes(select.get(), moreAttributes);
    if (SUCCEEDED(hr) && cell && !cell->enabled)
        hr = attribute(select.get(), u"disabled", u"disabled");
    return SUCCEEDED(hr) ? place(select, true) : hr;
}

// The option is entered for its label. Without a leave before the next beginOption, that option
// would land inside this one.
HRESULT RFXHTML10::beginOption(std::u16string_view value, bool selected)
{
    RFDomNode option;
    HRESULT hr = element(u"option", option);
    if (SUCCEEDED(hr))
        hr = attribute(option.get(), u"value", value);
    if (SUCCEEDED(hr) && selected)
        hr = attribute(option.get(), u"selected", u"selected");
    return SUCCEEDED(hr) ? place(option, true) : hr;
}

// The name is written as id too, so script can find the field by either. It has no cell and gets
// no class.
HRESULT RFXHTML10::hiddenInput(std::u16string_view name, std::u16string_view value)
{
    RFDomNode input;
    HRESULT hr = element(u"input", input);
    for (const auto& [key, text] :
        {std::pair<std::u16string_view, std::u16string_view>{u"type", u"hidden"}, {u"name", name},
            {u"id", name}, {u"value", value}}) {
        if (SUCCEEDED(hr))
            hr = attribute(input.get(), key, text);
    }
    return SUCCEEDED(hr) ? place(input, false) : hr;
}

// Enters the script element and pairs with endScript, which does the leave itself; calling leave
// as well would climb one level too far.
HRESULT RFXHTML10::beginScript(
    std::u16string_view type, std::u16string_view src, std::u16string_view id)
{
    RFDomNode script;
    HRESULT hr = element(u"script", script);
    if (SUCCEEDED(hr) && !id.empty())
        hr = attribute(script.get(), u"id", id);
    if (SUCCEEDED(hr))
        hr = attribute(script.get(), u"type", type);
    if (SUCCEEDED(hr) && !src.empty())
        hr = attribute(script.get(), u"src", src);
    return SUCCEEDED(hr) ? place(script, true) : hr;
}

// Finishes the element opened by beginScript. A body with a path goes to that file, and only when
// publish is set; a body without a path is written into the element; an empty body adds nothing. A
// file that cannot be written is reported but does not change the returned result.
HRESULT RFXHTML10::endScript(std::u16string_view body, std::u16string_view path, bool publish)
{
    HRESULT hr = S_OK;
    if (!body.empty() && !path.empty()) {
        if (publish && !rfXhtmlPublishText(path, body))
            reportError(RF_MSG_XHTML_PUBLISH_SCRIPT);
    } else if (!body.empty() && current_) {
        hr = fail(rfDomAppendText(page_.get(), current_.get(), u"/*"), RF_MSG_XHTML_APPEND_CDATA);
        // Held in a named string so that any views into it stay valid while the loop runs.
        const std::u16string whole = std::u16string(body) + u"//";
        for (std::u16string_view piece : rfXhtmlCDataPieces(whole)) {
            if (FAILED(hr))
                break;
            RFDomNode section;
            // A view need not end in a null character, and the DOM call takes a plain pointer,
            // hence the copy.
            const std::u16string text(piece);
            hr = page_->CreateCDATASection(text.c_str(), section.out());
            if (SUCCEEDED(hr))
                hr = current_->AppendChild(section.get());
            fail(hr, RF_MSG_XHTML_APPEND_CDATA);
        }
    }
    // Runs even after a failed append, so current_ returns to the script's parent and later
    // elements do not end up inside the script. The earlier failure takes precedence over the
    // result of leave.
    const HRESULT left = leave();
    return FAILED(hr) ? hr : left;
}

// Puts the link ahead of the current element's existing children instead of using place. Linking A
// and then B therefore leaves B before A. The link is not entered.
HRESULT RFXHTML10::styleSheetLink(std::u16string_view href, std::u16string_view id)
{
    RFDomNode link;
    HRESULT hr = element(u"link", link);
    if (SUCCEEDED(hr) && !id.empty())
        hr = attribute(link.get(), u"id", id);
    for (const auto& [name, value] :
        {std::pair<std::u16string_view, std::u16string_view>{u"rel", u"Stylesheet"},
            {u"href", href}, {u"type", u"text/css"}, {u"media", u"all"}, {u"charset", u"utf-8"}}) {
        if (SUCCEEDED(hr))
            hr = attribute(link.get(), name, value);
    }
    if (FAILED(hr) || !current_)
        return hr;
    RFDomNode first;
    // Any answer but S_OK means there is no child to insert before, so the link is appended to the
    // empty element.
    if (current_->GetFirstChild(first.out()) == S_OK)
        hr = current_->InsertBefore(link.get(), first.get());
    else
        hr = current_->AppendChild(link.get());
    return fail(hr, RF_MSG_XHTML_APPEND_ELEMENT);
}

HRESULT RFXHTML10::text(std::u16string_view text)
{
    // Testing current_ is enough: beginDocument clears it before replacing page_ and fills it only
    // from a document that exists.
    if (!current_)
        return fail(E_FAIL, RF_MSG_XHTML_APPEND_ELEMENT);
    return fail(rfDomAppendText(page_.get(), current_.get(), text), RF_MSG_XHTML_APPEND_ELEMENT);
}

// Tries the value as XML in a scratch document and, if it parses, copies its root element into the
// page. Otherwise the value is added as text, which is not an error: plain words, or two elements
// side by side, have no single root and take that path.
HRESULT RFXHTML10::markup(std::u16string_view value, bool valueIsHtml)
{
    if (!current_ || !lib_)
        return fail(E_FAIL, RF_MSG_XHTML_APPEND_ELEMENT);
    IXmlDOMDocument* scratchDocument = nullptr;
    lib_->CreateXMLDOMDocument(&scratchDocument);
    RFDomDocument scratch(scratchDocument);
    if (!scratch)
        return fail(E_FAIL, RF_MSG_XHTML_APPEND_ELEMENT);
    const std::u16string source(value);
    // The nodes are declared after scratch, so they are released before the document they come
    // from.
    RFDomNode root;
    HRESULT hr = S_OK;
    // A value with a document type of its own (entities, a DTD) is text.
    RFDomNode type;
    if (scratch->LoadText(source.c_str()) == S_OK && scratch->ErrorCount() == 0 &&
        scratch->GetDocumentType(type.out()) != S_OK &&
        scratch->GetDocumentElement(root.out()) == S_OK) {
        RFDomNode copy;
        // A DOM node belongs to the document that made it, so the root is imported into page_
        // before it is appended. TRUE takes its whole subtree along.
        hr = page_->ImportNode(root.get(), TRUE, copy.out());
        if (SUCCEEDED(hr))
            hr = current_->AppendChild(copy.get());
    } else {
        hr = rfDomAppendText(page_.get(), current_.get(), value);
    }
    // The mark goes on the element around the value, not on the copied root, and is set for parsed
    // and plain values alike.
    if (SUCCEEDED(hr) && valueIsHtml)
        hr = attribute(current_.get(), u"valueishtml", u"1");
    return fail(hr, RF_MSG_XHTML_APPEND_ELEMENT);
}

// Adds an empty div that draws a grid line at a column boundary. With client id "Rpt" and boundary
// 4 its class is "Rpt_vr4_0", or "Rpt_2_vr4_0" when the rules are borrowed and nestedIndex is 2.
// If style rules are off, only the div with its class is written.
HRESULT RFXHTML10::verticalRule(uint32_t boundary, RFRenderCell* cell, uint32_t nestedIndex)
{
    std::u16string name = settings_.style.clientId;
    if (rules_.borrowed())
        name += u"_" + number(static_cast<int32_t>(nestedIndex));
    name += u"_vr" + number(static_cast<int32_t>(boundary)) + u"_0";
    HRESULT hr = S_OK;
    if (!rules_.noStyleRules()) {
        hr = fail(rules_.addGridSelector(name), RF_MSG_XHTML_STYLE_RULE);
        if (cell) {
            // The rule carries a position without a size and starts at the top. The caller's cell
            // is overwritten here, so it should not be one that is still needed as it was.
            cell->width = cell->height = RF_CELL_NONE;
            cell->y = 0;
            const int16_t shift = settings_.style.units == RF_UNITS_PIXELS ? kGridLinePixelShift
                                                                           : kGridLineLengthShift;
            // The test keeps x from going negative. In units other than pixels, 30 becomes 10 and
            // 20 becomes 0, while 12 stays 12.
            if (cell->x >= shift)
                cell->x -= shift;
            if (SUCCEEDED(hr))
                hr = fail(rules_.positionRule(*cell, name, false), RF_MSG_XHTML_STYLE_RULE);
        }
    }
    RFDomNode div;
    if (SUCCEEDED(hr))
        hr = element(u"div", div);
    if (SUCCEEDED(hr))
        hr = attribute(div.get(), u"class", name);
    return SUCCEEDED(hr) ? place(div, false) : hr;
}

// Works on the document's root whatever element is current, so it can be called at any depth and
// leaves current_ alone.
HRESULT RFXHTML10::setRootAttribute(std::u16string_view name, std::u16string_view value)
{
    RFDomNode root;
    if (!page_ || page_->GetDocumentElement(root.out()) != S_OK)
        return fail(E_FAIL, RF_MSG_XHTML_APPEND_ELEMENT);
    return attribute(root.get(), name, value);
}

// Appends the page's text to out and keeps what out already held. Failures are returned without a
// report, unlike in most of the methods above.
HRESULT RFXHTML10::writePage(std::u16string& out)
{
    if (!page_)
        return E_FAIL;
    HRESULT hr = page_->SetOption(kPageSaveSwitches);
    IShString* text = nullptr;
    if (SUCCEEDED(hr))
        hr = page_->SaveToText(nullptr, &text);
    // Tested apart from hr, so a string that was handed out is released even if the save failed.
    // Its characters are copied before the release, since the pointer belongs to the string
    // object.
    if (text) {
        const WCHAR* chars = nullptr;
        if (SUCCEEDED(text->GetText(&chars)) && chars)
            out += chars;
        text->Release();
    }
    return hr;
}

// The templates and the row data of the controls of an XML web page:
// edit fields, texts, hyperlinks, check boxes, radio buttons and drop-down
// lists; see xslt_stylesheet_builder.h.
//
// A control named with a page-row suffix ("..._3") has one template, made
// at its first appearance on the page, whose naming attribute becomes an
// attribute value template of the page row; its later appearances only add
// their data and their tab order.

#include <string>

#include "engine/base/report_record.h"
#include "runtime/com/sh_string.h"
#include "web/xhtml/xhtml_gen_args.h"
#include "web/xhtml/xslt_literals.h"
#include "web/xhtml/xslt_stylesheet_builder.h"

namespace {

// Written into an attribute of a literal result element, the braces make this an attribute value
// template: for page row 3 the name "qty" with this suffix comes out as "qty_3". It must be set
// after escapeBraces has run on the copied element, so that its own braces stay live.
constexpr std::u16string_view kRowSuffix = u"_{$pagerow}";
constexpr std::u16string_view kRowOffsetPrefix = u"_{$pagerow+";
constexpr int16_t kLabelStyle = 2;

// std::to_string yields only ASCII digits and a minus sign, so widening char by char gives correct
// UTF-16.
std::u16string decimal(int64_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Presence is judged by the S_OK result and not by the text, so the answer does not depend on what
// the value holds. The returned string belongs to this function and is released whatever the
// result was.
bool hasAttribute(IXmlDOMNode* element, std::u16string_view name)
{
    IShString* value = nullptr;
    const std::u16string n(name);
    const HRESULT hr = element->GetAttribute(n.c_str(), &value);
    if (value)
        value->Release();
    return hr == S_OK;
}

// Children of a node in order; `next` answers false at the end.
class ChildCursor {
public:
    explicit ChildCursor(IXmlDOMNode* parent) { hr_ = parent->GetFirstChild(node_.out()); }
    // False both at the end of the list and after a failed step, so a loop that stops here still
    // has to look at the result of next().
    bool valid() const { return hr_ == S_OK && node_; }
    IXmlDOMNode* get() const { return node_.get(); }
    // Needs valid() to hold, since the current node is dereferenced. The end of the list is folded
    // into S_OK, so "hr = child.next()" in a loop header does not take it for an error, while
    // valid() still sees the raw result. That assignment also overwrites hr: a loop body that
    // fails must break before the increment, or its failure is lost.
    HRESULT next()
    {
        // The sibling goes into a reference of its own, so the current node stays held while it is
        // being asked for its neighbour.
        RFDomNode following;
        hr_ = node_->GetNextSibling(following.out());
        node_ = following;
        return FAILED(hr_) ? hr_ : S_OK;
    }
    HRESULT result() const { return FAILED(hr_) ? hr_ : S_OK; }

private:
    RFDomNode node_;
    HRESULT hr_ = S_FALSE;
};

// The tabindex of the first child element that has one.
std::u16string firstTabIndex(IXmlDOMNode* container)
{
    // Looks at direct children only. An empty tabindex counts as none, and an empty result tells
    // the caller that there is no tab order to add.
    for (ChildCursor child(container); child.valid(); child.next()) {
        if (child.get()->NodeType() != XML_DOM_ELEMENT)
            continue;
        const std::u16string tab = rfDomAttribute(child.get(), u"tabindex");
        if (!tab.empty())
            return tab;
    }
    return {};
}

// The child element of the parent with that tag, or, for "@name", whose
// "name" attribute is that name.
RFDomNode childBy(IXmlDOMNode* parent, std::u16string_view step)
{
    // The "@" form finds an xsl:attribute element built earlier: "@tabindex" matches the child
    // whose name attribute is "tabindex", while "input" matches by tag. Both comparisons are
    // exact, and the first match wins.
    const bool byName = step.starts_with(u"@");
    const std::u16string_view wanted = byName ? step.substr(1) : step;
    for (ChildCursor child(parent); child.valid(); child.next()) {
        if (child.get()->NodeType() != XML_DOM_ELEMENT)
            continue;
        const std::u16string key =
            byName ? rfDomAttribute(child.get(), u"name") : rfDomName(child.get());
        if (key == wanted)
            return RFDomNode::share(child.get());
    }
    return {};
}

}  // namespace

// Splits a control's name into what all rows share and what differs by row. For "qty_3" the prefix
// and data name are "qty", so the data elements of all rows meet the same template; a name without
// a page-row suffix is used whole. The row part depends on the members classNumber_ and
// detailNumber_, so a Naming holds only for the control it was made for.
RFXSLTStylesheetBuilder::Naming RFXSLTStylesheetBuilder::naming(const std::u16string& key)
{
    Naming n;
    n.key = key;
    bool first = false;
    n.named = !key.empty() && splitClassNumber(key, n.prefix, first) == 1;
    // first implies named. The drop-down code relies on this when it tests first alone.
    n.first = n.named && first;
    n.dataName = n.named ? n.prefix : key;
    // A control numbered beyond the current detail number keeps its distance from the page row:
    // with detailNumber_ 4 and classNumber_ 6 the offset is 2 and the row part is "_{$pagerow+2}".
    // With both at 4, or with a smaller class number, it is plain "_{$pagerow}".
    const int64_t offset = static_cast<int64_t>(classNumber_) - detailNumber_;
    n.rowPart = offset < 1 ? std::u16string(kRowSuffix)
                           : std::u16string(kRowOffsetPrefix) + decimal(offset) + u"}";
    return n;
}

// Gives an input inside a container its name for the template. The row part always comes from the
// container's Naming, even when the prefix comes from the input's own name, so container and input
// follow the same row. With key "box_3", the name "box_3_input" becomes "box_{$pagerow}_input".
std::u16string RFXSLTStylesheetBuilder::rowName(const Naming& n, const std::u16string& name)
{
    // A name of its own with a page-row suffix gets its own prefix.
    std::u16string prefix;
    bool first = false;
    if (splitClassNumber(name, prefix, first) == 1)
        return prefix + n.rowPart;
    // An input named after its control with an ending ("..._3_input")
    // keeps the ending after the row part, so that the inputs of each row
    // stay apart.
    if (name.starts_with(n.key + u"_"))
        return n.prefix + n.rowPart + name.substr(n.key.size());
    // A name unrelated to the control's key is dropped in favour of the control's own row name.
    return n.prefix + n.rowPart;
}

// XSLT wants the parameters ahead of all other content of a template, so callers add this one
// before they append the copied control.
HRESULT RFXSLTStylesheetBuilder::addPagerowParam(IXmlDOMNode* templ)
{
    RFDomNode param;
    HRESULT hr = element(u"xsl:param", templ, param);
    if (SUCCEEDED(hr))
        hr = set(param.get(), u"name", u"pagerow");
    return hr;
}

// Adds the text for one row as an xsl:if, so that one attribute or named template can gather a
// branch from each appearance. With detail number 5 and text "12", the result writes 12 only where
// $pagerow=5. The tabrow form is for the named radio button template, which declares that
// parameter instead of pagerow.
HRESULT RFXSLTStylesheetBuilder::addRowBranch(
    IXmlDOMNode* parent, const std::u16string& text, bool tabRowForm)
{
    RFDomNode branch;
    HRESULT hr = element(u"xsl:if", parent, branch);
    if (SUCCEEDED(hr))
        hr = set(
            branch.get(), u"test", (tabRowForm ? u"$tabrow=" : u"$pagerow=") + detailNumberText_);
    if (SUCCEEDED(hr))
        hr = appendText(stylesheet_.get(), branch.get(), text);
    return hr;
}

// The select text is an XPath expression and not a plain string: a literal would need quotes of
// its own.
HRESULT RFXSLTStylesheetBuilder::addWithParam(
    IXmlDOMNode* parent, std::u16string_view name, std::u16string_view select)
{
    RFDomNode param;
    HRESULT hr = element(u"xsl:with-param", parent, param);
    if (SUCCEEDED(hr))
        hr = set(param.get(), u"name", name);
    if (SUCCEEDED(hr))
        hr = set(param.get(), u"select", select);
    return hr;
}

// XSLT does not allow an attribute to be added to an element that already has children, so callers
// place this before any text, label or option. The out pointer may be null and is written only on
// success.
HRESULT RFXSLTStylesheetBuilder::xslAttribute(
    IXmlDOMNode* parent, std::u16string_view name, RFDomNode* out)
{
    RFDomNode attribute;
    HRESULT hr = element(u"xsl:attribute", parent, attribute);
    if (SUCCEEDED(hr))
        hr = set(attribute.get(), u"name", name);
    if (SUCCEEDED(hr) && out)
        *out = attribute;
    return hr;
}

// Under XSLT 1.0 rules only the first node of the selected set is written, as escaped text; an
// empty set writes nothing.
HRESULT RFXSLTStylesheetBuilder::xslValueOf(IXmlDOMNode* parent, std::u16string_view select)
{
    RFDomNode value;
    HRESULT hr = element(u"xsl:value-of", parent, value);
    if (SUCCEEDED(hr))
        hr = set(value.get(), u"select", select);
    return hr;
}

// An xsl:if of the test that gives the parent checked="checked".
HRESULT RFXSLTStylesheetBuilder::xslCheckedIf(IXmlDOMNode* parent, const std::u16string& test)
{
    RFDomNode branch;
    HRESULT hr = element(u"xsl:if", parent, branch);
    if (SUCCEEDED(hr))
        hr = set(branch.get(), u"test", test);
    RFDomNode checked;
    // The whole attribute sits inside the xsl:if because HTML takes a checked attribute with any
    // value as checked; for the other rows it has to be missing, not empty.
    if (SUCCEEDED(hr))
        hr = xslAttribute(branch.get(), u"checked", &checked);
    if (SUCCEEDED(hr))
        hr = appendText(stylesheet_.get(), checked.get(), u"checked");
    return hr;
}

// Appends the option, gives it a conditional selected attribute, and then moves the caller's
// parent reference to the option itself. What the caller appends next, the label, therefore lands
// inside the option and after the attribute, as XSLT requires. On failure the parent reference is
// left as it was.
HRESULT RFXSLTStylesheetBuilder::addSelectedBranch(
    IXmlDOMNode* option, RFDomNode& parent, const std::u16string& test)
{
    HRESULT hr = parent->AppendChild(option);
    RFDomNode branch;
    if (SUCCEEDED(hr))
        hr = element(u"xsl:if", option, branch);
    // An empty test stands for "the data element has no content". It also works inside the named
    // option template, because xsl:call-template keeps the caller's context node.
    if (SUCCEEDED(hr))
        hr = set(branch.get(), u"test", test.empty() ? std::u16string(u"not(node())") : test);
    RFDomNode selected;
    if (SUCCEEDED(hr))
        hr = xslAttribute(branch.get(), u"selected", &selected);
    if (SUCCEEDED(hr))
        hr = appendText(stylesheet_.get(), selected.get(), u"selected");
    if (SUCCEEDED(hr))
        parent = RFDomNode::share(option);
    return hr;
}

// Adds an option for a value that is not among the listed ones. It takes both value and label from
// $elect, so a single template can show a different extra value in each row.
HRESULT RFXSLTStylesheetBuilder::addNotInListOption(IXmlDOMNode* optionTemplate)
{
    RFDomNode branch;
    HRESULT hr = element(u"xsl:if", optionTemplate, branch);
    // When the data element has no notinoption attribute, the parameter is an empty node set;
    // comparing that with a string is false, and no extra option appears.
    if (SUCCEEDED(hr))
        hr = set(branch.get(), u"test", u"$notinoption='true'");
    RFDomNode option;
    if (SUCCEEDED(hr))
        hr = element(u"option", branch.get(), option);
    if (SUCCEEDED(hr))
        hr = set(option.get(), u"value", u"{$elect}");
    if (SUCCEEDED(hr))
        hr = set(option.get(), u"selected", u"selected");
    if (SUCCEEDED(hr))
        hr = xslValueOf(option.get(), u"$elect");
    return hr;
}

// Used for the later appearances of a control: finds the template made at the first one and adds
// this row's tab index to it. The path leads from the copied control to the xsl:attribute, for a
// check box through "input" and then "@tabindex". A template or step that is not found is no error
// and leaves the tab index out, for instance when the first appearance had none.
HRESULT RFXSLTStylesheetBuilder::tabOrderBranch(const std::u16string& prefix,
    const std::u16string& tabindex, std::initializer_list<std::u16string_view> path)
{
    if (tabindex.empty())
        return S_OK;
    RFDomNode found;
    HRESULT hr = findTemplate(prefix, found);
    if (FAILED(hr) || !found)
        return FAILED(hr) ? hr : S_OK;
    RFDomNode at;
    // The copied control is the last child of its template, since the pagerow parameter is put in
    // ahead of it.
    hr = found->GetLastChild(at.out());
    if (hr != S_OK)
        return FAILED(hr) ? hr : S_OK;
    for (std::u16string_view step : path) {
        at = childBy(at.get(), step);
        if (!at)
            return S_OK;
    }
    return addRowBranch(at.get(), tabindex, false);
}

// ---- edit fields ------------------------------------------------------

HRESULT RFXSLTStylesheetBuilder::templateForEdit(IXmlDOMNode* input)
{
    // The field's value goes to the data for each appearance, while the template, which reads it
    // back through text(), is built once. An input without a name has nothing to tie the two
    // together and is skipped.
    const Naming n = naming(rfDomAttribute(input, u"name"));
    if (n.key.empty())
        return S_OK;
    // A name without a row suffix gets a template at each call; a row-numbered one only at its
    // first appearance. From here on, later rows contribute data and a tab index branch.
    const bool wanted = !n.named || n.first;
    RFDomNode item;
    HRESULT hr = openDataElement(n.dataName, item);
    RFDomNode templ;
    if (SUCCEEDED(hr) && wanted)
        hr = element(u"xsl:template", templ);
    if (SUCCEEDED(hr) && n.named && !n.first)
        hr = tabOrderBranch(n.prefix, rfDomAttribute(input, u"tabindex"), {u"@tabindex"});
    // The mere presence of readonly counts here, whatever its value.
    if (SUCCEEDED(hr) && hasAttribute(input, u"readonly") &&
        pagingMethod() == RF_XHTML_PAGING_XML_CLIENT && rowsPerDetail_ > 1)
        hr = set(item.get(), u"gob", u"text");
    if (SUCCEEDED(hr))
        hr = dataPoint_->AppendChild(item.get());
    if (SUCCEEDED(hr))
        hr = appendText(data_.get(), item.get(), rfDomAttribute(input, u"value"));
    // Later rows end here: their data is already in place, and templ was never created for them.
    if (FAILED(hr) || !wanted)
        return hr;

    hr = set(templ.get(), u"match", n.dataName);
    RFDomNode copy;
    if (SUCCEEDED(hr))
        hr = importShallow(input, copy);
    // The value now comes from the data. Left on the copy, the first row's text would stand in the
    // template as a constant.
    if (SUCCEEDED(hr))
        hr = remove(copy.get(), u"value");
    // Braces in a literal result element's attributes start an XPath expression, so those of the
    // user's own text are escaped first. Names with the live row part are set only afterwards.
    if (SUCCEEDED(hr))
        hr = escapeBraces(copy.get());
    std::u16string tab;
    if (SUCCEEDED(hr) && n.named) {
        hr = addPagerowParam(templ.get());
        const std::u16string named = n.prefix + n.rowPart;
        if (SUCCEEDED(hr))
            hr = set(copy.get(), u"name", named);
        const std::u16string cls = rfDomAttribute(copy.get(), u"class");
        if (SUCCEEDED(hr) && !cls.empty()) {
            // Class is tested first, then id; whichever equals the full key gets the row part. A
            // class shared with other controls does not equal the key and stays as it is.
            if (cls == n.key)
                hr = set(copy.get(), u"class", named);
            else if (rfDomAttribute(copy.get(), u"id") == n.key)
                hr = set(copy.get(), u"id", named);
        }
        // The tab index differs from row to row, so the fixed attribute is taken off and rebuilt
        // below as an xsl:attribute with one branch per row. The text is kept for this row's
        // branch.
        tab = rfDomAttribute(copy.get(), u"tabindex");
        if (SUCCEEDED(hr) && !tab.empty())
            hr = remove(copy.get(), u"tabindex");
    }
    if (SUCCEEDED(hr))
        hr = templ->AppendChild(copy.get());
    RFDomNode value;
    if (SUCCEEDED(hr))
        hr = xslAttribute(copy.get(), u"value", &value);
    if (SUCCEEDED(hr))
        hr = xslValueOf(value.get(), u"text()");
    // Made before the children are copied, because attributes must precede content. Later rows
    // find this element again through tabOrderBranch.
    if (SUCCEEDED(hr) && n.named && !tab.empty()) {
        RFDomNode tabAttribute;
        hr = xslAttribute(copy.get(), u"tabindex", &tabAttribute);
        if (SUCCEEDED(hr))
            hr = addRowBranch(tabAttribute.get(), tab, false);
    }
    for (ChildCursor child(input); SUCCEEDED(hr) && child.valid(); hr = child.next()) {
        RFDomNode deep;
        hr = importDeep(child.get(), deep);
        if (SUCCEEDED(hr))
            hr = escapeBraces(deep.get(), {}, true);
        if (SUCCEEDED(hr))
            hr = copy->AppendChild(deep.get());
        if (FAILED(hr))
            break;
    }
    // The finished template is attached last, so a failure on the way leaves no half-built
    // template in the output.
    if (SUCCEEDED(hr))
        hr = output_->AppendChild(templ.get());
    return hr;
}

// ---- texts ------------------------------------------------------------

HRESULT RFXSLTStylesheetBuilder::templateForText(IXmlDOMNode* node, bool markup)
{
    // A textarea is keyed by its name, other texts by id or, lacking that, by class. The chosen
    // attribute is remembered because the same one later receives the row part.
    const bool textarea = rfDomName(node) == u"textarea";
    std::u16string_view keyAttribute = u"name";
    if (!textarea)
        keyAttribute = rfDomAttribute(node, u"id").empty() ? u"class" : u"id";
    const std::u16string key = rfDomAttribute(node, keyAttribute);
    if (key.empty())
        return S_OK;
    Naming n;
    n.key = n.dataName = key;
    // Outside the detail band, and for label processing, the key is used whole, even if it ends
    // like a row suffix.
    if (inDetail_ && report_->processing != kLabelStyle) {
        n = naming(key);
        // A number outside the rows of this detail is taken as part of an ordinary name. With
        // detailNumber_ 10 and rowsPerDetail_ 5, the numbers 10 to 14 are rows; "note_20" keeps
        // its full name and gets a template of its own.
        if (n.named &&
            (classNumber_ < detailNumber_ || classNumber_ >= detailNumber_ + rowsPerDetail_)) {
            n.named = n.first = false;
            n.dataName = key;
        }
    }
    const bool wanted = !n.named || n.first;
    RFDomNode item;
    HRESULT hr = openDataElement(n.dataName, item);
    if (SUCCEEDED(hr) && !textarea && pagingMethod() == RF_XHTML_PAGING_XML_CLIENT &&
        rowsPerDetail_ > 1)
        hr = set(item.get(), u"gob", u"text");
    if (SUCCEEDED(hr))
        hr = dataPoint_->AppendChild(item.get());
    RFDomNode templ;
    RFDomNode copy;
    if (SUCCEEDED(hr) && wanted) {
        hr = element(u"xsl:template", templ);
        if (SUCCEEDED(hr))
            hr = set(templ.get(), u"match", n.dataName);
        if (SUCCEEDED(hr))
            hr = importShallow(node, copy);
        if (SUCCEEDED(hr))
            hr = escapeBraces(copy.get());
        if (SUCCEEDED(hr) && n.named) {
            hr = addPagerowParam(templ.get());
            if (SUCCEEDED(hr))
                hr = set(copy.get(), keyAttribute, n.prefix + n.rowPart);
        }
        if (SUCCEEDED(hr))
            hr = templ->AppendChild(copy.get());
    }
    // Only the first child becomes row data. Markup is imported with its whole subtree, plain text
    // as the single node; a text without children leaves an empty data element.
    RFDomNode firstChild;
    if (SUCCEEDED(hr) && node->GetFirstChild(firstChild.out()) == S_OK) {
        RFDomNode value;
        hr = data_->ImportNode(firstChild.get(), markup ? TRUE : FALSE, value.out());
        if (SUCCEEDED(hr))
            hr = item->AppendChild(value.get());
    }
    if (FAILED(hr) || !wanted)
        return hr;
    // Markup is copied node by node with xsl:copy-of so that its tags survive; xsl:value-of would
    // flatten it to text.
    hr = markup ? [&] {
        RFDomNode copyOf;
        HRESULT r = element(u"xsl:copy-of", copy.get(), copyOf);
        if (SUCCEEDED(r))
            r = set(copyOf.get(), u"select", u"node()");
        return r;
    }()
                : xslValueOf(copy.get(), u"text()");
    // What follows the first child in a plain text is treated as fixed and goes into the template
    // after the value, so rows that share the template show the first appearance's version of it.
    if (SUCCEEDED(hr) && !markup && firstChild) {
        RFDomNode following;
        HRESULT at = firstChild->GetNextSibling(following.out());
        while (SUCCEEDED(hr) && at == S_OK) {
            RFDomNode deep;
            hr = importDeep(following.get(), deep);
            if (SUCCEEDED(hr))
                hr = escapeBraces(deep.get(), {}, true);
            if (SUCCEEDED(hr))
                hr = copy->AppendChild(deep.get());
            RFDomNode next;
            at = following->GetNextSibling(next.out());
            following = next;
        }
        // The loop ends on any result but S_OK; only a real failure to step is passed on, not the
        // plain end of the siblings.
        if (SUCCEEDED(hr) && FAILED(at))
            hr = at;
    }
    if (SUCCEEDED(hr))
        hr = output_->AppendChild(templ.get());
    return hr;
}

// ---- hyperlinks -------------------------------------------------------

HRESULT RFXSLTStylesheetBuilder::templateForHyperlink(IXmlDOMNode* container)
{
    // Hyperlinks do not go through naming(): the anchor's full name serves as data element and
    // match, and a template is built on each call. The container and its other children are copied
    // as fixed parts around the anchor.
    RFDomNode templ;
    HRESULT hr = element(u"xsl:template", templ);
    RFDomNode containerCopy;
    if (SUCCEEDED(hr))
        hr = importShallow(container, containerCopy);
    if (SUCCEEDED(hr))
        hr = escapeBraces(containerCopy.get());
    if (SUCCEEDED(hr))
        hr = templ->AppendChild(containerCopy.get());
    for (ChildCursor child(container); SUCCEEDED(hr) && child.valid(); hr = child.next()) {
        IXmlDOMNode* node = child.get();
        RFDomNode copy;
        hr = importShallow(node, copy);
        if (FAILED(hr))
            break;
        if (node->NodeType() != XML_DOM_ELEMENT || !hasAttribute(node, u"href")) {
            hr = escapeBraces(copy.get());
            if (SUCCEEDED(hr))
                hr = containerCopy->AppendChild(copy.get());
            if (FAILED(hr))
                break;
            continue;
        }
        const std::u16string name = rfDomAttribute(node, u"name");
        RFDomNode item;
        hr = openDataElement(name, item);
        if (SUCCEEDED(hr))
            hr = dataPoint_->AppendChild(item.get());
        if (SUCCEEDED(hr))
            hr = set(templ.get(), u"match", name);
        // The anchor's text is kept twice: in the data, for display, and here, to find the same
        // text within the address.
        std::u16string text;
        RFDomNode anchorText;
        if (SUCCEEDED(hr) && node->GetFirstChild(anchorText.out()) == S_OK) {
            RFDomNode value;
            hr = data_->ImportNode(anchorText.get(), FALSE, value.out());
            if (SUCCEEDED(hr))
                hr = item->AppendChild(value.get());
            text = rfDomTextContent(anchorText.get());
        }
        const std::u16string href = rfDomAttribute(node, u"href");
        // If the address carries the link text as a parameter value, that piece is taken from the
        // data. For "view.asp?id=42&x=1" with text "42", the position is 11: "view.asp?id=" is
        // written as text, then the data value, then "&x=1" from position 14. Without a match the
        // copied href stays as a constant.
        const size_t at = text.empty() ? std::u16string::npos : href.find(u"=" + text);
        const bool rebuilt = at != std::u16string::npos && at > 0;
        if (SUCCEEDED(hr) && rebuilt)
            hr = remove(copy.get(), u"href");
        if (SUCCEEDED(hr))
            hr = escapeBraces(copy.get());
        if (SUCCEEDED(hr))
            hr = containerCopy->AppendChild(copy.get());
        if (SUCCEEDED(hr) && rebuilt) {
            RFDomNode link;
            hr = xslAttribute(copy.get(), u"href", &link);
            // Braces have no special meaning in text below xsl:attribute, so these pieces go in
            // unescaped, unlike an href left on the element.
            if (SUCCEEDED(hr))
                hr = appendText(stylesheet_.get(), link.get(), href.substr(0, at + 1));
            if (SUCCEEDED(hr))
                hr = xslValueOf(link.get(), u"text()");
            const size_t rest = at + 1 + text.size();
            if (SUCCEEDED(hr) && rest < href.size())
                hr = appendText(stylesheet_.get(), link.get(), href.substr(rest));
        }
        // The link text follows the href, since no attribute may be added once the anchor has
        // content.
        if (SUCCEEDED(hr))
            hr = xslValueOf(copy.get(), u"text()");
        if (FAILED(hr))
            break;
    }
    if (SUCCEEDED(hr))
        hr = output_->AppendChild(templ.get());
    return hr;
}

// ---- check boxes ------------------------------------------------------

HRESULT RFXSLTStylesheetBuilder::templateForCheckBox(IXmlDOMNode* container)
{
    // The container's id, or else its class, is the key, and the same attribute later gets the row
    // part. Children with a value attribute are the boxes; the others are fixed parts of the
    // template.
    std::u16string_view keyAttribute = u"id";
    std::u16string key = rfDomAttribute(container, keyAttribute);
    if (key.empty()) {
        keyAttribute = u"class";
        key = rfDomAttribute(container, keyAttribute);
    }
    if (key.empty())
        return S_OK;
    const Naming n = naming(key);
    const bool wanted = !n.named || n.first;
    HRESULT hr = S_OK;
    // The container's first tab index is added to the first input of the existing template.
    if (n.named && !n.first)
        hr = tabOrderBranch(n.prefix, firstTabIndex(container), {u"input", u"@tabindex"});
    RFDomNode templ;
    RFDomNode containerCopy;
    if (SUCCEEDED(hr) && wanted) {
        hr = element(u"xsl:template", templ);
        if (SUCCEEDED(hr))
            hr = importShallow(container, containerCopy);
        if (SUCCEEDED(hr))
            hr = escapeBraces(containerCopy.get());
        if (SUCCEEDED(hr) && n.named) {
            hr = addPagerowParam(templ.get());
            if (SUCCEEDED(hr))
                hr = set(containerCopy.get(), keyAttribute, n.prefix + n.rowPart);
        }
        if (SUCCEEDED(hr))
            hr = templ->AppendChild(containerCopy.get());
    }
    // Null when no template is wanted, so each use below stands behind a test of wanted.
    RFDomNode copyPoint = containerCopy;
    for (ChildCursor child(container); SUCCEEDED(hr) && child.valid(); hr = child.next()) {
        IXmlDOMNode* node = child.get();
        RFDomNode copy;
        hr = importShallow(node, copy);
        if (FAILED(hr))
            break;
        if (node->NodeType() != XML_DOM_ELEMENT || !hasAttribute(node, u"value")) {
            if (wanted) {
                hr = escapeBraces(copy.get());
                if (SUCCEEDED(hr))
                    hr = copyPoint->AppendChild(copy.get());
            }
            if (FAILED(hr))
                break;
            continue;
        }
        // The data holds the box's value when the box is checked and
        // nothing when it is not, so that each row shows its own state.
        const std::u16string value = rfDomAttribute(node, u"value");
        const bool checked = rfDomAttribute(node, u"checked") == u"checked";
        const std::u16string inputName = rfDomAttribute(node, u"name");
        // Without a row suffix the data element is named after the input and not after the
        // container whose key was read above.
        const std::u16string dataName = n.named ? n.prefix : inputName;
        if (!inputName.empty()) {
            RFDomNode item;
            hr = openDataElement(dataName, item);
            if (SUCCEEDED(hr))
                hr = dataPoint_->AppendChild(item.get());
            if (SUCCEEDED(hr) && checked)
                hr = appendText(data_.get(), item.get(), value);
            if (FAILED(hr))
                break;
        }
        if (!wanted)
            continue;
        hr = set(templ.get(), u"match", dataName);
        // The state comes from the xsl:if added below; a fixed attribute would check the box in
        // every row.
        if (SUCCEEDED(hr) && checked)
            hr = remove(copy.get(), u"checked");
        if (SUCCEEDED(hr))
            hr = escapeBraces(copy.get());
        std::u16string tab;
        if (SUCCEEDED(hr) && n.named) {
            hr = set(copy.get(), u"name", rowName(n, inputName));
            tab = rfDomAttribute(copy.get(), u"tabindex");
            if (SUCCEEDED(hr) && !tab.empty())
                hr = remove(copy.get(), u"tabindex");
        }
        // The label written after the box follows the copied box.
        if (SUCCEEDED(hr))
            hr = copyPoint->AppendChild(copy.get());
        if (SUCCEEDED(hr) && n.named && !tab.empty()) {
            RFDomNode tabAttribute;
            hr = xslAttribute(copy.get(), u"tabindex", &tabAttribute);
            if (SUCCEEDED(hr))
                hr = addRowBranch(tabAttribute.get(), tab, false);
        }
        // For a box of value 1, a checked row holds the text 1 and passes the test; an unchecked
        // row has no text node, and the comparison is false.
        if (SUCCEEDED(hr))
            hr = xslCheckedIf(copy.get(), u"text()=" + rfXPathLiteral(value));
        if (FAILED(hr))
            break;
    }
    if (SUCCEEDED(hr) && wanted)
        hr = output_->AppendChild(templ.get());
    return hr;
}

// ---- radio buttons ----------------------------------------------------

HRESULT RFXSLTStylesheetBuilder::templateForRadioButtons(IXmlDOMNode* container)
{
    // Works like the check boxes, with two differences: the whole group shares one data element,
    // and its tab index comes from a named template that each button calls.
    std::u16string_view keyAttribute = u"id";
    std::u16string key = rfDomAttribute(container, keyAttribute);
    if (key.empty()) {
        keyAttribute = u"class";
        key = rfDomAttribute(container, keyAttribute);
    }
    if (key.empty())
        return S_OK;
    const Naming n = naming(key);
    const bool wanted = !n.named || n.first;
    HRESULT hr = S_OK;
    // A later row adds a single branch to the shared tab index template, and thereby reaches all
    // buttons of the group at once. If the first appearance made no such template, the row adds
    // nothing.
    if (n.named && !n.first) {
        const std::u16string tab = firstTabIndex(container);
        RFDomNode named;
        if (!tab.empty())
            hr = findTemplate(n.prefix + u"_tabindex", named);
        if (SUCCEEDED(hr) && named)
            hr = addRowBranch(named.get(), tab, true);
    }
    RFDomNode templ;
    RFDomNode containerCopy;
    if (SUCCEEDED(hr) && wanted) {
        hr = element(u"xsl:template", templ);
        if (SUCCEEDED(hr))
            hr = importShallow(container, containerCopy);
        if (SUCCEEDED(hr))
            hr = escapeBraces(containerCopy.get());
        if (SUCCEEDED(hr) && n.named) {
            hr = addPagerowParam(templ.get());
            if (SUCCEEDED(hr))
                hr = set(containerCopy.get(), keyAttribute, n.prefix + n.rowPart);
        }
        if (SUCCEEDED(hr))
            hr = templ->AppendChild(containerCopy.get());
    }
    bool dataWritten = false;
    bool tabTemplateMade = false;
    for (ChildCursor child(container); SUCCEEDED(hr) && child.valid(); hr = child.next()) {
        IXmlDOMNode* node = child.get();
        RFDomNode copy;
        hr = importShallow(node, copy);
        if (FAILED(hr))
            break;
        if (node->NodeType() != XML_DOM_ELEMENT || !hasAttribute(node, u"value")) {
            if (wanted) {
                hr = escapeBraces(copy.get());
                if (SUCCEEDED(hr))
                    hr = containerCopy->AppendChild(copy.get());
            }
            if (FAILED(hr))
                break;
            continue;
        }
        const std::u16string value = rfDomAttribute(node, u"value");
        const bool checked = !rfDomAttribute(node, u"checked").empty();
        // Looks past text nodes to learn whether this is the last element in the container, the
        // last chance to write data for a group with nothing checked.
        bool elementFollows = false;
        {
            RFDomNode after;
            HRESULT at = node->GetNextSibling(after.out());
            while (at == S_OK && !elementFollows) {
                elementFollows = after->NodeType() == XML_DOM_ELEMENT;
                RFDomNode next;
                at = after->GetNextSibling(next.out());
                after = next;
            }
        }
        // The group gets its data element at the checked button or, failing one, at the last
        // element. With values 1, 2 and 3 and the second checked, the data holds 2 and the third
        // button adds nothing. With none checked, the third adds an empty element, so the template
        // is still applied and the buttons appear unchecked.
        if (checked || (!dataWritten && !elementFollows)) {
            RFDomNode item;
            hr = openDataElement(n.dataName, item);
            if (SUCCEEDED(hr))
                hr = dataPoint_->AppendChild(item.get());
            dataWritten = true;
            if (SUCCEEDED(hr) && checked) {
                hr = appendText(data_.get(), item.get(), value);
                if (SUCCEEDED(hr))
                    hr = remove(copy.get(), u"checked");
            }
            if (SUCCEEDED(hr) && wanted)
                hr = set(templ.get(), u"match", n.dataName);
            if (FAILED(hr))
                break;
        }
        if (!wanted)
            continue;
        hr = escapeBraces(copy.get());
        std::u16string tab;
        if (SUCCEEDED(hr) && n.named) {
            // Buttons of one name form a group in the browser. The row part keeps the groups of
            // different rows apart.
            hr = set(copy.get(), u"name", rowName(n, rfDomAttribute(node, u"name")));
            tab = rfDomAttribute(copy.get(), u"tabindex");
            if (SUCCEEDED(hr) && !tab.empty())
                hr = remove(copy.get(), u"tabindex");
        }
        if (SUCCEEDED(hr))
            hr = containerCopy->AppendChild(copy.get());
        if (SUCCEEDED(hr) && n.named && !tab.empty()) {
            // Made once per group, at the first button with a tab index, whose number serves the
            // row. A second template of the same name would be an error in XSLT.
            if (!tabTemplateMade) {
                RFDomNode named;
                hr = element(u"xsl:template", named);
                if (SUCCEEDED(hr))
                    hr = set(named.get(), u"name", n.prefix + u"_tabindex");
                RFDomNode param;
                if (SUCCEEDED(hr))
                    hr = element(u"xsl:param", named.get(), param);
                if (SUCCEEDED(hr))
                    hr = set(param.get(), u"name", u"tabrow");
                if (SUCCEEDED(hr))
                    hr = output_->AppendChild(named.get());
                if (SUCCEEDED(hr))
                    hr = addRowBranch(named.get(), tab, true);
                tabTemplateMade = true;
            }
            RFDomNode tabAttribute;
            if (SUCCEEDED(hr))
                hr = xslAttribute(copy.get(), u"tabindex", &tabAttribute);
            RFDomNode call;
            if (SUCCEEDED(hr))
                hr = element(u"xsl:call-template", tabAttribute.get(), call);
            if (SUCCEEDED(hr))
                hr = set(call.get(), u"name", n.prefix + u"_tabindex");
            // A called template does not see the caller's parameters, so the page row is handed
            // over by name.
            if (SUCCEEDED(hr))
                hr = addWithParam(call.get(), u"tabrow", u"$pagerow");
        }
        if (SUCCEEDED(hr))
            hr = xslCheckedIf(copy.get(), u"text()=" + rfXPathLiteral(value));
        if (FAILED(hr))
            break;
    }
    if (SUCCEEDED(hr) && wanted)
        hr = output_->AppendChild(templ.get());
    return hr;
}

// ---- drop-down lists --------------------------------------------------

HRESULT RFXSLTStylesheetBuilder::templateForDropDownList(IXmlDOMNode* select)
{
    // There are three cases. A list without a row suffix holds its options directly in the select.
    // The first of a row-numbered list puts them into a named template, which the select calls
    // with the row's value. Later rows only add their data and tab index.
    const Naming n = naming(rfDomAttribute(select, u"name"));
    if (n.key.empty())
        return S_OK;
    const bool wanted = !n.named || n.first;
    RFDomNode item;
    HRESULT hr = openDataElement(n.dataName, item);
    RFDomNode optionTemplate;
    if (SUCCEEDED(hr) && n.first) {
        hr = element(u"xsl:template", optionTemplate);
        if (SUCCEEDED(hr))
            hr = set(optionTemplate.get(), u"name", n.prefix + u"_option");
        // These parameters are declared before any option is appended, as XSLT requires.
        for (std::u16string_view name : {u"elect", u"notinoption"}) {
            RFDomNode param;
            if (SUCCEEDED(hr))
                hr = element(u"xsl:param", optionTemplate.get(), param);
            if (SUCCEEDED(hr))
                hr = set(param.get(), u"name", name);
        }
    }
    RFDomNode templ;
    if (SUCCEEDED(hr) && wanted)
        hr = element(u"xsl:template", templ);
    if (SUCCEEDED(hr) && n.named && !n.first)
        hr = tabOrderBranch(n.prefix, rfDomAttribute(select, u"tabindex"), {u"@tabindex"});
    // Attached before its content is known; the loop over the options fills in the text and the
    // notinoption mark afterwards.
    if (SUCCEEDED(hr))
        hr = dataPoint_->AppendChild(item.get());
    RFDomNode selectCopy;
    if (SUCCEEDED(hr) && wanted) {
        hr = set(templ.get(), u"match", n.dataName);
        if (SUCCEEDED(hr))
            hr = importShallow(select, selectCopy);
        if (SUCCEEDED(hr))
            hr = escapeBraces(selectCopy.get());
        std::u16string tab;
        if (SUCCEEDED(hr) && n.named) {
            hr = addPagerowParam(templ.get());
            const std::u16string named = n.prefix + n.rowPart;
            if (SUCCEEDED(hr))
                hr = set(selectCopy.get(), u"name", named);
            const std::u16string cls = rfDomAttribute(selectCopy.get(), u"class");
            if (SUCCEEDED(hr) && !cls.empty()) {
                if (cls == n.key)
                    hr = set(selectCopy.get(), u"class", named);
                else if (rfDomAttribute(selectCopy.get(), u"id") == n.key)
                    hr = set(selectCopy.get(), u"id", named);
            }
            tab = rfDomAttribute(selectCopy.get(), u"tabindex");
            if (SUCCEEDED(hr) && !tab.empty())
                hr = remove(selectCopy.get(), u"tabindex");
        }
        if (SUCCEEDED(hr))
            hr = templ->AppendChild(selectCopy.get());
        // The attribute must come ahead of the options, which the loop below appends to the same
        // select.
        if (SUCCEEDED(hr) && n.named && !tab.empty()) {
            RFDomNode tabAttribute;
            hr = xslAttribute(selectCopy.get(), u"tabindex", &tabAttribute);
            if (SUCCEEDED(hr))
                hr = addRowBranch(tabAttribute.get(), tab, false);
        }
    }
    bool dataText = false;
    bool emptyValue = false;
    bool outOfList = false;
    bool callMade = false;
    for (ChildCursor child(select); SUCCEEDED(hr) && child.valid(); hr = child.next()) {
        IXmlDOMNode* node = child.get();
        RFDomNode copy;
        hr = importShallow(node, copy);
        if (FAILED(hr))
            break;
        if (node->NodeType() != XML_DOM_ELEMENT || rfDomName(node) != u"option") {
            if (wanted) {
                hr = escapeBraces(copy.get());
                if (SUCCEEDED(hr))
                    hr = selectCopy->AppendChild(copy.get());
            }
            if (FAILED(hr))
                break;
            continue;
        }
        const std::u16string value = rfDomAttribute(node, u"value");
        emptyValue = emptyValue || value.empty();
        bool thisOutOfList = false;
        if (!rfDomAttribute(node, u"selected").empty()) {
            // Only the first selected option supplies the data text. The flag, not the text,
            // records this, so a selected option with an empty value counts too.
            if (!dataText) {
                hr = appendText(data_.get(), item.get(), value);
                dataText = true;
            }
            if (SUCCEEDED(hr) && rfDomAttribute(node, u"notinoption") == u"true") {
                hr = set(item.get(), u"notinoption", u"true");
                thisOutOfList = true;
            }
        }
        if (FAILED(hr))
            break;
        // Later rows still walk all options, because the selected one may stand anywhere, but they
        // build nothing for the template.
        if (n.named && !n.first)
            continue;
        // Both marks belong to one row's state: selected is decided by the test in the template,
        // and notinoption has already moved to the data element.
        hr = remove(copy.get(), u"selected");
        if (SUCCEEDED(hr))
            hr = remove(copy.get(), u"notinoption");
        if (SUCCEEDED(hr))
            hr = escapeBraces(copy.get());
        RFDomNode label;
        if (SUCCEEDED(hr)) {
            RFDomNode text;
            if (node->GetFirstChild(text.out()) == S_OK)
                hr = importShallow(text.get(), label);
        }
        if (FAILED(hr))
            break;
        outOfList = outOfList || thisOutOfList;
        RFDomNode parent;
        if (n.first) {
            // A value outside the list belongs to this row alone and must not enter the template
            // shared by all rows. From the marked option on, no option is added here;
            // addNotInListOption shows such values instead.
            if (outOfList)
                continue;
            parent = optionTemplate;
            // After this call parent refers to the copied option, so the label goes inside it. The
            // option is selected where $elect equals its value.
            hr = addSelectedBranch(copy.get(), parent, u"$elect=" + rfXPathLiteral(value));
            if (SUCCEEDED(hr) && label)
                hr = parent->AppendChild(label.get());
            // One call draws the whole list, so it is placed in the select only once, at the first
            // option. It passes on the row's text and its notinoption mark, both read from the
            // data element.
            if (SUCCEEDED(hr) && !callMade) {
                RFDomNode call;
                hr = element(u"xsl:call-template", selectCopy.get(), call);
                if (SUCCEEDED(hr))
                    hr = set(call.get(), u"name", n.prefix + u"_option");
                if (SUCCEEDED(hr))
                    hr = addWithParam(call.get(), u"elect", u"text()");
                if (SUCCEEDED(hr))
                    hr = addWithParam(call.get(), u"notinoption", u"@notinoption");
                callMade = true;
            }
        } else {
            parent = selectCopy;
            hr = addSelectedBranch(copy.get(), parent, u"text()=" + rfXPathLiteral(value));
            if (SUCCEEDED(hr) && label)
                hr = parent->AppendChild(label.get());
        }
        if (FAILED(hr))
            break;
    }
    if (SUCCEEDED(hr) && n.first)
        hr = addNotInListOption(optionTemplate.get());
    // A list without an empty choice gets a blank option, selected when the data element is empty.
    // Without it a browser would show the first option for a row that has no value.
    if (SUCCEEDED(hr) && !emptyValue && wanted) {
        RFDomNode option;
        hr = element(u"option", option);
        if (SUCCEEDED(hr))
            hr = set(option.get(), u"value", u"");
        RFDomNode parent = n.first ? optionTemplate : selectCopy;
        if (SUCCEEDED(hr))
            hr = addSelectedBranch(option.get(), parent, u"");
    }
    // The named template and the one that calls it may stand in either order, since XSLT finds
    // templates by name.
    if (SUCCEEDED(hr) && n.first)
        hr = output_->AppendChild(optionTemplate.get());
    if (SUCCEEDED(hr) && wanted)
        hr = output_->AppendChild(templ.get());
    return hr;
}

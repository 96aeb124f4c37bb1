// A user's XHTML export template merged into the page; see the header.

#include "web/xhtml/xhtml_template_parser.h"

#include "runtime/com/sh_string.h"
#include "runtime/loaders/xml_parser_lib.h"

namespace {

// Reported when the service hands out no document at all. The next number covers text that does
// not load, gives no nodes or leaves parse messages behind.
constexpr int32_t kMsgNoDocument = 14134;
constexpr int32_t kMsgUnusable = 14142;
constexpr std::u16string_view kAnchorEnding = u"_a";
constexpr std::u16string_view kLineEnd = u"\r\n";

// Match modes: every naming attribute, or one of them.
constexpr int32_t kMatchAll = 0;
constexpr int32_t kMatchName = 1;
constexpr int32_t kMatchSrc = 2;
// The class counts only for an element without an id, so an element whose id differs is not
// matched through its class.
constexpr int32_t kMatchIdOrClass = 3;

// What mergeTemplate does with a written element.
enum MergeCase : int32_t {
    kMergeAttributes = 0,    // attributes only; the walk goes on below
    kMergeRetype = 1,        // another input type: the element is done
    kMergeToRadio = 2,       // a check box that becomes a radio button
    kMergeToCheckbox = 3,    // a radio button that becomes a check box
    kMergeSelectToText = 4,  // a list that becomes a text field
};

// Takes over the caller's reference: the string is released here and must not be used afterwards.
// The characters are copied before the release, since the pointer belongs to the string. A null
// string, or one whose text cannot be read, gives an empty result.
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

// Only S_OK counts as a value, so a node that answers S_FALSE gives an empty text, just like a
// null node.
std::u16string nodeValue(IXmlDOMNode* node)
{
    IShString* value = nullptr;
    if (!node || node->GetNodeValue(&value) != S_OK)
        return {};
    return textOf(value);
}

// Node kinds the walks step over without looking for a name: findElement answers S_FALSE for them
// and applyTemplate S_OK. A kind that is neither listed here nor an element or document ends
// either walk with E_FAIL.
bool passedOver(int32_t type)
{
    switch (type) {
    case XML_DOM_TEXT:
    case XML_DOM_CDATA_SECTION:
    case XML_DOM_ENTITY_REFERENCE:
    case XML_DOM_ENTITY:
    case XML_DOM_PROCESSING_INSTRUCTION:
    case XML_DOM_COMMENT:
    case XML_DOM_DOCUMENT_TYPE:
    case XML_DOM_XML_DECLARATION:
        return true;
    default:
        return false;
    }
}

// The view need not end in a null character, which the service call relies on, hence the copy.
HRESULT removeAttribute(IXmlDOMNode* element, std::u16string_view name)
{
    const std::u16string n(name);
    return element->RemoveAttribute(n.c_str());
}

// The value of the node after `node`, or, when there is none or it is
// empty, of the node before it.
std::u16string neighbourLabel(IXmlDOMNode* node)
{
    // In markup such as an input followed by the text Yes, the label is Yes. The node before is
    // asked only when nothing usable follows.
    RFDomNode next;
    std::u16string label;
    if (node->GetNextSibling(next.out()) == S_OK)
        label = nodeValue(next.get());
    if (label.empty()) {
        RFDomNode previous;
        if (node->GetPreviousSibling(previous.out()) == S_OK)
            label = nodeValue(previous.get());
    }
    return label;
}

}  // namespace

// Parses the template and keeps it for the later lookups. Every failure path drops the document,
// so the lookups that test document_ then find no template. Success is reported as plain S_OK.
HRESULT RFXHTMLTemplateParser::load(std::u16string_view xhtml)
{
    document_.reset();
    // The last match is a node of the previous template and must not outlive it.
    matched_.reset();
    IXmlDOMDocument* document = nullptr;
    if (lib_)
        lib_->CreateXMLDOMDocument(&document);
    document_ = RFDomDocument(document);
    if (!document_) {
        reportError(kMsgNoDocument);
        return E_FAIL;
    }
    // The service parses without a DTD, entity substitution or network.
    const std::u16string text(xhtml);
    HRESULT hr = document_->LoadText(text.c_str());
    if (FAILED(hr)) {
        // The messages are read from the document, so they have to be collected before it is
        // reset.
        collectErrors();
        reportError(kMsgUnusable);
        document_.reset();
        return hr;
    }
    if (document_->HasChildNodes() != S_OK) {
        reportError(kMsgUnusable);
        document_.reset();
        return E_UNEXPECTED;
    }
    collectErrors();
    // Parsing can succeed and still leave messages; a single non-empty one is enough to reject the
    // template.
    if (!errorText_.empty()) {
        reportError(kMsgUnusable);
        document_.reset();
        return E_FAIL;
    }
    RFDomNode root;
    hr = document_->GetDocumentElement(root.out());
    if (FAILED(hr))
        document_.reset();
    return FAILED(hr) ? hr : S_OK;
}

// Rebuilds errorText_ from the document's messages, replacing what was there. Messages that cannot
// be fetched are skipped, and line ends go only between messages, so an empty errorText_ means
// there was nothing to tell.
void RFXHTMLTemplateParser::collectErrors()
{
    errorText_.clear();
    if (!document_)
        return;
    const int32_t count = document_->ErrorCount();
    for (int32_t i = 0; i < count; ++i) {
        IShString* message = nullptr;
        if (FAILED(document_->GetError(i, &message)))
            continue;
        if (!errorText_.empty())
            errorText_ += kLineEnd;
        errorText_ += textOf(message);
    }
}

// Sets the control that the following lookups work for. Call it before each control: applyTemplate
// may lengthen currentName_, and collectStyle decides by the row whether it gathers rules.
void RFXHTMLTemplateParser::setCurrent(std::u16string_view name, bool inDetail, int32_t rowInPage)
{
    currentName_ = name;
    inDetail_ = inDetail;
    rowInPage_ = rowInPage;
}

// Searches depth first in document order and shares the first element that carries the current
// name. S_OK comes with a match in out, S_FALSE means nothing matched below start, and an empty
// name or null start is an invalid argument. The match is the template's own node, not a copy.
HRESULT RFXHTMLTemplateParser::findElement(IXmlDOMNode* start, RFDomNode& out, int32_t matchMode)
{
    out.reset();
    if (currentName_.empty() || !start)
        return E_INVALIDARG;
    const int32_t type = start->NodeType();
    if (type == XML_DOM_ELEMENT) {
        const bool all = matchMode == kMatchAll;
        const std::u16string id = rfDomAttribute(start, u"id");
        // With kMatchAll any of the attributes may carry the name. The comparison is exact,
        // including case.
        if (((all || matchMode == kMatchName) && rfDomAttribute(start, u"name") == currentName_) ||
            ((all || matchMode == kMatchSrc) && rfDomAttribute(start, u"src") == currentName_) ||
            ((all || matchMode == kMatchIdOrClass) &&
                (id == currentName_ ||
                    (id.empty() && rfDomAttribute(start, u"class") == currentName_)))) {
            out = RFDomNode::share(start);
            return S_OK;
        }
    } else if (type != XML_DOM_DOCUMENT) {
        return passedOver(type) ? S_FALSE : E_FAIL;
    }
    RFDomNode child;
    HRESULT hr = start->GetFirstChild(child.out());
    while (hr == S_OK) {
        const HRESULT found = findElement(child.get(), out, matchMode);
        if (FAILED(found))
            return found;
        // S_OK and S_FALSE are both successes, so out itself tells whether the child's subtree
        // held the match.
        if (out)
            return S_OK;
        RFDomNode next;
        hr = child->GetNextSibling(next.out());
        child = next;
    }
    return FAILED(hr) ? hr : S_FALSE;
}

// A match through src or class alone is not enough: the element found must have an id, or both a
// name and a class.
bool RFXHTMLTemplateParser::isTemplated()
{
    if (currentName_.empty() || !document_)
        return false;
    RFDomNode found;
    if (findElement(document_.get(), found, kMatchAll) != S_OK || !found)
        return false;
    return !rfDomAttribute(found.get(), u"id").empty() ||
        (!rfDomAttribute(found.get(), u"name").empty() &&
            !rfDomAttribute(found.get(), u"class").empty());
}

// Splits the matching element's style attribute into property and value pairs in styleList_.
// S_FALSE means there is no name, template or match; a match without a style gives S_OK and no
// list.
HRESULT RFXHTMLTemplateParser::collectStyle()
{
    if (currentName_.empty() || !document_)
        return S_FALSE;
    // Dropped before the row test and the lookup, so that the rules of the previous control cannot
    // be taken for those of this one.
    dropStyleList();
    // The rules of the first row serve all rows of the page.
    if (inDetail_ && rowInPage_ > 0)
        return S_OK;
    RFDomNode found;
    const HRESULT hr = findElement(document_.get(), found, kMatchAll);
    if (hr != S_OK || !found)
        return FAILED(hr) ? hr : S_FALSE;
    const std::u16string style = rfDomAttribute(found.get(), u"style");
    if (style.empty())
        return S_OK;
    hasStyleList_ = true;
    size_t start = 0;
    for (;;) {
        const size_t end = style.find(u';', start);
        const std::u16string declaration =
            style.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        const size_t colon = declaration.find(u':');
        // A declaration without a colon (an empty one too) ends the list.
        if (colon == std::u16string::npos)
            return E_FAIL;
        // The split is at the first colon and nothing is trimmed: "width:10px;color: red" gives
        // width with "10px" and color with " red", leading space included.
        styleList_.emplace_back(declaration.substr(0, colon), declaration.substr(colon + 1));
        if (end == std::u16string::npos)
            return S_OK;
        start = end + 1;
    }
}

// Hands out a childless copy of the matching template element that holds only the attributes to be
// carried over to the page. S_FALSE with an empty out means there is no match or nothing left to
// carry over. The original stays in matched_, because mergeTemplate needs its parent and siblings,
// which a copy does not have.
HRESULT RFXHTMLTemplateParser::extraAttributes(RFDomNode& out, int32_t matchMode)
{
    out.reset();
    if (currentName_.empty() || !document_)
        return S_FALSE;
    HRESULT hr = findElement(document_.get(), matched_, matchMode);
    if (hr != S_OK || !matched_)
        return FAILED(hr) ? hr : S_FALSE;
    RFDomNode copy;
    hr = matched_->CloneNode(FALSE, copy.out());
    if (FAILED(hr))
        return hr;
    // Must be read before the loop below, which removes both attributes.
    const bool named =
        !rfDomAttribute(copy.get(), u"id").empty() || !rfDomAttribute(copy.get(), u"name").empty();
    // These are taken out so that the written element keeps its own name, source, id and style
    // when the rest is merged into it.
    for (std::u16string_view name : {u"name", u"src", u"id", u"style"}) {
        hr = removeAttribute(copy.get(), name);
        if (FAILED(hr))
            return hr;
    }
    // Without an id or name the class may be what matched the control, so it is not passed on as
    // styling.
    if (!named) {
        hr = removeAttribute(copy.get(), u"class");
        if (FAILED(hr))
            return hr;
    }
    if (copy->AttributeCount() > 0)
        out = copy;
    return out ? S_OK : S_FALSE;
}

// Merges the template's attributes into the written element and, where the input type changes,
// rebuilds what stands around it. It relies on matched_ from the extraAttributes call that made
// templateCopy. S_OK lets the caller walk on below the element; RF_XHTML_TEMPLATE_MERGED tells it
// that the element is finished and its surroundings may have changed.
HRESULT RFXHTMLTemplateParser::mergeTemplate(IXmlDOMNode* written, IXmlDOMNode* templateCopy)
{
    if (!written || !templateCopy || !matched_)
        return E_INVALIDARG;
    RFDomNode listOwner = RFDomNode::share(templateCopy);
    const std::u16string templateType = rfDomAttribute(templateCopy, u"type");
    MergeCase mergeCase = kMergeAttributes;
    RFDomNode target = RFDomNode::share(written);
    RFDomNode parent;
    const std::u16string writtenName = rfDomAttribute(written, u"name");
    std::u16string writtenValue;
    std::u16string templateValue;
    std::u16string writtenChecked;
    std::u16string templateLabel;
    std::u16string writtenLabel;
    HRESULT hr = S_OK;
    if (!templateType.empty()) {
        written->GetParentNode(parent.out());
        const std::u16string writtenType = rfDomAttribute(written, u"type");
        if (!writtenType.empty()) {
            if (writtenType == u"checkbox" && templateType == u"radio")
                mergeCase = kMergeToRadio;
            else if (writtenType == u"radio" && templateType == u"checkbox")
                mergeCase = kMergeToCheckbox;
            else
                mergeCase = writtenType == templateType ? kMergeAttributes : kMergeRetype;
        } else if (rfDomName(written) == u"select" && templateType == u"text") {
            // The roles turn round here: an imported copy of the template's field becomes the
            // target, and the written list's attributes are laid over it, so the list's own
            // settings win. The import is needed because the template's nodes belong to another
            // document.
            mergeCase = kMergeSelectToText;
            IXmlDOMDocument* pageDocument = nullptr;
            hr = written->GetOwnerDocument(&pageDocument);
            RFDomDocument page(pageDocument);
            if (SUCCEEDED(hr) && !page)
                hr = E_FAIL;
            if (SUCCEEDED(hr))
                hr = page->ImportNode(templateCopy, FALSE, target.out());
            if (SUCCEEDED(hr) && !writtenName.empty())
                hr = rfDomSetAttribute(target.get(), u"name", writtenName);
            if (FAILED(hr))
                return hr;
            listOwner = RFDomNode::share(written);
        } else {
            mergeCase = kMergeRetype;
        }
        // The written state is saved now, because the attribute loop below may overwrite both
        // value and checked on the same element.
        if (mergeCase == kMergeToRadio || mergeCase == kMergeToCheckbox) {
            writtenValue = rfDomAttribute(written, u"value");
            templateValue = rfDomAttribute(templateCopy, u"value");
            writtenChecked = rfDomAttribute(written, u"checked");
        }
        if (mergeCase == kMergeToCheckbox) {
            // Taken from matched_, since the copy has no neighbours. The written label must be
            // read before the group's siblings are removed further down.
            templateLabel = neighbourLabel(matched_.get());
            writtenLabel = neighbourLabel(written);
        }
    }

    // The attributes, in order: a value is set, an empty one taken away;
    // the value itself only where a check box becomes a radio button.
    std::vector<std::pair<std::u16string, std::u16string>> attributes;
    const int32_t count = listOwner->AttributeCount();
    for (int32_t i = 0; i < count; ++i) {
        RFDomNode attribute;
        hr = listOwner->GetAttributeAt(i, attribute.out());
        if (FAILED(hr))
            return hr;
        attributes.emplace_back(rfDomName(attribute.get()), rfDomTextContent(attribute.get()));
    }
    for (const auto& [name, value] : attributes) {
        // Elsewhere the written value is the row's data and must survive the template's sample
        // value.
        if (name == u"value" && mergeCase != kMergeToRadio)
            continue;
        hr = value.empty() ? removeAttribute(target.get(), name)
                           : rfDomSetAttribute(target.get(), name, value);
        if (FAILED(hr))
            return hr;
    }
    // A check box that becomes a radio button of its own value keeps the
    // row's state; of another value it is not checked.
    if (mergeCase == kMergeToRadio && !writtenValue.empty() && !templateValue.empty() &&
        writtenValue != templateValue)
        hr = removeAttribute(written, u"checked");
    // The checked state is turned round when the labels differ. With the template's box labelled
    // Active and the written radio button labelled Inactive, an unchecked button gives a checked
    // box and a checked one an unchecked box. Equal labels, or one that is empty, leave the state
    // alone.
    if (mergeCase == kMergeToCheckbox && !templateLabel.empty() && !writtenLabel.empty() &&
        templateLabel != writtenLabel)
        hr = writtenChecked.empty() ? rfDomSetAttribute(written, u"checked", u"checked")
                                    : removeAttribute(written, u"checked");
    if (FAILED(hr) || mergeCase == kMergeAttributes)
        return FAILED(hr) ? hr : S_OK;

    // A parent whose class equals the written name is taken as the container of a button group.
    // Only then may the element's siblings be removed as parts of the same control.
    const bool writtenGroup =
        parent && !writtenName.empty() && rfDomAttribute(parent.get(), u"class") == writtenName;
    if (writtenGroup) {
        RFDomNode before;
        if (written->GetPreviousSibling(before.out()) == S_OK)
            hr = parent->RemoveChild(before.get());
        RFDomNode after;
        HRESULT at = SUCCEEDED(hr) ? written->GetNextSibling(after.out()) : hr;
        while (SUCCEEDED(hr) && at == S_OK) {
            RFDomNode next;
            // The next sibling is fetched before this one is removed, since a removed node no
            // longer leads to the rest of the group.
            at = after->GetNextSibling(next.out());
            if (mergeCase == kMergeToCheckbox && after->NodeType() == XML_DOM_ELEMENT &&
                !rfDomAttribute(after.get(), u"checked").empty()) {
                // The checked button's value moves to the element that stays. If the first button
                // has value 1 and the second, checked, has value 2, the check box ends up with
                // value 2.
                const std::u16string value = rfDomAttribute(after.get(), u"value");
                if (!value.empty())
                    hr = rfDomSetAttribute(written, u"value", value);
            }
            if (SUCCEEDED(hr))
                hr = parent->RemoveChild(after.get());
            after = next;
        }
        if (FAILED(hr))
            return hr;
        RFDomNode templateParent;
        // The template's container is recognised by the same rule, and the nodes after its first
        // button are copied behind the written one.
        if (matched_->GetParentNode(templateParent.out()) == S_OK &&
            rfDomAttribute(templateParent.get(), u"class") ==
                rfDomAttribute(matched_.get(), u"name")) {
            IXmlDOMDocument* pageDocument = nullptr;
            hr = written->GetOwnerDocument(&pageDocument);
            RFDomDocument page(pageDocument);
            RFDomNode follower;
            HRESULT next = page ? matched_->GetNextSibling(follower.out()) : E_FAIL;
            while (SUCCEEDED(hr) && next == S_OK) {
                RFDomNode copy;
                // Imports the node without its children, so a text label comes over whole but an
                // element arrives with its attributes only.
                hr = page->ImportNode(follower.get(), FALSE, copy.out());
                if (SUCCEEDED(hr) && mergeCase == kMergeToRadio &&
                    copy->NodeType() == XML_DOM_ELEMENT &&
                    !rfDomAttribute(copy.get(), u"name").empty()) {
                    // The copies take the written name so that the browser treats them as one
                    // group. For a checked box of value 1 and template buttons 0 and 1, the
                    // written element becomes button 0 and loses its check, and the copied button
                    // 1 gets it.
                    hr = rfDomSetAttribute(copy.get(), u"name", writtenName);
                    const std::u16string value = rfDomAttribute(copy.get(), u"value");
                    if (SUCCEEDED(hr) && !value.empty() && value == writtenValue)
                        hr = rfDomSetAttribute(copy.get(), u"checked", u"checked");
                }
                if (SUCCEEDED(hr))
                    hr = parent->AppendChild(copy.get());
                RFDomNode following;
                next = follower->GetNextSibling(following.out());
                follower = following;
            }
            if (FAILED(hr))
                return hr;
        }
    } else if (mergeCase == kMergeSelectToText) {
        // Empties the list from the front, moving the value of a selected option to the text field
        // on the way. Should several be selected, the last one's value stays.
        RFDomNode option;
        while (SUCCEEDED(hr) && written->GetFirstChild(option.out()) == S_OK) {
            if (option->NodeType() == XML_DOM_ELEMENT &&
                !rfDomAttribute(option.get(), u"selected").empty())
                hr = rfDomSetAttribute(
                    target.get(), u"value", rfDomAttribute(option.get(), u"value"));
            if (SUCCEEDED(hr))
                hr = written->RemoveChild(option.get());
        }
        if (SUCCEEDED(hr))
            hr = parent ? parent->ReplaceChild(target.get(), written) : E_FAIL;
        if (FAILED(hr))
            return hr;
    }
    return RF_XHTML_TEMPLATE_MERGED;
}

// Walks the written elements depth first and merges the template's match into each one that has a
// name, source, class or id. Without a loaded template the walk changes nothing.
HRESULT RFXHTMLTemplateParser::applyTemplate(IXmlDOMNode* written)
{
    if (currentName_.empty() || !written)
        return E_INVALIDARG;
    const int32_t type = written->NodeType();
    if (type == XML_DOM_ELEMENT) {
        // The attribute the written element itself carries decides where the template is searched:
        // name first, then src, then class or id. At -1 the element is not looked up and the walk
        // goes straight to its children.
        int32_t mode = -1;
        if (!rfDomAttribute(written, u"name").empty())
            mode = kMatchName;
        else if (!rfDomAttribute(written, u"src").empty())
            mode = kMatchSrc;
        else if (!rfDomAttribute(written, u"class").empty() ||
            !rfDomAttribute(written, u"id").empty())
            mode = kMatchIdOrClass;
        // The writer names a control's anchor with this ending.
        if (rfDomName(written) == u"a")
            currentName_ += kAnchorEnding;
        // The anchor ending is already added at this point, so an anchor of the control "logo" is
        // looked up as "logo_a". currentName_ keeps the longer name afterwards.
        if (mode >= 0 && document_) {
            RFDomNode copy;
            HRESULT hr = extraAttributes(copy, mode);
            if (FAILED(hr))
                return hr;
            if (copy) {
                hr = mergeTemplate(written, copy.get());
                if (FAILED(hr) || hr == RF_XHTML_TEMPLATE_MERGED)
                    return hr;
            }
        }
    } else if (type != XML_DOM_DOCUMENT) {
        return passedOver(type) ? S_OK : E_FAIL;
    }
    RFDomNode child;
    HRESULT hr = written->GetFirstChild(child.out());
    while (hr == S_OK) {
        const HRESULT applied = applyTemplate(child.get());
        // A merged child may have been replaced, or its siblings removed and rebuilt, so the walk
        // must not go on from it. S_OK instead of the merged code confines the stop to this
        // parent, and the levels above continue.
        if (type == XML_DOM_ELEMENT && applied == RF_XHTML_TEMPLATE_MERGED)
            return S_OK;
        if (FAILED(applied))
            return applied;
        RFDomNode next;
        hr = child->GetNextSibling(next.out());
        child = next;
    }
    return FAILED(hr) ? hr : S_OK;
}

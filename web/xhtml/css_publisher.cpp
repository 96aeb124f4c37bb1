// The CSS publisher; see the header.

#include "web/xhtml/css_publisher.h"

#include "platform/base/utf.h"
#include "web/xhtml/dom_ref.h"
#include "web/xhtml/published_file.h"

namespace {

constexpr std::u16string_view kRule = u"rule";
constexpr std::u16string_view kSelector = u"selector";
constexpr std::u16string_view kDeclarations = u"declarations";
constexpr char kLineEnd[] = "\r\n";
constexpr size_t kSplitPart = 3;

// A null node gives an empty result, so loops over the children of a missing node end at once.
RFDomNode firstChild(IXmlDOMNode* node)
{
    RFDomNode child;
    if (node)
        node->GetFirstChild(child.out());
    return child;
}

RFDomNode nextSibling(const RFDomNode& node)
{
    RFDomNode next;
    if (node)
        node->GetNextSibling(next.out());
    return next;
}

bool isElement(const RFDomNode& node, std::u16string_view name)
{
    return node && node->NodeType() == XML_DOM_ELEMENT && rfDomName(node.get()) == name;
}

// Collects the selectors and finds the declarations first and writes afterwards, so their order in
// the rule does not matter. Selectors a and b with a color element holding red give
// `a,b{color:red;}`.
void formatRule(IXmlDOMNode* rule, std::string& css)
{
    std::string selectors;
    RFDomNode declarations;
    for (RFDomNode child = firstChild(rule); child; child = nextSibling(child)) {
        if (isElement(child, kSelector)) {
            if (!selectors.empty())
                selectors += ',';
            // Only the first declarations element is used; later ones are ignored.
            selectors += utf16ToUtf8(rfDomTextContent(child.get()));
        } else if (!declarations && isElement(child, kDeclarations)) {
            declarations = child;
        }
    }
    if (selectors.empty())
        return;
    css += selectors;
    css += '{';
    // Without declarations the loop does not run and the rule is written with empty braces.
    for (RFDomNode d = firstChild(declarations.get()); d; d = nextSibling(d)) {
        // Skips text and comment nodes, such as white space between the elements.
        if (d->NodeType() != XML_DOM_ELEMENT)
            continue;
        css += utf16ToUtf8(rfDomName(d.get()));
        css += ':';
        css += utf16ToUtf8(rfDomTextContent(d.get()));
        css += ';';
    }
    css += '}';
    css += kLineEnd;
}

}  // namespace

bool RFCSSPublisher::format(IXmlDOMDocument* rules, std::string& css)
{
    RFDomNode root;
    // Anything but S_OK counts as unreadable, other success codes included.
    if (!rules || rules->GetDocumentElement(root.out()) != S_OK)
        return false;
    for (RFDomNode rule = firstChild(root.get()); rule; rule = nextSibling(rule)) {
        if (isElement(rule, kRule))
            formatRule(rule.get(), css);
    }
    return true;
}

size_t RFCSSPublisher::splitPoint(std::string_view css)
{
    // For 300 bytes the search starts at offset 100; a line feed at 120 gives the cut 121. Cutting
    // after a line feed also never divides a UTF-8 sequence, as that byte does not occur inside
    // one.
    const size_t lineFeed = css.find('\n', css.size() / kSplitPart);
    // A cut at the very end leaves nothing for the second file: no split.
    if (lineFeed == std::string_view::npos || lineFeed + 1 >= css.size())
        return std::string_view::npos;
    return lineFeed + 1;
}

HRESULT RFCSSPublisher::publish(
    IXmlDOMDocument* rules, std::u16string_view path, std::u16string_view secondPath, bool& split)
{
    // Both results are reset first, so a publisher used again does not report the outcome of an
    // earlier call.
    split = false;
    error_ = 0;
    std::string css;
    const bool formatted = format(rules, css);
    size_t cut = std::string::npos;
    if (css.size() > RF_CSS_SPLIT_SIZE)
        cut = splitPoint(css);
    const std::string_view all(css);
    // With `cut` at npos this is the whole text. The file is written even when formatting failed,
    // so a failure to write it is reported ahead of the DOM failure.
    if (!rfXhtmlPublishFile(path, all.substr(0, cut))) {
        error_ = RF_MSG_CSS_OPEN_FAILED;
        return E_FAIL;
    }
    if (!formatted) {
        error_ = RF_MSG_CSS_DOM_FAILED;
        return E_FAIL;
    }
    if (cut == std::string::npos)
        return S_OK;
    // When this fails the first file already holds its part, and `split` stays false because it is
    // set only after both writes.
    if (!rfXhtmlPublishFile(secondPath, all.substr(cut))) {
        error_ = RF_MSG_CSS_OPEN_FAILED;
        return E_FAIL;
    }
    split = true;
    return S_OK;
}

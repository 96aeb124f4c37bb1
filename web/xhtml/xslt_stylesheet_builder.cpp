// The XSLT stylesheet builder: its documents, the walk over the page, the
// band templates and the row selections; see the header.

#include "web/xhtml/xslt_stylesheet_builder.h"

#include <algorithm>

#include "engine/base/band_record.h"
#include "engine/base/report_record.h"
#include "engine/data/table_rows.h"
#include "runtime/loaders/xml_parser_lib.h"
#include "web/xhtml/xhtml_gen_args.h"
#include "web/xhtml/xslt_literals.h"

namespace {

constexpr std::u16string_view kXsltNamespace = u"http://www.w3.org/1999/XSL/Transform";
constexpr std::u16string_view kOldXslNamespace = u"http://www.w3.org/TR/WD-xsl";
constexpr std::u16string_view kStylesheetFormat = u"type=\"text/xsl\" href=\"";
// The braces in this suffix and the next are attribute value templates that the XSLT processor
// must evaluate. An attribute given one of them has to be named in the keep list of escapeBraces,
// or it would come out as plain text.
constexpr std::u16string_view kRowSuffix = u"_{$pagerow}";
constexpr std::u16string_view kRowAttributeSuffix = u"_{@row}";
constexpr std::u16string_view kRowOffsetToken = u"{@row+";
constexpr std::u16string_view kClickRowToken = u"{../@row";
constexpr std::u16string_view kCalendarFrame = u"_calFrame";

std::u16string decimal(int64_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// The value of a text as a decimal integer: blanks, a sign and the leading
// digits, as a string-to-long conversion reads them.
int32_t leadingNumber(std::u16string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int64_t value = 0;
    constexpr int64_t kLimit = INT32_MAX;
    // Capping at each digit keeps the product within 64 bits however long the text is. "-12ab"
    // gives -12, and a text without leading digits gives 0, so callers that must tell a real zero
    // compare the text as well.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min(kLimit, value * 10 + (text[i] - u'0'));
    return static_cast<int32_t>(negative ? -value : value);
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

// Sets up the stylesheet and the data document side by side. If either cannot be initialized its
// root stays null, which build() checks before it walks; without an XML service neither document
// is made.
RFXSLTStylesheetBuilder::RFXSLTStylesheetBuilder(RFReportRecord* report, RFXHTMLGenArgs& args)
    : report_(report), args_(args), lib_(args.xmlService())
{
    rowsPerDetail_ = report->rowsPerDetail > 0 ? report->rowsPerDetail : 1;
    if (!lib_)
        return;
    IXmlDOMDocument* document = nullptr;
    lib_->CreateXMLDOMDocument(&document);
    stylesheet_ = RFDomDocument(document);
    const std::u16string ns(args.oldXslDialect() ? kOldXslNamespace : kXsltNamespace);
    if (stylesheet_ &&
        SUCCEEDED(stylesheet_->Initialize(
            ns.c_str(), u"xsl:stylesheet", u"", nullptr, nullptr, stylesheetRoot_.out()))) {
        // output_ is the stylesheet node that receives the next output. It moves into a template
        // while a band is being copied and returns to this root when the band is closed.
        output_ = stylesheetRoot_;
        set(stylesheetRoot_.get(), u"version", u"1.0");
        set(stylesheetRoot_.get(), u"xmlns:xsl", ns);
    } else {
        stylesheetRoot_.reset();
    }

    document = nullptr;
    lib_->CreateXMLDOMDocument(&document);
    data_ = RFDomDocument(document);
    const std::u16string& rootName = args.resourcePrefix();
    if (data_ &&
        SUCCEEDED(
            data_->Initialize(nullptr, rootName.c_str(), u"", nullptr, nullptr, dataRoot_.out()))) {
        // dataPoint_ is the counterpart of output_ in the data document: new bands are appended to
        // it, and it then moves into the band just added.
        dataPoint_ = dataRoot_;
        // For the URL page.xsl this gives type="text/xsl" href="page.xsl". The instruction has to
        // stand ahead of the root element for a reader to apply the stylesheet.
        const std::u16string pi =
            std::u16string(kStylesheetFormat) + args.xsl().url + std::u16string(u"\"");
        RFDomNode instruction;
        if (SUCCEEDED(data_->CreateProcessingInstruction(
                u"xml-stylesheet", pi.c_str(), instruction.out())))
            data_->InsertBefore(instruction.get(), dataRoot_.get());
    } else {
        dataRoot_.reset();
    }
}

int32_t RFXSLTStylesheetBuilder::pagingMethod() const { return args_.xmlPagingMethod(); }

int32_t RFXSLTStylesheetBuilder::rowCount() const { return rfRowCount(report_); }

bool RFXSLTStylesheetBuilder::summaryHasControls() const
{
    return report_->summary && report_->summary->firstObject;
}

// ---- DOM steps --------------------------------------------------------

HRESULT RFXSLTStylesheetBuilder::element(std::u16string_view name, RFDomNode& out)
{
    if (!stylesheet_)
        return E_FAIL;
    const std::u16string n(name);
    return stylesheet_->CreateElement(n.c_str(), out.out());
}

HRESULT RFXSLTStylesheetBuilder::element(
    std::u16string_view name, IXmlDOMNode* parent, RFDomNode& out)
{
    HRESULT hr = element(name, out);
    if (SUCCEEDED(hr))
        hr = parent->AppendChild(out.get());
    return hr;
}

// A node belongs to the document that made it, so page nodes are imported into the stylesheet
// before they are appended. This form takes the element and its attributes without its children,
// which the walk handles one by one.
HRESULT RFXSLTStylesheetBuilder::importShallow(IXmlDOMNode* node, RFDomNode& out)
{
    return stylesheet_ ? stylesheet_->ImportNode(node, FALSE, out.out()) : E_FAIL;
}

HRESULT RFXSLTStylesheetBuilder::importDeep(IXmlDOMNode* node, RFDomNode& out)
{
    return stylesheet_ ? stylesheet_->ImportNode(node, TRUE, out.out()) : E_FAIL;
}

HRESULT RFXSLTStylesheetBuilder::appendText(
    IXmlDOMDocument* document, IXmlDOMNode* parent, std::u16string_view text)
{
    return rfDomAppendText(document, parent, text);
}

HRESULT RFXSLTStylesheetBuilder::set(
    IXmlDOMNode* element, std::u16string_view name, std::u16string_view value)
{
    return rfDomSetAttribute(element, name, value);
}

HRESULT RFXSLTStylesheetBuilder::remove(IXmlDOMNode* element, std::u16string_view name)
{
    const std::u16string n(name);
    return element->RemoveAttribute(n.c_str());
}

// ---- helpers ----------------------------------------------------------

int32_t RFXSLTStylesheetBuilder::splitClassNumber(
    const std::u16string& text, std::u16string& prefix, bool& first)
{
    first = false;
    const size_t cut = text.rfind(u'_');
    if (cut == std::u16string::npos)
        return 0;
    const std::u16string suffix = text.substr(cut + 1);
    const int32_t value = leadingNumber(suffix);
    // Tells a suffix that is no number from a real "0". On this return prefix and the class number
    // fields keep their former values.
    if (value == 0 && suffix != u"0")
        return 0;
    prefix = text.substr(0, cut);
    classNumberText_ = suffix;
    classNumber_ = value;
    // Numbers below rowsPerDetail_ belong to the first detail of the page, the one the template is
    // made from. With two rows per detail, "x_1" is still in the first detail and "x_2" is not.
    first = value < rowsPerDetail_;
    return 1;
}

int32_t RFXSLTStylesheetBuilder::splitIdSuffix(
    const std::u16string& text, std::u16string& prefix, std::u16string& suffix) const
{
    // The suffix is handed back even when it is no number and the result is 0: "grid_summary"
    // yields "grid" and "summary", and bandStep names a band after it.
    const size_t cut = text.rfind(u'_');
    if (cut == std::u16string::npos) {
        prefix = text;
        suffix.clear();
        return 0;
    }
    prefix = text.substr(0, cut);
    suffix = text.substr(cut + 1);
    return leadingNumber(suffix) != 0 || suffix == u"0" ? 1 : 0;
}

// Looks from the last child of output_ backwards, so the latest of several equal names wins. The
// match attribute is compared first and name only if match is empty; S_FALSE means that there is
// no such template.
HRESULT RFXSLTStylesheetBuilder::findTemplate(const std::u16string& name, RFDomNode& out)
{
    out.reset();
    if (!output_)
        return E_FAIL;
    RFDomNode child;
    HRESULT hr = output_->GetLastChild(child.out());
    while (hr == S_OK) {
        if (child->NodeType() == XML_DOM_ELEMENT) {
            std::u16string key = rfDomAttribute(child.get(), u"match");
            if (key.empty())
                key = rfDomAttribute(child.get(), u"name");
            if (key == name) {
                out = child;
                return S_OK;
            }
        }
        RFDomNode previous;
        hr = child->GetPreviousSibling(previous.out());
        child = previous;
    }
    return FAILED(hr) ? hr : S_FALSE;
}

// Replaces a row offset by its number, as the copy no longer depends on a data row: with row="5",
// go({@row+2}) becomes go(7). One offset per attribute is replaced. The row is also left in
// currentRow_, with "0" standing in when the attribute is absent.
HRESULT RFXSLTStylesheetBuilder::resolveRowOffsets(IXmlDOMNode* copy)
{
    currentRow_ = rfDomAttribute(copy, u"row");
    int64_t row = 0;
    if (!currentRow_.empty()) {
        row = leadingNumber(currentRow_);
        const HRESULT hr = remove(copy, u"row");
        if (FAILED(hr))
            return hr;
    } else {
        currentRow_ = u"0";
    }
    // Counted after the row attribute is gone, so that the indexes below match the remaining
    // attributes.
    const int32_t count = copy->AttributeCount();
    for (int32_t i = 0; i < count; ++i) {
        RFDomNode attribute;
        HRESULT hr = copy->GetAttributeAt(i, attribute.out());
        if (FAILED(hr))
            return hr;
        std::u16string value = rfDomTextContent(attribute.get());
        const size_t at = value.find(kRowOffsetToken);
        if (at == std::u16string::npos)
            continue;
        const size_t digits = at + kRowOffsetToken.size();
        const size_t close = value.find(u'}', digits);
        if (close == std::u16string::npos)
            continue;
        const int64_t offset = leadingNumber(std::u16string_view(value).substr(digits));
        value.replace(at, close + 1 - at, decimal(row + offset));
        hr = attribute->SetNodeValue(value.c_str());
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Doubles the braces in attribute values so that script or style text is not evaluated as XPath.
// The names in keep hold expressions written by this class and are passed over. Nodes other than
// elements are accepted and left alone, which lets the recursion call it for each child.
HRESULT RFXSLTStylesheetBuilder::escapeBraces(
    IXmlDOMNode* copy, const std::vector<std::u16string>& keep, bool deep)
{
    if (!copy || copy->NodeType() != XML_DOM_ELEMENT)
        return S_OK;
    const int32_t count = copy->AttributeCount();
    for (int32_t i = 0; i < count; ++i) {
        RFDomNode attribute;
        HRESULT hr = copy->GetAttributeAt(i, attribute.out());
        if (FAILED(hr))
            return hr;
        if (std::find(keep.begin(), keep.end(), rfDomName(attribute.get())) != keep.end())
            continue;
        const std::u16string value = rfDomTextContent(attribute.get());
        if (value.find_first_of(u"{}") == std::u16string::npos)
            continue;
        hr = attribute->SetNodeValue(rfXsltLiteralAttribute(value).c_str());
        if (FAILED(hr))
            return hr;
    }
    if (!deep)
        return S_OK;
    RFDomNode child;
    HRESULT hr = copy->GetFirstChild(child.out());
    while (hr == S_OK) {
        // The keep list applies to the top element only; below it nothing was rewritten, so the
        // children get an empty list.
        const HRESULT escaped = escapeBraces(child.get(), {}, true);
        if (FAILED(escaped))
            return escaped;
        RFDomNode next;
        hr = child->GetNextSibling(next.out());
        child = next;
    }
    return FAILED(hr) ? hr : S_OK;
}

// Gives the template a zero-based row number within the page. position() counts from 1, so with
// three rows per detail the second detail gets (2-1)*3 = 3. The variable must go in ahead of the
// band's copy, because an XSLT variable is visible only to what follows it.
HRESULT RFXSLTStylesheetBuilder::pageRowVariable(IXmlDOMNode* templ)
{
    RFDomNode variable;
    HRESULT hr = element(u"xsl:variable", templ, variable);
    if (SUCCEEDED(hr))
        hr = set(variable.get(), u"name", u"pagerow");
    if (SUCCEEDED(hr))
        hr = set(variable.get(), u"select",
            rowsPerDetail_ < 2 ? std::u16string(u"position()-1")
                               : u"(position()-1)*" + decimal(rowsPerDetail_));
    return hr;
}

// ---- the walk ---------------------------------------------------------

HRESULT RFXSLTStylesheetBuilder::build(IXmlDOMNode* node)
{
    if (!node || !stylesheetRoot_ || !dataRoot_)
        return E_FAIL;
    return walk(node);
}

HRESULT RFXSLTStylesheetBuilder::walkChildren(IXmlDOMNode* node)
{
    RFDomNode child;
    HRESULT hr = node->GetFirstChild(child.out());
    while (hr == S_OK) {
        const HRESULT walked = walk(child.get());
        if (FAILED(walked))
            return walked;
        RFDomNode next;
        hr = child->GetNextSibling(next.out());
        child = next;
    }
    // Reaching the last sibling ends the loop with a success code other than S_OK; it is turned
    // into S_OK here, so callers need to test for failure only.
    return FAILED(hr) ? hr : S_OK;
}

// Judges an element by its tag and its first child, since the page carries no explicit kind: a div
// whose first child has type checkbox is a check box, one that starts with an a element is a
// hyperlink. It also changes the page, so it must run once per element and before the element is
// copied.
RFXSLTStylesheetBuilder::Kind RFXSLTStylesheetBuilder::classify(
    IXmlDOMNode* element, const std::u16string& tag)
{
    if (tag == u"div" || tag == u"span" || tag == u"textarea") {
        if (!rfDomAttribute(element, u"valueishtml").empty()) {
            // Removed so that the marker does not reach the output; a second call would no longer
            // see it.
            remove(element, u"valueishtml");
            return Kind::MarkupText;
        }
        RFDomNode child;
        // An empty element counts as a text if its click handler refers to the parent's row,
        // because that needs a template with a data row behind it. Otherwise any row offsets in it
        // are resolved to numbers.
        if (element->GetFirstChild(child.out()) != S_OK) {
            const std::u16string click = rfDomAttribute(element, u"onclick");
            return click.find(kClickRowToken) != std::u16string::npos ? Kind::Text
                                                                      : Kind::PlainRowOffsets;
        }
        // Leading text alone makes a text; if something follows it, that second node decides the
        // kind.
        if (child->NodeType() == XML_DOM_TEXT) {
            RFDomNode next;
            if (child->GetNextSibling(next.out()) != S_OK)
                return Kind::Text;
            child = next;
        }
        if (child->NodeType() != XML_DOM_ELEMENT)
            return Kind::Plain;
        const std::u16string type = rfDomAttribute(child.get(), u"type");
        if (!type.empty())
            return type == u"checkbox" ? Kind::CheckBox
                : type == u"radio"     ? Kind::RadioButtons
                                       : Kind::Container;
        return rfDomName(child.get()) == u"a" ? Kind::Hyperlink : Kind::Container;
    }
    if (tag == u"input") {
        const std::u16string type = rfDomAttribute(element, u"type");
        return type == u"text" || type == u"password" ? Kind::Edit : Kind::Plain;
    }
    return tag == u"select" ? Kind::DropDownList : Kind::Plain;
}

HRESULT RFXSLTStylesheetBuilder::walk(IXmlDOMNode* node)
{
    const int32_t type = node->NodeType();
    if (type == XML_DOM_DOCUMENT)
        return walkChildren(node);
    if (type != XML_DOM_ELEMENT) {
        RFDomNode copy;
        HRESULT hr = importShallow(node, copy);
        if (SUCCEEDED(hr))
            hr = output_->AppendChild(copy.get());
        return hr;
    }
    const std::u16string tag = rfDomName(node);
    const Kind kind = classify(node, tag);
    const bool plain = kind == Kind::Plain || kind == Kind::PlainRowOffsets;
    // XSLT allows templates only directly under the stylesheet root. Before a control or a nested
    // container gets its own, the open band is closed, with an apply-templates left where the
    // element stood.
    if (!plain && bandTemplateOpen_) {
        const HRESULT hr = applyStep();
        if (FAILED(hr))
            return hr;
    }
    switch (kind) {
    case Kind::Text:
        return templateForText(node, false);
    case Kind::MarkupText:
        return templateForText(node, true);
    case Kind::Edit:
        return templateForEdit(node);
    case Kind::CheckBox:
        return templateForCheckBox(node);
    case Kind::RadioButtons:
        return templateForRadioButtons(node);
    case Kind::DropDownList:
        return templateForDropDownList(node);
    case Kind::Hyperlink:
        return templateForHyperlink(node);
    case Kind::Container: {
        bool dropped = false;
        std::u16string idSuffix;
        std::vector<std::u16string> rewritten;
        const HRESULT hr = bandStep(node, dropped, idSuffix, rewritten);
        if (FAILED(hr))
            return hr;
        return copyStep(node, kind, dropped, idSuffix, rewritten);
    }
    default:
        // Once applyStep has closed the band, output_ is the stylesheet root again, where a plain
        // element cannot be placed; outsideStep finds a template for it.
        return bandTemplateOpen_ ? copyStep(node, kind, false, {}, {}) : outsideStep(node);
    }
}

// Closes the open band template. The apply-templates written here is what leads the XSLT processor
// from the band's frame to the templates of its contents. In the root template it is split into
// several selections, so that the rows can be sorted apart from the other bands.
HRESULT RFXSLTStylesheetBuilder::applyStep()
{
    RFDomNode apply;
    HRESULT hr = element(u"xsl:apply-templates", apply);
    const bool clientPaging = pagingMethod() == RF_XHTML_PAGING_XML_CLIENT;
    if (SUCCEEDED(hr) && rootSelectionsPending_)
        hr = set(apply.get(), u"select", clientPaging ? u"band_header" : u"*[not(self::detail)]");
    if (SUCCEEDED(hr))
        hr = output_->AppendChild(apply.get());
    if (FAILED(hr))
        return hr;
    if (rootSelectionsPending_) {
        RFDomNode rows;
        hr = element(u"xsl:apply-templates", rows);
        if (SUCCEEDED(hr)) {
            std::u16string select = u"detail";
            if (clientPaging) {
                // With first row 20, page size 10 and two rows per detail the last row is
                // 10*2+20-1 = 39. A page size below 1 means a single page, which runs to the last
                // row of the report.
                const int64_t first = args_.firstRowOnPage();
                const int64_t last = args_.pageSize() < 1
                    ? rowCount() - 1
                    : static_cast<int64_t>(args_.pageSize()) * rowsPerDetail_ + first - 1;
                select = u"*[not(self::band_header or self::band_footer)][@row >= " +
                    decimal(first) + u" and @row <= " + decimal(last) + u"]";
            }
            hr = set(rows.get(), u"select", select);
        }
        if (SUCCEEDED(hr))
            hr = output_->AppendChild(rows.get());
        RFDomNode sort;
        if (SUCCEEDED(hr))
            hr = element(u"xsl:sort", rows.get(), sort);
        if (SUCCEEDED(hr))
            hr = set(sort.get(), u"select", u"@row");
        // The default order of xsl:sort is by text, which would put row 10 ahead of row 2.
        if (SUCCEEDED(hr))
            hr = set(sort.get(), u"data-type", u"number");
        if (SUCCEEDED(hr) && clientPaging) {
            RFDomNode footer;
            hr = element(u"xsl:apply-templates", output_.get(), footer);
            if (SUCCEEDED(hr))
                hr = set(footer.get(), u"select", u"band_footer");
        }
        if (FAILED(hr))
            return hr;
        rootSelectionsPending_ = false;
    } else if (detailParameterPending_) {
        // A variable is not visible in the templates that are applied, so the page row is handed
        // on as a parameter.
        hr = addWithParam(apply.get(), u"pagerow", u"$pagerow");
        if (FAILED(hr))
            return hr;
        detailParameterPending_ = false;
    }
    // From here on new templates are appended to the root, and plain elements go to outsideStep
    // until bandStep opens another band.
    output_ = stylesheetRoot_;
    bandTemplateOpen_ = false;
    return S_OK;
}

// Only creates the element; the caller sets its row and attaches it where it belongs.
HRESULT RFXSLTStylesheetBuilder::openDataElement(const std::u16string& name, RFDomNode& out)
{
    const std::u16string n(name);
    return data_->CreateElement(n.c_str(), out.out());
}

// Turns a container into a template and, except for the first one, a matching element in the data.
// The first container becomes the root template and matches the data root, which the constructor
// named with the same resource prefix. Later ones are told apart by their class and id suffixes.
HRESULT RFXSLTStylesheetBuilder::bandStep(IXmlDOMNode* node, bool& dropped,
    std::u16string& idSuffix, std::vector<std::u16string>& rewritten)
{
    RFDomNode templ;
    HRESULT hr = element(u"xsl:template", templ);
    if (FAILED(hr))
        return hr;
    if (!rootTemplateMade_) {
        hr = set(templ.get(), u"match", args_.resourcePrefix());
        if (FAILED(hr))
            return hr;
        rootTemplateMade_ = rootSelectionsPending_ = true;
    } else {
        // Leaves the previous band first, so that bands become siblings in the data rather than
        // nesting in each other.
        if (dataBandOpen_) {
            RFDomNode parent;
            if (dataPoint_->GetParentNode(parent.out()) == S_OK)
                dataPoint_ = parent;
            dataBandOpen_ = false;
        }
        currentRow_ = rfDomAttribute(node, u"row");
        if (!currentRow_.empty()) {
            const int32_t row = leadingNumber(currentRow_);
            // A further container with the number of the last row means that row's data is already
            // written, so the page can be filled up. This has to follow the move to the parent
            // above, as padPage appends at dataPoint_, and precede the update of the row fields
            // that it reads.
            if (row == rowCount() - 1 && row == lastRowSeen_ && !summaryHasControls()) {
                hr = padPage();
                if (FAILED(hr))
                    return hr;
            }
            if (firstRowSeen_ == -1)
                firstRowSeen_ = row;
            lastRowSeen_ = row;
            // The number lives on in the row attribute of the data element set below; left on the
            // node, it would be copied into the template as a fixed value.
            hr = remove(node, u"row");
            if (FAILED(hr))
                return hr;
        }
        const std::u16string cls = rfDomAttribute(node, u"class");
        const std::u16string id = rfDomAttribute(node, u"id");
        std::u16string classPrefix;
        std::u16string idPrefix;
        bool first = false;
        const bool classSplit = !cls.empty() && splitClassNumber(cls, classPrefix, first) == 1;
        const bool idSplit = !id.empty() && splitIdSuffix(id, idPrefix, idSuffix) == 1;
        RFDomNode band;
        std::u16string match;
        if (classSplit && (id.empty() || idSplit)) {
            // All details of the page share one template, made from the first. With one row per
            // detail, class "x_0" opens the template and becomes "x_{$pagerow}"; "x_1" adds only a
            // data element and is marked as dropped.
            if (rfDomAttribute(node, u"__vxband") == u"detail") {
                inDetail_ = true;
                detailNumberText_ = classNumberText_;
                detailNumber_ = classNumber_;
                hr = openDataElement(u"detail", band);
                if (SUCCEEDED(hr) && first) {
                    match = u"detail";
                    hr = pageRowVariable(templ.get());
                    if (SUCCEEDED(hr))
                        hr = remove(node, u"__vxband");
                    if (SUCCEEDED(hr))
                        hr = set(node, u"class", classPrefix + std::u16string(kRowSuffix));
                    rewritten.push_back(u"class");
                    if (SUCCEEDED(hr) && !id.empty()) {
                        hr = set(node, u"id", idPrefix + std::u16string(kRowAttributeSuffix));
                        rewritten.push_back(u"id");
                    }
                    detailParameterPending_ = true;
                } else {
                    dropped = true;
                }
            } else {
                match = u"band_" + classNumberText_;
                hr = openDataElement(match, band);
                inDetail_ = false;
            }
        } else if (!idSuffix.empty()) {
            // A suffix that is not a number names the band as well: an id ending in "_summary"
            // gives band_summary, the name that copyStep tests for.
            match = u"band_" + idSuffix;
            hr = openDataElement(match, band);
            inDetail_ = false;
        }
        if (SUCCEEDED(hr) && !match.empty())
            hr = set(templ.get(), u"match", match);
        if (SUCCEEDED(hr) && band) {
            if (!currentRow_.empty())
                hr = set(band.get(), u"row", currentRow_);
            if (SUCCEEDED(hr))
                hr = dataPoint_->AppendChild(band.get());
            if (SUCCEEDED(hr)) {
                // The band's contents are added below its own element until the next container
                // closes it.
                dataPoint_ = band;
                dataBandOpen_ = true;
            }
        }
        if (FAILED(hr))
            return hr;
    }
    // The template is not attached for a dropped detail, and output_ and bandTemplateOpen_ stay as
    // they were.
    if (dropped)
        return S_OK;
    hr = output_->AppendChild(templ.get());
    if (FAILED(hr))
        return hr;
    output_ = templ;
    bandTemplateOpen_ = true;
    return S_OK;
}

HRESULT RFXSLTStylesheetBuilder::copyStep(IXmlDOMNode* node, Kind kind, bool dropped,
    const std::u16string& idSuffix, const std::vector<std::u16string>& rewritten)
{
    RFDomNode copy;
    HRESULT hr = S_OK;
    if (!dropped) {
        hr = importShallow(node, copy);
        // Offsets are resolved before the braces are doubled, while their token can still be
        // recognized and replaced as a whole.
        if (SUCCEEDED(hr) && kind == Kind::PlainRowOffsets)
            hr = resolveRowOffsets(copy.get());
        if (SUCCEEDED(hr))
            hr = escapeBraces(copy.get(), rewritten);
        if (SUCCEEDED(hr))
            hr = output_->AppendChild(copy.get());
        if (FAILED(hr))
            return hr;
    }
    if (node->HasChildNodes() == S_OK) {
        if (copy)
            output_ = copy;
        // The children of a dropped container are walked too, although it has no copy itself,
        // since each row has its own contents to handle.
        hr = walkChildren(node);
        if (FAILED(hr))
            return hr;
        // Steps back out only if output_ is still this copy. If a child closed the band, output_
        // has moved to the stylesheet root and must stay there.
        if (copy && output_->IsSameNode(copy.get())) {
            RFDomNode parent;
            hr = copy->GetParentNode(parent.out());
            if (FAILED(hr))
                return hr;
            output_ = parent;
        }
    }
    // With callback paging the summary data is taken out again until the last row has been
    // reached: with 25 rows, one per detail and last row 9, 9 < 24 removes it. The template stays
    // in the stylesheet.
    if (pagingMethod() == RF_XHTML_PAGING_CALLBACK && kind == Kind::Container &&
        idSuffix == u"summary" && lastRowSeen_ < rowCount() - rowsPerDetail_ && dataBandOpen_ &&
        rfDomName(dataPoint_.get()) == u"band_summary") {
        RFDomNode parent;
        hr = dataPoint_->GetParentNode(parent.out());
        if (hr != S_OK)
            return FAILED(hr) ? hr : S_OK;
        hr = parent->RemoveChild(dataPoint_.get());
        if (FAILED(hr))
            return hr;
        dataPoint_ = parent;
        // The band ahead of the summary becomes the open one again, so the next bandStep climbs
        // from it to the same parent. With no band left the parent itself is the data point, and
        // the flag must be cleared to prevent a climb too far.
        RFDomNode last;
        if (parent->GetLastChild(last.out()) == S_OK)
            dataPoint_ = last;
        else
            dataBandOpen_ = false;
    }
    return S_OK;
}

// Places a plain element that follows a closed band by copying it with all its children into a
// template that already exists. Its contents are therefore not walked and get no templates or data
// of their own.
HRESULT RFXSLTStylesheetBuilder::outsideStep(IXmlDOMNode* node)
{
    RFDomNode target;
    std::vector<std::u16string> rewritten;
    HRESULT hr = S_OK;
    // The calendar frame goes into the first template rather than into that of the nearest band.
    if (rfDomAttribute(node, u"id") == args_.objectName() + std::u16string(kCalendarFrame)) {
        hr = output_->GetFirstChild(target.out());
        if (FAILED(hr))
            return hr;
    } else {
        bool classRead = false;
        std::u16string cls;
        RFDomNode child;
        // Searches from the newest template backwards, so an element joins the band it follows
        // most closely.
        hr = output_->GetLastChild(child.out());
        while (hr == S_OK && !target) {
            const std::u16string match = rfDomAttribute(child.get(), u"match");
            std::u16string prefix;
            bool first = false;
            if (match == u"detail") {
                const bool readEarlier = classRead;
                if (!classRead)
                    cls = rfDomAttribute(node, u"class");
                classRead = true;
                // The detail template is repeated for every row, so only elements of the first
                // detail are taken in. With one row per detail, "x_0" is copied and "x_1" ends
                // here successfully without output.
                if (cls.empty() || splitClassNumber(cls, prefix, first) != 1 || !first)
                    return S_OK;
                const std::u16string_view name = readEarlier ? u"id" : u"class";
                hr = set(node, name, prefix + std::u16string(kRowSuffix));
                if (FAILED(hr))
                    return hr;
                rewritten.emplace_back(name);
                target = child;
                break;
            }
            if (match.starts_with(u"band")) {
                if (!classRead)
                    cls = rfDomAttribute(node, u"class");
                classRead = true;
                const size_t cut = cls.rfind(u'_');
                // A band takes the element unless its class has digits on both sides of the last
                // underscore and a number past the first detail. With one row per detail, "a1_0"
                // is placed here, while "a1_5" goes on to an earlier template.
                if (cut == std::u16string::npos || cut == 0 || cut + 1 >= cls.size() ||
                    !isDigit(cls[cut + 1]) || !isDigit(cls[cut - 1]) ||
                    (splitClassNumber(cls, prefix, first) == 1 && first)) {
                    target = child;
                    break;
                }
            }
            RFDomNode previous;
            hr = child->GetPreviousSibling(previous.out());
            child = previous;
        }
        if (FAILED(hr))
            return hr;
    }
    if (!target)
        return S_OK;
    RFDomNode copy;
    hr = importDeep(node, copy);
    // copyStep never sees the nodes below this one, so their braces are doubled here in the same
    // pass.
    if (SUCCEEDED(hr))
        hr = escapeBraces(copy.get(), rewritten, true);
    RFDomNode last;
    // The copy goes inside the template's last child, the band's own element, and not beside it; a
    // template without children takes nothing.
    if (SUCCEEDED(hr))
        hr = target->GetLastChild(last.out());
    if (hr == S_FALSE)
        return S_OK;
    if (SUCCEEDED(hr))
        hr = last->AppendChild(copy.get());
    return hr;
}

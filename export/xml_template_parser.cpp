// The export template parsers.

#include "export/xml_template_parser.h"

#include <algorithm>
#include <string>

#include "engine/base/report_record.h"
#include "engine/data/table_rows.h"
#include "export/xml_dtd_writer.h"
#include "export/xml_export_settings.h"
#include "export/xml_name_table.h"
#include "export/xml_node_walk.h"
#include "export/xml_report_templates.h"
#include "export/xml_schema_2001.h"

namespace {

// Turns an export template into the output XML document and runs the writers of its schema or DTD.
// parse walks the template's top-level nodes, creates the output through createOutput and copies
// the content with values of row 1. When copyNodes meets an element marked as detail, buildItems
// makes items of it and its later siblings, and writeRows writes those once per report row. The
// steps share the output document held by the settings, the element content_ that receives the
// data, the item tree root_ and failure_, which keeps the first error.
constexpr std::u16string_view kMarker = u"~t";
// Needs no support check in parse.
constexpr const char16_t* kDefaultEncoding = u"UTF-16LE";
// Accepted by parse without asking the document whether it supports them.
constexpr const char16_t* kAcceptedEncodings[] = {u"GB2312", u"BIG5", u"EUC-KR"};

std::u16string upper(std::u16string text)
{
    // Changes just the ASCII letters a to z, so the comparison of encoding names does not depend
    // on a locale.
    for (char16_t& c : text)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return text;
}

RFStrRef qualified(const RFStrRef& prefix, const std::u16string& local)
{
    RFStrRef name;
    rfXMLQualifiedName(prefix.text(), local.c_str(), &name);
    return name;
}

bool hasText(const RFStrRef& text) { return text.text() && *text.text(); }

}  // namespace

// Whatever stands before the marker is dropped: "x~tqty" gives "qty". The first marker counts, and
// a null expression makes this a mere test.
bool rfXMLSplitMarker(const std::u16string& value, std::u16string* expression)
{
    const size_t at = value.find(kMarker);
    if (at == std::u16string::npos)
        return false;
    if (expression)
        *expression = value.substr(at + kMarker.size());
    return true;
}

// A control's name is tried first, so a value that names a control is never read as an expression.
// Without a control or marker the value is kept as literal text.
std::unique_ptr<RFXMLItem> rfXMLAttributeItemOf(
    RFReportRecord* report, const std::u16string& name, const std::u16string& value)
{
    const RFStrRef attribute = RFStrRef::ofText(name.c_str());
    std::u16string expression;
    if (RFObjectRecord* control = rfXMLControlNamed(report, value.c_str()))
        return std::make_unique<RFXMLRFAttributeItem>(report, control, attribute);
    if (rfXMLSplitMarker(value, &expression))
        return std::make_unique<RFXMLRFExprAttributeItem>(report, attribute, expression.c_str());
    return std::make_unique<RFXMLAttributeItem>(attribute, RFStrRef::ofText(value.c_str()));
}

// root_ merely holds the repeated items: its children are written, the element itself is not.
// Descriptions are needed for xsi:nil alone, which belongs to schema exports.
RFXMLRFTemplateParser::RFXMLRFTemplateParser(RFXMLExportSettings* settings)
    : settings_(settings), report_(settings->report), root_(settings->documentName)
{
    if (settings->metadataType == RF_XML_METADATA_SCHEMA)
        descriptions_ = std::make_unique<RFXMLColumnDescriptions>(report_);
}

// With a control its own column decides, and the text is not consulted. Without descriptions
// nothing counts as nullable, so no xsi:nil is written.
bool RFXMLRFTemplateParser::nullableText(RFObjectRecord* control, const std::u16string& text) const
{
    if (!descriptions_)
        return false;
    return RFXMLColumnDescriptions::nullable(
        control ? descriptions_->ofControl(control) : descriptions_->named(text.c_str()));
}

// Records the first failure and leaves later ones out, so the result of the export names the
// original cause. The return value speaks for this one call, which lets a walk go on after an
// earlier error.
bool RFXMLRFTemplateParser::keep(HRESULT hr)
{
    if (FAILED(hr) && SUCCEEDED(failure_))
        failure_ = hr;
    return SUCCEEDED(hr);
}

HRESULT RFXMLRFTemplateParser::parse(RFXML& templateDocument)
{
    try {
        RFStrRef version = RFStrRef::ofText(u""), encoding = RFStrRef::ofText(u""),
                 standalone = RFStrRef::ofText(u""), typeName = RFStrRef::ofText(u"");
        CRF_ExportDataXMLTemplate* current = rfXMLCurrentExportTemplate(report_);
        const WCHAR* publicId = current ? rfXMLTemplateText(current->get_PublicId()) : u"";
        const WCHAR* systemId = current ? rfXMLTemplateText(current->get_SystemId()) : u"";
        // The output is created by the first node that needs it, be it document type, comment,
        // instruction or element. The XML declaration precedes them all, so its values are known
        // by then.
        bool made = false;
        for (const RFXMLNode& node : rfXMLChildren(templateDocument.document())) {
            switch (node->NodeType()) {
            case XML_DOM_XML_DECLARATION: {
                templateDocument.getXMLDeclInfo(node.get(), &version, &encoding, &standalone);
                // The report's current template overrides the encoding given in the declaration.
                if (current)
                    encoding.assignText(rfXMLTemplateText(current->get_Encoding()));
                const std::u16string named = upper(encoding.textOrEmpty());
                // The upper-case form serves the test alone; the output keeps the spelling it was
                // given. An unsupported encoding ends the export before an output document is
                // created.
                if (!named.empty() && named != kDefaultEncoding) {
                    int32_t supported = 0;
                    const bool listed =
                        std::any_of(std::begin(kAcceptedEncodings), std::end(kAcceptedEncodings),
                            [&](const char16_t* e) { return named == e; });
                    if (!listed &&
                        (FAILED(templateDocument.isEncodingSupported(named.c_str(), &supported)) ||
                            !supported))
                        return E_FAIL;
                }
                // createOutput passes these on through text(), so a part the declaration lacks is
                // set to an empty string first.
                if (encoding.empty())
                    encoding.assignText(u"");
                if (standalone.empty())
                    standalone.assignText(u"");
                if (version.empty())
                    version.assignText(u"");
                break;
            }
            case XML_DOM_DOCUMENT_TYPE:
                templateDocument.getDocumentTypeInfo(
                    node.get(), &typeName, nullptr, nullptr, nullptr);
                // Just this branch passes the public and system ids, because they belong to a
                // document type.
                if (!made &&
                    !keep(createOutput(templateDocument, version, encoding, standalone, typeName,
                        publicId, systemId)))
                    return failure_;
                made = true;
                break;
            case XML_DOM_PROCESSING_INSTRUCTION:
            case XML_DOM_COMMENT: {
                if (!made &&
                    !keep(createOutput(
                        templateDocument, version, encoding, standalone, typeName, u"", u"")))
                    return failure_;
                made = true;
                RFXML& out = *settings_->document();
                RFXMLNode copy, root;
                RFStrRef a, b;
                if (node->NodeType() == XML_DOM_COMMENT) {
                    templateDocument.getCommentText(node.get(), &a);
                    keep(out.createComment(a.textOrEmpty(), &copy));
                } else {
                    templateDocument.getProcessingInstructionInfo(node.get(), &a, &b);
                    keep(out.createProcessingInstruction(a.textOrEmpty(), b.textOrEmpty(), &copy));
                }
                // Each copy goes directly before the root element, so several of them keep the
                // template's order. The test of copy covers a node that could not be made.
                if (copy && keep(out.getDocumentElementNode(&root)))
                    keep(out.document()->InsertBefore(copy.get(), root.get()));
                break;
            }
            case XML_DOM_ELEMENT: {
                if (!made &&
                    !keep(createOutput(
                        templateDocument, version, encoding, standalone, typeName, u"", u"")))
                    return failure_;
                made = true;
                // The template's root has its counterpart in content_, which createOutput has
                // already made, so its attributes are copied one by one rather than with the
                // element.
                for (const RFXMLAttributeText& a : rfXMLAttributes(node.get()))
                    keep(copyAttribute(content_.get(), a.name, a.value));
                keep(copyContent(node.get()));
                break;
            }
            default:
                break;
            }
        }
    } catch (...) {
        return E_FAIL;
    }
    // Individual failures do not stop the walk above, so the outcome is the first one recorded.
    return failure_;
}

HRESULT RFXMLRFTemplateParser::copyContent(IXmlDOMNode* templateRoot)
{
    return copyNodes(templateRoot, content_.get());
}

// Creates one of four layouts: external schema, external DTD, inline schema, or a plain document
// that may carry its DTD inside. It sets content_ to the element that stands for the template's
// root. publicId and systemId are dereferenced at the end and must not be null; callers pass empty
// text for none.
HRESULT RFXMLRFTemplateParser::createOutput(RFXML& templateDocument, const RFStrRef& version,
    const RFStrRef& encoding, RFStrRef standalone, const RFStrRef& typeName, const WCHAR* publicId,
    const WCHAR* systemId)
{
    settings_->encoding = encoding;
    RFXML* out = settings_->newDocument();
    if (!out)
        return E_FAIL;
    RFXMLNode templateRoot;
    templateDocument.getDocumentElementNode(&templateRoot);
    const std::u16string r = rfXMLNodeName(templateRoot.get());
    // The document type takes the template's name for it, else the name of the root element.
    const std::u16string type = hasText(typeName) ? typeName.textOrEmpty() : r;
    // A name is qualified just when URI and prefix are both given, since a prefix without a URI
    // could not be declared.
    const bool prefixed = hasText(settings_->namespaceUri) && hasText(settings_->namespacePrefix);
    const int32_t metadata = settings_->metadataType;
    const bool external = settings_->saveMetadata == RF_XML_METADATA_FILE;
    RFXMLNode root;
    HRESULT hr = S_OK;
    if (metadata == RF_XML_METADATA_SCHEMA && external) {
        const RFStrRef name =
            prefixed ? qualified(settings_->namespacePrefix, r) : RFStrRef::ofText(r.c_str());
        const RFStrRef doctype = prefixed ? name : RFStrRef::ofText(type.c_str());
        hr = out->createDocument(prefixed ? settings_->namespacePrefix.text() : u"",
            name.textOrEmpty(), doctype.textOrEmpty(), publicId, systemId, &root);
        auto writer = std::make_unique<RFXMLSchema2001>(report_, settings_);
        // The namespace has to be set before setSchemaLocation, which picks between the two
        // location attributes by it. The settings take over the writer afterwards, so it must not
        // be used here after the move.
        writer->setNamespace(settings_->namespacePrefix, settings_->namespaceUri);
        if (SUCCEEDED(hr))
            keep(writer->setSchemaLocation(root.get(), settings_->metadataLocation.textOrEmpty()));
        settings_->setSchemaWriter(std::move(writer));
        content_ = root;
    } else if (metadata == RF_XML_METADATA_DTD && external) {
        // The template's own system id wins over the metadata location.
        const WCHAR* system =
            systemId && *systemId ? systemId : settings_->metadataLocation.textOrEmpty();
        hr = out->createDocument(u"", r.c_str(), type.c_str(), publicId, system, &root);
        content_ = root;
    } else if (metadata == RF_XML_METADATA_SCHEMA) {
        // An inline schema needs a wrapper as the document element, since schema and data stand
        // side by side and XML allows one root. The data element is added here, and begin later
        // puts the schema in front of it.
        const WCHAR* wrapper = settings_->schemaRootName.textOrEmpty();
        hr = out->createDocument(u"", wrapper, wrapper, publicId, systemId, &root);
        RFXMLNode data;
        const RFStrRef name =
            prefixed ? qualified(settings_->namespacePrefix, r) : RFStrRef::ofText(r.c_str());
        if (SUCCEEDED(hr))
            hr = out->createElement(name.textOrEmpty(), &data);
        if (SUCCEEDED(hr))
            hr = root->AppendChild(data.get());
        if (SUCCEEDED(hr))
            hr = out->setAttribute(data.get(), rfxml::kXmlnsXsi, rfxml::kInstanceNamespace);
        if (SUCCEEDED(hr) && hasText(settings_->namespaceUri)) {
            RFStrRef declaration;
            rfXMLQualifiedName(rfxml::kXmlns, settings_->namespacePrefix.text(), &declaration);
            hr = out->setAttribute(
                data.get(), declaration.textOrEmpty(), settings_->namespaceUri.text());
        }
        // Content goes into the data element, not the wrapper.
        content_ = data;
    } else {
        // The declarations are inside the document, so it can be read alone. The parameter is a
        // copy, which leaves the caller's value as it was.
        if (metadata == RF_XML_METADATA_DTD)
            standalone.assignText(u"yes");
        hr = out->createDocument(u"", r.c_str(), type.c_str(), publicId, systemId, &root);
        content_ = root;
    }
    if (FAILED(hr))
        return hr;
    RFXMLNode doctype;
    out->document()->GetDocumentType(doctype.receive());
    // If version, encoding and standalone are all empty, no declaration is written.
    if (hasText(version) || hasText(encoding) || hasText(standalone)) {
        RFXMLNode declaration;
        hr = out->createXMLDecl(version.text(), encoding.text(), standalone.text(), &declaration);
        // An XML declaration must come first in the document, so it is put before the document
        // type. That node serves as the position, which is why it can be removed only further
        // down.
        if (SUCCEEDED(hr))
            hr = out->document()->InsertBefore(declaration.get(), doctype.get());
        if (FAILED(hr))
            return hr;
    }
    CRF_ExportDataXMLTemplate* current = rfXMLCurrentExportTemplate(report_);
    const WCHAR* subset = current ? rfXMLTemplateText(current->get_InternalSubset()) : u"";
    // In a schema export the name alone is no reason to keep the document type.
    const bool namedType = hasText(typeName) && metadata != RF_XML_METADATA_SCHEMA;
    // The document type goes if it would say nothing: no DTD export, no name from the template, no
    // ids and no internal subset.
    if (metadata != RF_XML_METADATA_DTD && doctype && !namedType && !*systemId && !*publicId &&
        !*subset)
        hr = out->document()->RemoveChild(doctype.get());
    return hr;
}

// Writes the attribute at once, for parts that appear a single time. Plain text is set directly,
// while a control or expression goes through a short-lived item.
HRESULT RFXMLRFTemplateParser::copyAttribute(
    IXmlDOMNode* element, const std::u16string& name, const std::u16string& value)
{
    RFXML& out = *settings_->document();
    std::u16string expression;
    std::unique_ptr<RFXMLItem> item;
    if (RFObjectRecord* control = rfXMLControlNamed(report_, value.c_str()))
        item = std::make_unique<RFXMLRFAttributeItem>(
            report_, control, RFStrRef::ofText(name.c_str()));
    else if (rfXMLSplitMarker(value, &expression))
        item = std::make_unique<RFXMLRFExprAttributeItem>(
            report_, RFStrRef::ofText(name.c_str()), expression.c_str());
    if (!item)
        return out.setAttribute(element, name.c_str(), value.c_str());
    // Content outside the repeated part shows the values of row 1.
    const int32_t first = 1;
    RFXMLNode node;
    HRESULT hr = item->createNode(out, element, &first, &node);
    if (SUCCEEDED(hr))
        hr = out.setAttributeNode(element, node.get());
    return hr;
}

// Copies one level and descends into its elements. The walk of a level ends at a detail element,
// because writeRows then covers that element and all siblings after it.
HRESULT RFXMLRFTemplateParser::copyNodes(IXmlDOMNode* templateParent, IXmlDOMNode* outputParent)
{
    RFXML& out = *settings_->document();
    const std::vector<RFXMLNode> children = rfXMLChildren(templateParent);
    const int32_t first = 1;
    for (size_t i = 0; i < children.size(); ++i) {
        IXmlDOMNode* node = children[i].get();
        RFXMLNode copy;
        switch (node->NodeType()) {
        case XML_DOM_ELEMENT: {
            if (!keep(out.createElement(rfXMLNodeName(node).c_str(), &copy)) ||
                !keep(outputParent->AppendChild(copy.get())))
                break;
            bool repeated = false;
            for (const RFXMLAttributeText& a : rfXMLAttributes(node)) {
                // Band markers steer the export and are kept out of the output, both the detail
                // and the group form.
                if (a.name == rfxml::kBandMarker && a.value == rfxml::kBandDetail)
                    repeated = true;
                else if (!(a.name == rfxml::kBandMarker && a.value == rfxml::kBandGroup))
                    keep(copyAttribute(copy.get(), a.name, a.value));
            }
            if (repeated) {
                // For children h, d, t with d marked and two rows, h has been copied already and
                // the items are d and t. The empty copy of d is taken out, and writeRows then adds
                // d, t, d, t.
                buildItems(templateParent, &root_, i);
                keep(outputParent->RemoveChild(copy.get()));
                return writeRows(outputParent);
            }
            keep(copyNodes(node, copy.get()));
            // The element was appended before its content was copied, so it must skip the append
            // at the end of the loop.
            continue;
        }
        case XML_DOM_TEXT: {
            const std::u16string text = rfXMLNodeValue(node);
            std::unique_ptr<RFXMLItem> item;
            RFObjectRecord* control = rfXMLFindControl(report_, node);
            // Schema exports ask for the date format of the schema types, which is what the last
            // argument selects.
            if (control)
                item = std::make_unique<RFXMLRFControlItem>(
                    report_, control, settings_->metadataType == RF_XML_METADATA_SCHEMA);
            else
                item = std::make_unique<RFXMLRFExprTextItem>(
                    report_, text.c_str(), settings_->metadataType == RF_XML_METADATA_SCHEMA);
            keep(item->createNode(out, outputParent, &first, &copy));
            // The mark goes on the element around the text, so that an empty value of a nullable
            // column is told apart from an empty string.
            if (item->wroteEmpty() && nullableText(control, text))
                keep(out.setAttribute(outputParent, rfxml::kNil, rfxml::kTrue));
            break;
        }
        case XML_DOM_CDATA_SECTION: {
            const std::u16string text = rfXMLNodeValue(node);
            std::u16string expression;
            // Unlike text, a CDATA section is an expression only with the marker; without it the
            // content is copied literally.
            if (rfXMLSplitMarker(text, &expression))
                keep(RFXMLRFExprCDATASectionItem(report_, expression.c_str())
                         .createNode(out, outputParent, &first, &copy));
            else
                keep(out.createCDATASection(text.c_str(), &copy));
            break;
        }
        case XML_DOM_COMMENT:
            keep(out.createComment(rfXMLNodeValue(node).c_str(), &copy));
            break;
        case XML_DOM_PROCESSING_INSTRUCTION:
            keep(out.createProcessingInstruction(
                rfXMLNodeName(node).c_str(), rfXMLNodeValue(node).c_str(), &copy));
            break;
        default:
            break;
        }
        // Leaf nodes are placed here. copy is empty for node types that are not handled and for
        // nodes that could not be created.
        if (copy)
            keep(outputParent->AppendChild(copy.get()));
    }
    return failure_;
}

// Turns template nodes into items once, so that expressions are compiled a single time and not per
// row. from skips the siblings already copied at the top level; deeper levels start at 0.
void RFXMLRFTemplateParser::buildItems(
    IXmlDOMNode* templateParent, RFXMLElementItem* parent, size_t from)
{
    const std::vector<RFXMLNode> children = rfXMLChildren(templateParent);
    const bool schema = settings_->metadataType == RF_XML_METADATA_SCHEMA;
    const bool prefixed =
        schema && hasText(settings_->namespaceUri) && hasText(settings_->namespacePrefix);
    for (size_t i = from; i < children.size(); ++i) {
        IXmlDOMNode* node = children[i].get();
        switch (node->NodeType()) {
        case XML_DOM_ELEMENT: {
            const std::u16string name = rfXMLNodeName(node);
            auto element = std::make_unique<RFXMLElementItem>(prefixed
                    ? qualified(settings_->namespacePrefix, name)
                    : RFStrRef::ofText(name.c_str()));
            // Fills the element while this function still owns it, before it is moved into the
            // parent's list.
            buildItems(node, element.get(), 0);
            for (const RFXMLAttributeText& a : rfXMLAttributes(node)) {
                // The detail marker has done its work and would otherwise show up in each row.
                if (a.name == rfxml::kBandMarker && a.value == rfxml::kBandDetail)
                    continue;
                element->attributes().push_back(rfXMLAttributeItemOf(report_, a.name, a.value));
            }
            parent->children().push_back(std::move(element));
            break;
        }
        case XML_DOM_TEXT: {
            const std::u16string text = rfXMLNodeValue(node);
            RFObjectRecord* control = rfXMLFindControl(report_, node);
            if (control)
                parent->children().push_back(
                    std::make_unique<RFXMLRFControlItem>(report_, control, schema));
            else
                parent->children().push_back(
                    std::make_unique<RFXMLRFExprTextItem>(report_, text.c_str(), schema));
            // Marks the element as a candidate only; whether xsi:nil is written depends on each
            // row's value in writeElement.
            if (nullableText(control, text))
                parent->nillable = true;
            break;
        }
        case XML_DOM_CDATA_SECTION: {
            const std::u16string text = rfXMLNodeValue(node);
            std::u16string expression;
            if (rfXMLSplitMarker(text, &expression))
                parent->children().push_back(
                    std::make_unique<RFXMLRFExprCDATASectionItem>(report_, expression.c_str()));
            else
                parent->children().push_back(
                    std::make_unique<RFXMLCDATASectionItem>(RFStrRef::ofText(text.c_str())));
            break;
        }
        case XML_DOM_COMMENT:
            parent->children().push_back(
                std::make_unique<RFXMLCommentItem>(RFStrRef::ofText(rfXMLNodeValue(node).c_str())));
            break;
        case XML_DOM_PROCESSING_INSTRUCTION:
            parent->children().push_back(std::make_unique<RFXMLProcessingInstructionItem>(
                RFStrRef::ofText(rfXMLNodeName(node).c_str()),
                RFStrRef::ofText(rfXMLNodeValue(node).c_str())));
            break;
        default:
            break;
        }
    }
}

// Writes the whole item list once per row, from row 1, and starts no further row after a recorded
// failure.
HRESULT RFXMLRFTemplateParser::writeRows(IXmlDOMNode* outputParent)
{
    RFXML& out = *settings_->document();
    // A composite report writes no rows of its own.
    const int32_t rows = report_->processing == RF_PROCESSING_COMPOSITE ? 0 : rfRowCount(report_);
    for (int32_t r = 1; r <= rows && SUCCEEDED(failure_); ++r) {
        for (const std::unique_ptr<RFXMLItem>& item : root_.children()) {
            RFXMLNode node;
            // Null lets items at this level use their own counters. Each is called once per row in
            // order, so the counters keep step with r.
            if (!keep(item->createNode(out, outputParent, nullptr, &node)) ||
                !keep(outputParent->AppendChild(node.get())))
                continue;
            if (item->kind() == RF_XML_ITEM_ELEMENT)
                keep(writeElement(static_cast<RFXMLElementItem*>(item.get()), node.get(), r, true));
        }
    }
    return failure_;
}

// Fills a node already made for the item: children first, then attributes, then xsi:nil if it
// applies. The caller makes the node.
HRESULT RFXMLRFTemplateParser::writeElement(
    RFXMLElementItem* item, IXmlDOMNode* node, int32_t row, bool firstLevel)
{
    RFXML& out = *settings_->document();
    // Children of a top-level item count rows for themselves, while deeper ones are told the row.
    // In the third round a column item at the first level stands at 3 by its own count, and a
    // deeper one receives 3.
    const int32_t* childRow = firstLevel ? nullptr : &row;
    bool emptyValue = false;
    for (const std::unique_ptr<RFXMLItem>& child : item->children()) {
        RFXMLNode childNode;
        if (!keep(child->createNode(out, node, childRow, &childNode)))
            continue;
        if (child->kind() == RF_XML_ITEM_ELEMENT)
            keep(writeElement(
                static_cast<RFXMLElementItem*>(child.get()), childNode.get(), row, false));
        // Just an element whose sole content is one value can be nil; text beside other nodes
        // leaves emptyValue false.
        if (item->children().size() == 1 &&
            (child->kind() == RF_XML_ITEM_CONTROL || child->kind() == RF_XML_ITEM_EXPR_TEXT))
            emptyValue = child->wroteEmpty();
        keep(node->AppendChild(childNode.get()));
    }
    for (const std::unique_ptr<RFXMLItem>& attribute : item->attributes()) {
        RFXMLNode attributeNode;
        // Attributes get the row explicitly at every level, whatever firstLevel says.
        if (keep(attribute->createNode(out, node, &row, &attributeNode)))
            keep(out.setAttributeNode(node, attributeNode.get()));
    }
    // Takes all three conditions: the column allows null, the value is the only child, and it came
    // out empty for this row.
    if (item->nillable && item->children().size() == 1 && emptyValue)
        keep(out.setAttribute(node, rfxml::kNil, rfxml::kTrue));
    return failure_;
}

// Chooses the writer by metadata type, then runs begin and write on it. Without metadata there is
// nothing to do, which counts as success.
HRESULT RFXMLRFTemplateParser::writeMetadata(RFXML& templateDocument, int32_t mode)
{
    try {
        std::unique_ptr<RFXMLSchema> writer;
        if (settings_->metadataType == RF_XML_METADATA_SCHEMA) {
            auto schema = std::make_unique<RFXMLSchema2001>(report_, settings_);
            schema->setNamespace(settings_->namespacePrefix, settings_->namespaceUri);
            writer = std::move(schema);
        } else if (settings_->metadataType == RF_XML_METADATA_DTD) {
            writer = std::make_unique<RFXMLDTD>(report_, settings_);
        } else {
            return S_OK;
        }
        // The pointer is taken before the move because writer is empty afterwards; the settings
        // own the object from then on.
        RFXMLSchema* w = writer.get();
        settings_->setSchemaWriter(std::move(writer));
        RFXMLNode schemaRoot, templateRoot;
        const HRESULT begun = w->begin(mode, &schemaRoot);
        // E_NOTIMPL means that the writer has no opening step, and writing goes on without a
        // schema root.
        if (FAILED(begun) && begun != E_NOTIMPL)
            return begun;
        templateDocument.getDocumentElementNode(&templateRoot);
        RFStrRef text;
        const HRESULT hr = w->write(templateRoot.get(), schemaRoot.get(), mode, &text);
        // Just the DTD is handed back as text; the schema writer leaves its result as nodes in the
        // document.
        if (settings_->metadataType == RF_XML_METADATA_DTD)
            settings_->metadataText = text;
        return hr;
    } catch (...) {
        return E_FAIL;
    }
}

// Prepares an empty document for metadata that is kept apart from the data, and does nothing if
// there is no metadata.
HRESULT RFXMLSchemaRFTemplateParser::createDocument(RFXML& templateDocument)
{
    const int32_t metadata = settings_->metadataType;
    if (metadata != RF_XML_METADATA_SCHEMA && metadata != RF_XML_METADATA_DTD)
        return S_OK;
    CRF_ExportDataXMLTemplate* current = rfXMLCurrentExportTemplate(settings_->report);
    settings_->encoding.assignText(current ? rfXMLTemplateText(current->get_Encoding()) : u"");
    RFXML* out = settings_->newDocument();
    if (!out)
        return E_FAIL;
    RFXMLNode templateRoot, root;
    templateDocument.getDocumentElementNode(&templateRoot);
    // A schema document has the schema element as its root, while the DTD's document borrows the
    // name of the template's root.
    const std::u16string name = metadata == RF_XML_METADATA_SCHEMA
        ? std::u16string(rfxml::kSchemaElement)
        : rfXMLNodeName(templateRoot.get());
    HRESULT hr = out->createDocument(metadata == RF_XML_METADATA_SCHEMA ? rfxml::kXs : u"",
        name.c_str(), name.c_str(), u"", u"", &root);
    RFXMLNode doctype, declaration;
    // Each step runs only if the one before succeeded, so hr holds the first failure.
    if (SUCCEEDED(hr))
        hr = out->document()->GetDocumentType(doctype.receive());
    if (SUCCEEDED(hr))
        hr = out->createXMLDecl(u"1.0", settings_->encoding.text(), u"", &declaration);
    if (SUCCEEDED(hr))
        hr = out->document()->InsertBefore(declaration.get(), doctype.get());
    // The document type was needed just as the place to insert the declaration, so it goes after
    // that step.
    if (SUCCEEDED(hr) && doctype)
        hr = out->document()->RemoveChild(doctype.get());
    return hr;
}

// Call createDocument first: in this mode begin takes the document's root as the schema element.
// The parser made here is temporary, but the writer it creates lives on in the settings.
HRESULT RFXMLSchemaRFTemplateParser::writeMetadata(RFXML& templateDocument)
{
    RFXMLRFTemplateParser walk(settings_);
    return walk.writeMetadata(templateDocument, RF_XML_SCHEMA_DOCUMENT);
}

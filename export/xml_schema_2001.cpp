// The XML Schema writer of the XML export.

#include "export/xml_schema_2001.h"

#include <stdexcept>

#include "engine/base/column_record.h"
#include "engine/base/compute_record.h"
#include "engine/base/control_record.h"
#include "engine/base/group_record.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/database/transaction.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/report_expressions.h"
#include "export/xml_export_settings.h"
#include "export/xml_name_table.h"
#include "export/xml_node_walk.h"
#include "export/xml_report_templates.h"

namespace {

// Builds an XML Schema as DOM nodes by walking an export template once and then working through
// what the walk gathered. begin prepares the schema element, and write sends the template root
// through writeElement, which declares elements that have element children and hands the other
// non-empty ones to collectElementInfo. Those leaves are typed afterwards through typeOf, and
// names in referred_ that are still undeclared get an empty declaration. The set declared_ is
// shared by all three steps, so a global name is declared once. Helpers throw on a failed HRESULT,
// and the public HRESULT methods turn that into E_FAIL.
constexpr int32_t kOnce = 0;
// Written as minOccurs 0 and maxOccurs unbounded. kOnce writes neither attribute, and XML Schema
// then takes both as 1.
constexpr int32_t kAnyNumber = 2;

// Carries no HRESULT: the catch blocks of begin, setSchemaLocation and write answer E_FAIL
// whatever the failing call returned.
struct SchemaFailure : std::runtime_error {
    SchemaFailure() : std::runtime_error("schema") { }
};

void check(HRESULT hr)
{
    if (FAILED(hr))
        throw SchemaFailure();
}

// Column type codes.
const char16_t* columnType(uint8_t type)
{
    // A null result means "no type from here", and typeOf then goes on to its next source, so the
    // default case must not name a type.
    switch (type) {
    case RF_TYPE_CHAR:
    case RF_TYPE_BLOBCELL:
        return rfxml::kString;
    case RF_TYPE_NUMBER:
        return rfxml::kDouble;
    case RF_TYPE_DATETIME:
        return rfxml::kDateTime;
    case RF_TYPE_DATE:
        return rfxml::kDate;
    case RF_TYPE_TIME:
        return rfxml::kTime;
    case RF_TYPE_BLOB:
        return rfxml::kHexBinary;
    case RF_TYPE_NONE:
        return rfxml::kBoolean;
    case RF_TYPE_DECIMAL:
        return rfxml::kDecimal;
    case RF_TYPE_REAL:
        return rfxml::kFloat;
    case RF_TYPE_LONG:
        return rfxml::kInt;
    case RF_TYPE_ULONG:
        return rfxml::kUnsignedInt;
    default:
        return nullptr;
    }
}

// Data-type codes of a database description.
const char16_t* describedType(int32_t code)
{
    // These codes are a different set from the RF_TYPE values of columnType and the two must not
    // be mixed. An unlisted code gives null, which sends typeOf on to the report's own records.
    switch (code) {
    case 1:
    case 2:
    case 14:
        return rfxml::kString;
    case 3:
        return rfxml::kDouble;
    case 4:
    case 17:
        return rfxml::kDecimal;
    case 5:
    case 22:
        return rfxml::kInt;
    case 6:
        return rfxml::kShort;
    case 7:
        return rfxml::kDate;
    case 8:
        return rfxml::kTime;
    case 9:
        return rfxml::kDateTime;
    case 11:
    case 16:
        return rfxml::kByte;
    case 15:
        return rfxml::kHexBinary;
    case 19:
        return rfxml::kUnsignedShort;
    case 20:
        return rfxml::kUnsignedInt;
    case 21:
        return rfxml::kFloat;
    default:
        return nullptr;
    }
}

// Expression result kinds.
const char16_t* resultType(int16_t kind)
{
    // Long results are declared as double along with the reals, and boolean and picture results as
    // string.
    switch (kind) {
    case RFK_CELL_BOOLEAN:
    case RFK_CELL_STRING:
    case RFK_CELL_PICTURE:
        return rfxml::kString;
    case RFK_CELL_REAL:
    case RFK_CELL_LONG:
        return rfxml::kDouble;
    case RFK_CELL_DATE:
        return rfxml::kDate;
    case RFK_CELL_TIME:
        return rfxml::kTime;
    case RFK_CELL_DATETIME:
        return rfxml::kDateTime;
    case RFK_CELL_DECIMAL:
        return rfxml::kDecimal;
    default:
        return nullptr;
    }
}

// The type of a compiled cell's value: a date column read as it is is a
// date, else the kind of the result.
const char16_t* cellType(const RFValueCell* cell)
{
    // The tree is looked at before the result kind, so a bare date column gives xs:date whatever
    // kind the cell carries.
    if (cell->expression && cell->expression->kind == RFK_COLUMN_DATE)
        return rfxml::kDate;
    return resultType(cell->kind);
}

}  // namespace

// Must run before begin and setSchemaLocation, which read both members. A null or empty URI makes
// them write a schema or reference without a namespace.
void RFXMLSchema2001::setNamespace(const RFStrRef& prefix, const RFStrRef& uri)
{
    prefix_ = prefix;
    namespace_ = uri;
}

// The new element is in the document before its attributes are set, so a failure in a later set
// leaves it there half filled.
RFXMLNode RFXMLSchema2001::append(IXmlDOMNode* parent, const WCHAR* name)
{
    RFXMLNode node;
    check(document_->createElement(name, &node));
    check(parent->AppendChild(node.get()));
    return node;
}

void RFXMLSchema2001::set(IXmlDOMNode* element, const WCHAR* name, const WCHAR* value)
{
    check(document_->setAttribute(element, name, value));
}

// Inline mode makes a new schema element inside the document element; any other mode takes the
// document element itself as the schema. On failure root stays reset, because it is assigned last.
HRESULT RFXMLSchema2001::begin(int32_t mode, RFXMLNode* root)
{
    try {
        root->reset();
        // Both null and empty text count as no namespace.
        const bool targeted = namespace_.text() && *namespace_.text();
        RFXMLNode documentRoot;
        check(document_->getDocumentElementNode(&documentRoot));
        RFXMLNode schema;
        if (mode == RF_XML_SCHEMA_INLINE) {
            check(document_->createElement(rfxml::kSchemaElement, &schema));
            set(schema.get(), rfxml::kXmlnsXs, rfxml::kSchemaNamespace);
            if (targeted) {
                set(schema.get(), rfxml::kTargetNamespace, namespace_.text());
                // The inline schema shares its document with the data, so the namespace is bound
                // to the prefix here. A schema document of its own binds it as the default
                // namespace instead.
                RFStrRef declaration;
                rfXMLQualifiedName(rfxml::kXmlns, prefix_.text(), &declaration);
                set(schema.get(), declaration.textOrEmpty(), namespace_.text());
            }
            // The schema goes in ahead of the document element's first child, so that it comes
            // before the data it describes.
            RFXMLNode first;
            documentRoot->GetFirstChild(first.receive());
            check(documentRoot->InsertBefore(schema.get(), first.get()));
        } else {
            schema = documentRoot;
            set(schema.get(), rfxml::kXmlnsXs, rfxml::kSchemaNamespace);
            if (targeted) {
                set(schema.get(), rfxml::kTargetNamespace, namespace_.text());
                set(schema.get(), rfxml::kXmlns, namespace_.text());
            }
        }
        // Says that local elements belong to the target namespace while attributes stay outside
        // it. Without a target namespace neither setting is needed.
        if (targeted) {
            set(schema.get(), rfxml::kElementFormDefault, rfxml::kQualified);
            set(schema.get(), rfxml::kAttributeFormDefault, rfxml::kUnqualified);
        }
        *root = schema;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// Points a data document at an external schema. The xsi prefix is declared first because both
// location attributes belong to that namespace.
HRESULT RFXMLSchema2001::setSchemaLocation(IXmlDOMNode* root, const WCHAR* location)
{
    try {
        set(root, rfxml::kXmlnsXsi, rfxml::kInstanceNamespace);
        if (namespace_.text() && *namespace_.text()) {
            RFStrRef declaration;
            rfXMLQualifiedName(rfxml::kXmlns, prefix_.text(), &declaration);
            set(root, declaration.textOrEmpty(), namespace_.text());
            // xsi:schemaLocation holds pairs of namespace and location parted by white space:
            // namespace urn:a with location b.xsd gives "urn:a b.xsd".
            const std::u16string both = std::u16string(namespace_.text()) + u' ' + location;
            set(root, rfxml::kSchemaLocation, both.c_str());
        } else {
            set(root, rfxml::kNoNamespaceLocation, location);
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// Declares the element's attributes as strings, leaving out the band markers, which steer the
// export and are not data. No use attribute is written, so by XML Schema's default each one is
// optional.
void RFXMLSchema2001::writeAttributes(IXmlDOMNode* element, IXmlDOMNode* complexType)
{
    for (const RFXMLAttributeText& a : rfXMLAttributes(element)) {
        if (rfXMLIsBandAttribute(a.name.c_str(), a.value.c_str()))
            continue;
        RFXMLNode attribute = append(complexType, rfxml::kAttribute);
        set(attribute.get(), rfxml::kName, a.name.c_str());
        set(attribute.get(), rfxml::kType, rfxml::kString);
    }
}

// Puts one child into a sequence in one of three forms, chosen by its content. An element with
// attributes and no child nodes is described on the spot; one with element children, or without
// plain attributes, is a reference to a global declaration; a text leaf with attributes names a
// type.
void RFXMLSchema2001::declareChild(
    IXmlDOMNode* child, IXmlDOMNode* sequence, const std::u16string& name, int32_t occurrence)
{
    RFXMLNode element = append(sequence, rfxml::kElement);
    // Compared with S_OK because S_FALSE, the answer for no children, is a success code too.
    const bool hasChildren = child->HasChildNodes() == S_OK;
    bool hasElements = false;
    for (const RFXMLNode& c : rfXMLChildren(child))
        hasElements = hasElements || c->NodeType() == XML_DOM_ELEMENT;
    const int32_t plain = countPlainAttributes(child);
    if (!hasChildren && plain > 0) {
        set(element.get(), rfxml::kName, name.c_str());
        RFXMLNode type = append(element.get(), rfxml::kComplexType);
        writeAttributes(child, type.get());
    } else if (hasElements || plain == 0) {
        set(element.get(), rfxml::kRef, name.c_str());
        // Remembered so that write can declare the name if nothing else does, as happens for an
        // element with neither children nor attributes, which writeElement skips.
        referred_.insert(name);
    } else {
        set(element.get(), rfxml::kName, name.c_str());
        // The name must match the one write gives to writeAttributedType: a leaf "price" with an
        // attribute refers to "price_type".
        const std::u16string type = name + u"_type";
        set(element.get(), rfxml::kType, type.c_str());
    }
    if (occurrence == kAnyNumber) {
        set(element.get(), rfxml::kMinOccurs, u"0");
        set(element.get(), rfxml::kMaxOccurs, rfxml::kUnbounded);
    }
}

// Declares one element and then its children, depth first. The parent is passed on unchanged
// through the recursion, so all declarations become siblings directly under the schema, where
// references can find them.
void RFXMLSchema2001::writeElement(IXmlDOMNode* element, IXmlDOMNode* parent, bool isRoot)
{
    if (element->HasChildNodes() != S_OK)
        return;
    std::vector<RFXMLNode> elements;
    // Position, counted from 1, of the last child element with a band marker; 0 means there is
    // none.
    int32_t marked = 0;
    bool mixed = false;
    for (RFXMLNode& child : rfXMLChildren(element)) {
        if (child->NodeType() == XML_DOM_ELEMENT) {
            elements.push_back(child);
            if (hasBandMarker(child.get()))
                marked = static_cast<int32_t>(elements.size());
        } else if (isContentText(child.get())) {
            mixed = true;
        }
    }
    if (elements.empty()) {
        // Leaves wait until the walk is over; write then types them from infos_.
        collectElementInfo(element);
        return;
    }
    const std::u16string name = rfXMLNodeName(element);
    // A second element of the same name is neither declared nor walked, so the first one met
    // decides the content for all.
    if (!declared_.insert(name).second)
        return;
    RFXMLNode declaration = append(parent, rfxml::kElement);
    set(declaration.get(), rfxml::kName, name.c_str());
    RFXMLNode complexType = append(declaration.get(), rfxml::kComplexType);
    if (mixed)
        set(complexType.get(), rfxml::kMixed, rfxml::kTrue);
    RFXMLNode sequence = append(complexType.get(), rfxml::kSequence);
    const int32_t n = static_cast<int32_t>(elements.size());
    // Before the marked child, the root's children may repeat when the report has groups and
    // headGroups is set; in other cases they occur once.
    const int32_t head =
        isRoot && rfGroupCount(report_) > 0 && settings_->headGroups != 0 ? kAnyNumber : kOnce;
    RFXMLNode repeated;
    for (int32_t j = 1; j <= n; ++j) {
        IXmlDOMNode* child = elements[static_cast<size_t>(j - 1)].get();
        const std::u16string childName = rfXMLNodeName(child);
        // Take children a, b, c with b marked: a stands alone, then b and c share one unbounded
        // sequence, each once per round. If the marked child is the last, it gets the unbounded
        // occurrence itself and no inner sequence is needed.
        if (marked == 0 || j < marked) {
            declareChild(child, sequence.get(), childName, head);
        } else if (j == marked && marked == n) {
            declareChild(child, sequence.get(), childName, kAnyNumber);
        } else {
            if (j == marked) {
                repeated = append(sequence.get(), rfxml::kSequence);
                set(repeated.get(), rfxml::kMinOccurs, u"0");
                set(repeated.get(), rfxml::kMaxOccurs, rfxml::kUnbounded);
            }
            declareChild(child, repeated.get(), childName, kOnce);
        }
        writeElement(child, parent, false);
    }
    // Comes after the sequence because XML Schema requires attributes to follow the content model
    // in a complex type.
    writeAttributes(element, complexType.get());
}

// Text with attributes needs simple content that extends the text's type: the base types the value
// and each attribute is added to it as a string.
void RFXMLSchema2001::writeAttributedType(IXmlDOMNode* parent, const std::u16string& typeName,
    const std::u16string& base, const RFXMLSchemaInfo& info)
{
    RFXMLNode type = append(parent, rfxml::kComplexType);
    set(type.get(), rfxml::kName, typeName.c_str());
    RFXMLNode content = append(type.get(), rfxml::kSimpleContent);
    RFXMLNode extension = append(content.get(), rfxml::kExtension);
    set(extension.get(), rfxml::kBase, base.c_str());
    for (const std::u16string& attributeName : info.attributeNames) {
        RFXMLNode attribute = append(extension.get(), rfxml::kAttribute);
        set(attribute.get(), rfxml::kName, attributeName.c_str());
        set(attribute.get(), rfxml::kType, rfxml::kString);
    }
}

// The control's description goes before one found by the text as a name. Null comes back if
// neither is found or write has not yet made descriptions_.
const DBIColumnDesc* RFXMLSchema2001::descriptionOf(const RFXMLSchemaInfo& info) const
{
    if (!descriptions_)
        return nullptr;
    const DBIColumnDesc* d = descriptions_->ofControl(info.control);
    return d ? d : descriptions_->named(info.text.c_str());
}

// Tries its sources in a fixed order and takes the first that yields a type: database description,
// the control's record, a table column named by the text, the text compiled as an expression, and
// string at the end. A source that is found but has an unmapped code does not stop the search.
std::u16string RFXMLSchema2001::typeOf(const RFXMLSchemaInfo& info)
{
    if (const DBIColumnDesc* d = descriptionOf(info))
        if (const char16_t* type = describedType(d->type))
            return type;
    RFTableRecord* table = report_->table;
    if (RFObjectRecord* control = info.control) {
        if (control->type == RF_GOB_COMPUTE) {
            if (RFValueCell* cell = rfGobRecordAs<RFComputeRecord>(control)->expression)
                if (const char16_t* type = cellType(cell))
                    return type;
        } else if (control->type == RF_GOB_COLUMN) {
            if (RFColumnDef* def = rfTableColumn(table, rfGobRecordAs<RFColumnRecord>(control)->id))
                if (const char16_t* type = columnType(def->type))
                    return type;
        }
    }
    // Slots are counted from 1, and a slot may hold no column, hence the test of def. The name
    // must match the text exactly, case included.
    for (int32_t n = 1; table && n < table->columnSlots; ++n) {
        RFColumnDef* def = rfTableColumn(table, n);
        if (def && def->name && info.text == def->name)
            if (const char16_t* type = columnType(def->type))
                return type;
    }
    if (!info.text.empty()) {
        char16_t error[RF_EXPR_ERROR_CHARS] = {};
        if (RFValueCell* cell =
                rfExprCompileForReport(report_, info.text.c_str(), RF_KIND_ANY, error)) {
            const char16_t* type = cellType(cell);
            // The cell is owned here and must be freed on both outcomes. The type stays usable
            // because it points to an rfxml constant, not into the cell.
            rfExprFree(report_->context, cell);
            if (type)
                return type;
        }
    }
    return rfxml::kString;
}

// The result is nodes under schemaParent, so text is just cleared. declared_ and referred_ are not
// emptied, which ties a writer to one write.
HRESULT RFXMLSchema2001::write(
    IXmlDOMNode* templateRoot, IXmlDOMNode* schemaParent, int32_t, RFStrRef* text)
{
    if (text)
        *text = RFStrRef();
    if (!templateRoot || !schemaParent)
        return E_POINTER;
    try {
        descriptions_ = std::make_unique<RFXMLColumnDescriptions>(report_);
        // Has to come first: it fills declared_ and referred_, on which both loops below depend.
        writeElement(templateRoot, schemaParent, true);
        for (const RFXMLSchemaInfo& info : infos_) {
            // Passes over a leaf whose name is already taken, by a complex element or by an
            // earlier leaf.
            if (!declared_.insert(info.name).second)
                continue;
            const std::u16string type = typeOf(info);
            if (!info.attributeNames.empty()) {
                writeAttributedType(schemaParent, info.name + u"_type", type, info);
                continue;
            }
            RFXMLNode element = append(schemaParent, rfxml::kElement);
            set(element.get(), rfxml::kName, info.name.c_str());
            set(element.get(), rfxml::kType, type.c_str());
            // Allows the xsi:nil that the template parser puts on elements whose nullable value is
            // empty.
            if (RFXMLColumnDescriptions::nullable(descriptionOf(info)))
                set(element.get(), rfxml::kNillable, rfxml::kTrue);
        }
        // A reference that nothing declared: an empty element.
        for (const std::u16string& name : referred_) {
            if (!declared_.insert(name).second)
                continue;
            RFXMLNode element = append(schemaParent, rfxml::kElement);
            set(element.get(), rfxml::kName, name.c_str());
            // A complex type without content allows neither text, children nor attributes.
            append(element.get(), rfxml::kComplexType);
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

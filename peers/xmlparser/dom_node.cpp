// The node operations of the document object model.

#include "peers/xmlparser/dom_node.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "peers/xmlparser/dom_document.h"
#include "peers/xmlparser/dom_serializer.h"
#include "peers/xmlparser/object_factory.h"
#include "platform/base/utf.h"
#include "runtime/com/com_object.h"

namespace vx::xml {

namespace {

// A null libxml2 string reads as empty, so callers can compare or convert names and contents
// without a null test. The pointer is borrowed from the tree, not copied.
const char* text(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }
// The result points into the string's own buffer, so the string must outlive the libxml2 call and
// stay unchanged during it.
const xmlChar* xml(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
// Null and empty text become the same here: a null value sets an empty one, and a null attribute
// name is later refused by isXmlName.
std::string utf8(const WCHAR* s) { return s ? utf16ToUtf8(s) : std::string(); }

// libxml2 lays out xmlAttr and xmlNode with the same leading fields (type, name, children, parent,
// next, prev), so the casts hold for those. Fields further on, such as content or properties, must
// not be read through the wrong type.
xmlAttrPtr asAttribute(xmlNodePtr node) { return reinterpret_cast<xmlAttrPtr>(node); }
xmlNodePtr asNode(xmlAttrPtr attribute) { return reinterpret_cast<xmlNodePtr>(attribute); }

// A string of libxml2's allocated text, which is freed.
HRESULT answerOwned(xmlChar* value, IShString** out)
{
    // The text is converted before it is freed, and it is freed whether or not the conversion
    // succeeded.
    const HRESULT hr = answerUtf8(text(value), out);
    xmlFree(value);
    return hr;
}

// Passing no out pointer means the caller does not want this part, which counts as success. An
// absent value answers S_OK with null, while a present but empty one goes through answerUtf8.
HRESULT answerOptional(const xmlChar* value, IShString** out)
{
    if (!out)
        return S_OK;
    *out = nullptr;
    return value ? answerUtf8(text(value), out) : S_OK;
}

// Unlike the pointer overload, a std::string cannot tell absent from empty, so an empty one is
// answered as null.
HRESULT answerOptional(const std::string& value, IShString** out)
{
    if (!out)
        return S_OK;
    *out = nullptr;
    return value.empty() ? S_OK : answerUtf8(value, out);
}

// Used to null all results up front, so that an early error return leaves no stale pointer with
// the caller.
void clear(IShString** out)
{
    if (out)
        *out = nullptr;
}

// The nodes an object may see as children: a document type's declarations
// and an entity reference's entity belong to the document type.
bool showsChildren(xmlNodePtr node)
{
    return node->type != XML_DTD_NODE && node->type != XML_ENTITY_REF_NODE;
}

// Compares just the stored name, exactly and with case; the attribute's namespace pointer is not
// consulted. An element without attributes has null properties and answers null.
xmlAttrPtr findAttribute(xmlNodePtr element, const std::string& name)
{
    for (xmlAttrPtr a = element->properties; a; a = a->next)
        if (name == text(a->name))
            return a;
    return nullptr;
}

// Walks up from node to the top of its tree. insert uses it to stop a node from being placed
// inside itself or its own descendants, which would make a cycle in the parent links.
bool isAncestorOrSelf(xmlNodePtr candidate, xmlNodePtr node)
{
    for (xmlNodePtr at = node; at; at = at->parent)
        if (at == candidate)
            return true;
    return false;
}

// Fragments are not accepted as a child anywhere, because insert unpacks them and tests their
// children instead. Attributes are not either; they are attached through SetAttributeNode. Kinds
// not listed as a parent, such as text or comments, take no children.
bool takesChild(xmlElementType parent, xmlElementType child)
{
    switch (parent) {
    case XML_ELEMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE:
        return child == XML_ELEMENT_NODE || child == XML_TEXT_NODE ||
            child == XML_CDATA_SECTION_NODE || child == XML_ENTITY_REF_NODE ||
            child == XML_PI_NODE || child == XML_COMMENT_NODE;
    case XML_DOCUMENT_NODE:
        return child == XML_ELEMENT_NODE || child == XML_PI_NODE || child == XML_COMMENT_NODE ||
            child == XML_DTD_NODE;
    case XML_ATTRIBUTE_NODE:
        return child == XML_TEXT_NODE || child == XML_ENTITY_REF_NODE;
    default:
        return false;
    }
}

// A document holds one element and one document type: the new child may
// not add a second, unless it replaces the one there.
bool keepsSingles(xmlNodePtr document, xmlNodePtr child, xmlNodePtr replacing)
{
    // Comments and processing instructions may occur any number of times, so they need no count.
    if (child->type != XML_ELEMENT_NODE && child->type != XML_DTD_NODE)
        return true;
    // The child itself is skipped so that the root can be moved within its document. With root a
    // being replaced by b, the loop meets a, which equals replacing, and b is allowed.
    for (xmlNodePtr c = document->children; c; c = c->next)
        if (c->type == child->type && c != child && c != replacing)
            return false;
    return true;
}

}  // namespace

// The zero argument makes libxml2 refuse blanks around the name, and its zero result means valid.
bool isXmlName(const std::string& name)
{
    return !name.empty() && xmlValidateName(xml(name), 0) == 0;
}

// Asks the object itself through a private interface id, so an implementation that does not know
// the id fails here instead of being cast wrongly.
bool placeOf(IXmlDOMNode* node, DomPlace& out)
{
    if (!node)
        return false;
    void* holder = nullptr;
    if (node->QueryInterface(IID_DomPlaceHolder, &holder) != S_OK || !holder)
        return false;
    // The void pointer must be exactly the DomPlaceHolder part of the object, which is what
    // DomNode::interfaceFor hands out.
    out = static_cast<DomPlaceHolder*>(holder)->place();
    // QueryInterface added a reference, and DomPlaceHolder has no Release of its own, so it is
    // given back through the node. The place was copied out before that.
    node->Release();
    return true;
}

// Callers pass a null node on purpose to say that there is no such neighbour. S_FALSE still passes
// SUCCEEDED, so the out pointer must be tested as well. Nodes other than the document get a new
// object on each call, so compare them with IsSameNode and not by pointer.
HRESULT answerNode(const std::shared_ptr<DomTree>& tree, xmlNodePtr node, IXmlDOMNode** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (!node)
        return S_FALSE;
    if (node->type == XML_DOCUMENT_NODE)
        *out = newDocumentOver(tree);
    else
        *out = newDomNode(tree, node, nullptr);
    return *out ? S_OK : E_OUTOFMEMORY;
}

// The declaration is no libxml2 node, so its object carries a null node and shares the
// XmlDeclaration. Such a place must have a declaration, because the operations dereference it once
// they find the node null.
HRESULT answerDeclaration(const std::shared_ptr<DomTree>& tree,
    std::shared_ptr<XmlDeclaration> declaration, IXmlDOMNode** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (!declaration)
        return S_FALSE;
    *out = newDomNode(tree, nullptr, std::move(declaration));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// A null node stands for the XML declaration throughout these operations, so that case is tested
// before the libxml2 type is read.
template <class Base>
int32_t NodeOps<Base>::NodeType()
{
    const DomPlace at = place();
    if (!at.node)
        return XML_DOM_XML_DECLARATION;
    switch (at.node->type) {
    case XML_ELEMENT_NODE:
        return XML_DOM_ELEMENT;
    case XML_ATTRIBUTE_NODE:
        return XML_DOM_ATTRIBUTE;
    case XML_TEXT_NODE:
        return XML_DOM_TEXT;
    case XML_CDATA_SECTION_NODE:
        return XML_DOM_CDATA_SECTION;
    case XML_ENTITY_REF_NODE:
        return XML_DOM_ENTITY_REFERENCE;
    case XML_ENTITY_NODE:
    case XML_ENTITY_DECL:
        return XML_DOM_ENTITY;
    case XML_PI_NODE:
        return XML_DOM_PROCESSING_INSTRUCTION;
    case XML_COMMENT_NODE:
        return XML_DOM_COMMENT;
    case XML_DOCUMENT_NODE:
        return XML_DOM_DOCUMENT;
    case XML_DOCUMENT_TYPE_NODE:
    case XML_DTD_NODE:
        return XML_DOM_DOCUMENT_TYPE;
    case XML_DOCUMENT_FRAG_NODE:
        return XML_DOM_DOCUMENT_FRAGMENT;
    case XML_NOTATION_NODE:
        return XML_DOM_NOTATION;
    default:
        return 0;
    }
}

// Kinds without a name of their own get the fixed names of the DOM. For the rest libxml2's name
// field serves, for example an element's tag or the target of a processing instruction.
template <class Base>
HRESULT NodeOps<Base>::GetNodeName(IShString** out)
{
    const DomPlace at = place();
    if (!at.node)
        return answerUtf8("xml", out);
    switch (at.node->type) {
    case XML_TEXT_NODE:
        return answerUtf8("#text", out);
    case XML_CDATA_SECTION_NODE:
        return answerUtf8("#cdata-section", out);
    case XML_COMMENT_NODE:
        return answerUtf8("#comment", out);
    case XML_DOCUMENT_NODE:
        return answerUtf8("#document", out);
    case XML_DOCUMENT_FRAG_NODE:
        return answerUtf8("#document-fragment", out);
    default:
        return answerUtf8(text(at.node->name), out);
    }
}

// Kinds that have no value answer S_FALSE with null, which differs from an empty text node, whose
// value is an empty string.
template <class Base>
HRESULT NodeOps<Base>::GetNodeValue(IShString** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    const DomPlace at = place();
    if (!at.node)
        return S_FALSE;
    switch (at.node->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        return answerUtf8(text(at.node->content), out);
    case XML_ATTRIBUTE_NODE:
        // An attribute keeps its value in child nodes rather than in content, so libxml2 gathers
        // it into a new string that answerOwned frees.
        return answerOwned(xmlNodeGetContent(at.node), out);
    default:
        return S_FALSE;
    }
}

template <class Base>
HRESULT NodeOps<Base>::SetNodeValue(const WCHAR* value)
{
    const DomPlace at = place();
    if (!at.node)
        return E_INVALIDARG;
    const std::string v = utf8(value);
    switch (at.node->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        // These kinds have no children: libxml2 only replaces the content.
        xmlNodeSetContent(at.node, xml(v));
        return S_OK;
    // The value lives in the attribute's children, so the tree replaces it instead of the content
    // being written directly.
    case XML_ATTRIBUTE_NODE:
        return at.tree->setAttributeValue(asAttribute(at.node), v) ? S_OK : E_OUTOFMEMORY;
    default:
        return E_INVALIDARG;
    }
}

// Where there is nothing to read, as in a declaration, a document type or a document without a
// root, the answer is an empty string and not null.
template <class Base>
HRESULT NodeOps<Base>::GetTextContent(IShString** out)
{
    const DomPlace at = place();
    if (!at.node || at.node->type == XML_DTD_NODE)
        return answerUtf8("", out);
    // For a document the root element alone is read, so comments and processing instructions
    // beside the root add nothing.
    xmlNodePtr node =
        at.node->type == XML_DOCUMENT_NODE ? xmlDocGetRootElement(at.tree->doc()) : at.node;
    if (!node)
        return answerUtf8("", out);
    return answerOwned(xmlNodeGetContent(node), out);
}

template <class Base>
HRESULT NodeOps<Base>::GetOwnerDocument(IXmlDOMDocument** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = newDocumentOver(place().tree);
    return *out ? S_OK : E_OUTOFMEMORY;
}

// A declaration has the document as parent only while it is the one the tree holds. A cloned or
// removed one has none.
template <class Base>
HRESULT NodeOps<Base>::GetParentNode(IXmlDOMNode** out)
{
    const DomPlace at = place();
    if (!at.node) {
        if (at.tree->declaration() == at.declaration)
            return answerNode(at.tree, at.tree->docNode(), out);
        return answerNode(at.tree, nullptr, out);
    }
    return answerNode(at.tree, at.node->parent, out);
}

// The declaration is kept outside libxml2's child list, and the navigation methods splice it in as
// the document's first child. With a declaration and a root, the first child is the declaration,
// its next sibling is the root, and the root's previous sibling is the declaration again. Changes
// to one of these methods must keep the others in step.
template <class Base>
HRESULT NodeOps<Base>::GetFirstChild(IXmlDOMNode** out)
{
    const DomPlace at = place();
    if (!at.node || !showsChildren(at.node))
        return answerNode(at.tree, nullptr, out);
    if (at.node->type == XML_DOCUMENT_NODE && at.tree->declaration())
        return answerDeclaration(at.tree, at.tree->declaration(), out);
    return answerNode(at.tree, at.node->children, out);
}

template <class Base>
HRESULT NodeOps<Base>::GetLastChild(IXmlDOMNode** out)
{
    const DomPlace at = place();
    if (!at.node || !showsChildren(at.node))
        return answerNode(at.tree, nullptr, out);
    // The declaration comes first, so it is also last only when the document has no libxml2
    // children.
    if (at.node->type == XML_DOCUMENT_NODE && !at.node->last && at.tree->declaration())
        return answerDeclaration(at.tree, at.tree->declaration(), out);
    return answerNode(at.tree, at.node->last, out);
}

template <class Base>
HRESULT NodeOps<Base>::GetPreviousSibling(IXmlDOMNode** out)
{
    const DomPlace at = place();
    // libxml2 chains an element's attributes through prev and next, but attributes are not
    // siblings in the DOM, so that chain is hidden here and in GetNextSibling.
    if (!at.node || at.node->type == XML_ATTRIBUTE_NODE)
        return answerNode(at.tree, nullptr, out);
    if (!at.node->prev && at.node->parent == at.tree->docNode() && at.tree->declaration())
        return answerDeclaration(at.tree, at.tree->declaration(), out);
    return answerNode(at.tree, at.node->prev, out);
}

template <class Base>
HRESULT NodeOps<Base>::GetNextSibling(IXmlDOMNode** out)
{
    const DomPlace at = place();
    if (!at.node) {
        // A declaration that is not the tree's current one stands nowhere and has no sibling.
        if (at.tree->declaration() == at.declaration)
            return answerNode(at.tree, at.tree->doc()->children, out);
        return answerNode(at.tree, nullptr, out);
    }
    if (at.node->type == XML_ATTRIBUTE_NODE)
        return answerNode(at.tree, nullptr, out);
    return answerNode(at.tree, at.node->next, out);
}

template <class Base>
HRESULT NodeOps<Base>::HasChildNodes()
{
    const DomPlace at = place();
    if (!at.node || !showsChildren(at.node))
        return S_FALSE;
    // A document with nothing but a declaration still has a child, in agreement with
    // GetFirstChild.
    if (at.node->type == XML_DOCUMENT_NODE && at.tree->declaration())
        return S_OK;
    return at.node->children ? S_OK : S_FALSE;
}

// Two objects are the same node when they stand at the same place, even if the objects differ.
// Declarations have no node, so their shared XmlDeclaration is compared; a clone has its own and
// differs.
template <class Base>
BOOL NodeOps<Base>::IsSameNode(IXmlDOMNode* other)
{
    DomPlace theirs;
    if (!placeOf(other, theirs))
        return FALSE;
    const DomPlace mine = place();
    if (!mine.node || !theirs.node)
        return !mine.node && !theirs.node && mine.declaration == theirs.declaration;
    return mine.node == theirs.node && mine.tree == theirs.tree;
}

template <class Base>
HRESULT NodeOps<Base>::AppendChild(IXmlDOMNode* child)
{
    return insert(child, nullptr, nullptr);
}

template <class Base>
HRESULT NodeOps<Base>::InsertBefore(IXmlDOMNode* child, IXmlDOMNode* reference)
{
    return insert(child, reference, nullptr);
}

// The common path of AppendChild, InsertBefore and ReplaceChild: resolve the places, check
// everything, then move. A null reference appends. The replacing node is the one ReplaceChild will
// remove afterwards, and it matters just for the limit on elements and document types.
template <class Base>
HRESULT NodeOps<Base>::insert(IXmlDOMNode* child, IXmlDOMNode* reference, xmlNodePtr replacing)
{
    const DomPlace self = place();
    DomPlace c;
    // Nodes of another tree are refused, not imported.
    if (!self.node || !placeOf(child, c) || c.tree != self.tree)
        return E_INVALIDARG;
    if (!c.node) {
        // The declaration goes first, wherever it is placed.
        if (self.node->type != XML_DOCUMENT_NODE)
            return E_INVALIDARG;
        self.tree->setDeclaration(c.declaration);
        return S_OK;
    }
    xmlNodePtr ref = nullptr;
    if (reference) {
        DomPlace r;
        if (!placeOf(reference, r) || r.tree != self.tree)
            return E_INVALIDARG;
        if (r.node) {
            // An attribute's parent is its element too, so the type test is needed to keep it from
            // serving as a position among the children.
            if (r.node->parent != self.node || r.node->type == XML_ATTRIBUTE_NODE)
                return E_INVALIDARG;
            ref = r.node;
        } else {
            if (self.tree->declaration() != r.declaration)
                return E_INVALIDARG;
            // Nothing can stand before the declaration in a document, so the node goes ahead of
            // the first libxml2 child, directly after the declaration.
            ref = self.node->children;
        }
    }
    // Placing a node before itself changes nothing. A null reference never matches, since c.node
    // is set by now.
    if (c.node == ref)
        return S_OK;
    if (isAncestorOrSelf(c.node, self.node))
        return E_INVALIDARG;
    // The children are listed first because moving one relinks its next pointer, and walking the
    // fragment while moving would lose the rest. An empty fragment moves nothing and succeeds.
    std::vector<xmlNodePtr> moving;
    if (c.node->type == XML_DOCUMENT_FRAG_NODE) {
        for (xmlNodePtr n = c.node->children; n; n = n->next)
            moving.push_back(n);
    } else {
        moving.push_back(c.node);
    }
    // All nodes are checked before the first one moves, so a refused fragment leaves both sides as
    // they were.
    for (xmlNodePtr n : moving) {
        if (!takesChild(self.node->type, n->type))
            return E_INVALIDARG;
        if (self.node->type == XML_DOCUMENT_NODE && !keepsSingles(self.node, n, replacing))
            return E_INVALIDARG;
    }
    // Each node goes directly before the same reference, which keeps their order: x and y placed
    // before r give x, y, r.
    for (xmlNodePtr n : moving)
        self.tree->placeBefore(self.node, n, ref);
    return S_OK;
}

// The old child must be a libxml2 child of this node; a declaration cannot be replaced this way.
template <class Base>
HRESULT NodeOps<Base>::ReplaceChild(IXmlDOMNode* child, IXmlDOMNode* old)
{
    const DomPlace self = place();
    DomPlace o;
    if (!self.node || !placeOf(old, o) || o.tree != self.tree)
        return E_INVALIDARG;
    if (!o.node || o.node->parent != self.node || o.node->type == XML_ATTRIBUTE_NODE)
        return E_INVALIDARG;
    if (IsSameNode(child))
        return E_INVALIDARG;
    DomPlace c;
    // Replacing a node by itself must end here. insert would answer S_OK because child and
    // reference are the same, and the node would then be taken out.
    if (placeOf(child, c) && c.node == o.node)
        return S_OK;
    // The new child goes in before the old one leaves, so a refusal keeps the old child in place
    // and its position can serve as the reference.
    const HRESULT hr = insert(child, old, o.node);
    if (FAILED(hr))
        return hr;
    self.tree->takeOut(o.node);
    return S_OK;
}

// The declaration is removed by clearing it in the tree, and just the current one qualifies.
// Attributes are refused although their parent matches; RemoveAttributeNode takes them.
template <class Base>
HRESULT NodeOps<Base>::RemoveChild(IXmlDOMNode* child)
{
    const DomPlace self = place();
    DomPlace c;
    if (!self.node || !placeOf(child, c) || c.tree != self.tree)
        return E_INVALIDARG;
    if (!c.node) {
        if (self.node->type != XML_DOCUMENT_NODE || self.tree->declaration() != c.declaration)
            return E_INVALIDARG;
        self.tree->setDeclaration(nullptr);
        return S_OK;
    }
    if (c.node->parent != self.node || c.node->type == XML_ATTRIBUTE_NODE)
        return E_INVALIDARG;
    self.tree->takeOut(c.node);
    return S_OK;
}

// The copy belongs to the same tree but has no parent, so it can be passed straight to AppendChild
// or InsertBefore. Documents and document types cannot be cloned.
template <class Base>
HRESULT NodeOps<Base>::CloneNode(BOOL deep, IXmlDOMNode** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    const DomPlace at = place();
    if (!at.node) {
        // The declaration's values are copied into a separate object, so the clone is not the
        // tree's declaration and has neither parent nor siblings.
        auto copy = std::make_shared<XmlDeclaration>(*at.declaration);
        return answerDeclaration(at.tree, std::move(copy), out);
    }
    if (at.node->type == XML_DOCUMENT_NODE || at.node->type == XML_DTD_NODE)
        return E_INVALIDARG;
    // 2 copies an element's attributes without its children.
    xmlNodePtr copy = xmlDocCopyNode(at.node, at.tree->doc(), deep ? 1 : 2);
    if (!copy)
        return E_OUTOFMEMORY;
    return answerNode(at.tree, at.tree->adopt(copy), out);
}

// The attribute methods start here. Null covers both a declaration and a node that is no element;
// they answer E_INVALIDARG for it, while AttributeCount answers 0.
template <class Base>
xmlNodePtr NodeOps<Base>::element()
{
    const DomPlace at = place();
    return at.node && at.node->type == XML_ELEMENT_NODE ? at.node : nullptr;
}

// An attribute that does not exist gives S_FALSE and null, while one with an empty value gives
// S_OK and an empty string.
template <class Base>
HRESULT NodeOps<Base>::GetAttribute(const WCHAR* name, IShString** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    xmlNodePtr e = element();
    if (!e)
        return E_INVALIDARG;
    xmlAttrPtr a = findAttribute(e, utf8(name));
    if (!a)
        return S_FALSE;
    return answerOwned(xmlNodeGetContent(asNode(a)), out);
}

template <class Base>
HRESULT NodeOps<Base>::SetAttribute(const WCHAR* name, const WCHAR* value)
{
    xmlNodePtr e = element();
    const std::string n = utf8(name);
    if (!e || !isXmlName(n))
        return E_INVALIDARG;
    const std::shared_ptr<DomTree> tree = place().tree;
    xmlAttrPtr a = findAttribute(e, n);
    if (!a) {
        // The attribute is made without an element, handed to the tree and then attached. Its
        // value is set below by the same call that serves an existing attribute.
        a = xmlNewDocProp(tree->doc(), xml(n), nullptr);
        if (!a)
            return E_OUTOFMEMORY;
        tree->adopt(asNode(a));
        tree->placeAttribute(e, a);
    }
    return tree->setAttributeValue(a, utf8(value)) ? S_OK : E_OUTOFMEMORY;
}

template <class Base>
HRESULT NodeOps<Base>::RemoveAttribute(const WCHAR* name)
{
    xmlNodePtr e = element();
    if (!e)
        return E_INVALIDARG;
    xmlAttrPtr a = findAttribute(e, utf8(name));
    if (!a)
        return S_FALSE;
    place().tree->takeOut(asNode(a));
    return S_OK;
}

template <class Base>
HRESULT NodeOps<Base>::GetAttributeNode(const WCHAR* name, IXmlDOMNode** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    xmlNodePtr e = element();
    if (!e)
        return E_INVALIDARG;
    // When no attribute is found, the null pointer stays null through the cast and answerNode
    // turns it into S_FALSE.
    return answerNode(place().tree, asNode(findAttribute(e, utf8(name))), out);
}

// An attribute already on this element is a success without change; one on another element is
// refused and must be removed there first.
template <class Base>
HRESULT NodeOps<Base>::SetAttributeNode(IXmlDOMNode* attribute)
{
    xmlNodePtr e = element();
    DomPlace a;
    if (!e || !placeOf(attribute, a) || a.tree != place().tree || !a.node ||
        a.node->type != XML_ATTRIBUTE_NODE)
        return E_INVALIDARG;
    if (a.node->parent == e)
        return S_OK;
    if (a.node->parent)
        return E_INVALIDARG;
    // An attribute of the same name is taken out first, so that the element does not end up with
    // two. Had the attribute itself already been on the element, this search could find it, which
    // is why the parent tests come earlier.
    if (xmlAttrPtr same = findAttribute(e, text(a.node->name)))
        a.tree->takeOut(asNode(same));
    a.tree->placeAttribute(e, asAttribute(a.node));
    return S_OK;
}

template <class Base>
HRESULT NodeOps<Base>::RemoveAttributeNode(IXmlDOMNode* attribute)
{
    xmlNodePtr e = element();
    DomPlace a;
    // No tree comparison is needed, since a parent equal to this element already places the
    // attribute in the same tree.
    if (!e || !placeOf(attribute, a) || !a.node || a.node->type != XML_ATTRIBUTE_NODE ||
        a.node->parent != e)
        return E_INVALIDARG;
    a.tree->takeOut(a.node);
    return S_OK;
}

template <class Base>
int32_t NodeOps<Base>::AttributeCount()
{
    xmlNodePtr e = element();
    int32_t count = 0;
    for (xmlAttrPtr a = e ? e->properties : nullptr; a; a = a->next)
        ++count;
    return count;
}

// Walks the list from its head, so indexes shift when an attribute is added or removed. With three
// attributes, index 2 takes two steps to the last one, and index 3 runs off the end and gives
// E_INVALIDARG.
template <class Base>
HRESULT NodeOps<Base>::GetAttributeAt(int32_t index, IXmlDOMNode** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    xmlNodePtr e = element();
    if (!e || index < 0)
        return E_INVALIDARG;
    xmlAttrPtr a = e->properties;
    for (int32_t i = 0; a && i < index; ++i)
        a = a->next;
    return a ? answerNode(place().tree, asNode(a), out) : E_INVALIDARG;
}

// Each out pointer may be null when that part is not wanted. A document type without a public
// identifier, for example, answers null for it with S_OK. The first failed conversion stops the
// chain.
template <class Base>
HRESULT NodeOps<Base>::GetDocumentTypeInfo(
    IShString** name, IShString** publicId, IShString** systemId, IShString** subset)
{
    clear(name);
    clear(publicId);
    clear(systemId);
    clear(subset);
    const DomPlace at = place();
    if (!at.node || at.node->type != XML_DTD_NODE)
        return E_INVALIDARG;
    xmlDtdPtr dtd = reinterpret_cast<xmlDtdPtr>(at.node);
    HRESULT hr = answerOptional(dtd->name, name);
    if (SUCCEEDED(hr))
        hr = answerOptional(dtd->ExternalID, publicId);
    if (SUCCEEDED(hr))
        hr = answerOptional(dtd->SystemID, systemId);
    if (SUCCEEDED(hr))
        hr = answerOptional(internalSubsetOf(*at.tree, dtd), subset);
    return hr;
}

// Valid for declarations alone. A part with no text, such as an encoding that was not given, is
// answered as null with S_OK.
template <class Base>
HRESULT NodeOps<Base>::GetXMLDeclInfo(
    IShString** version, IShString** encoding, IShString** standalone)
{
    clear(version);
    clear(encoding);
    clear(standalone);
    const DomPlace at = place();
    if (at.node)
        return E_INVALIDARG;
    HRESULT hr = answerOptional(at.declaration->version, version);
    if (SUCCEEDED(hr))
        hr = answerOptional(at.declaration->encoding, encoding);
    if (SUCCEEDED(hr))
        hr = answerOptional(at.declaration->standalone, standalone);
    return hr;
}

// A null subset is passed on as empty text.
template <class Base>
HRESULT NodeOps<Base>::SetInternalSubset(const WCHAR* subset)
{
    const DomPlace at = place();
    if (!at.node || at.node->type != XML_DTD_NODE)
        return E_INVALIDARG;
    at.tree->setSubsetText(at.node, utf8(subset));
    return S_OK;
}

// The member templates are defined in this source file, so these two bases are the ones other
// sources can link against. A further base needs its own line here.
template class NodeOps<IXmlDOMNode>;
template class NodeOps<IXmlDOMDocument>;

namespace {

// The object for everything except the document node: it stores a place, and NodeOps does the work
// through place().
class DomNode final : public ComObject<DomNode, NodeOps<IXmlDOMNode>> {
public:
    DomNode(
        std::shared_ptr<DomTree> tree, xmlNodePtr node, std::shared_ptr<XmlDeclaration> declaration)
        : at_{std::move(tree), node, std::move(declaration)}
    {
    }
    void* interfaceFor(REFIID riid)
    {
        // IUnknown and IXmlDOMNode share one pointer, so the object keeps a single COM identity.
        if (riid == IID_IUnknown || riid == IID_IXmlDOMNode)
            return static_cast<IXmlDOMNode*>(this);
        // The cast matters: this base lies at another address within the object, and placeOf casts
        // the void pointer straight back to it.
        if (riid == IID_DomPlaceHolder)
            return static_cast<DomPlaceHolder*>(this);
        return nullptr;
    }
    // Returns a copy, so the caller holds its own share of the tree for the length of an
    // operation.
    DomPlace place() const override { return at_; }

private:
    // The node is a raw pointer into the tree; the shared pointer beside it keeps the tree alive
    // as long as this object exists.
    DomPlace at_;
};

}  // namespace

// Null when memory runs out instead of an exception, which answerNode and answerDeclaration turn
// into E_OUTOFMEMORY.
IXmlDOMNode* newDomNode(
    std::shared_ptr<DomTree> tree, xmlNodePtr node, std::shared_ptr<XmlDeclaration> declaration)
{
    return new (std::nothrow) DomNode(std::move(tree), node, std::move(declaration));
}

}  // namespace vx::xml

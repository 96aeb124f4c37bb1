// The document tree shared by the document objects.

#include "peers/xmlparser/dom_tree.h"

#include <new>
#include <utility>
#include <vector>

namespace vx::xml {

namespace {

const char* text(const xmlChar* s) { return reinterpret_cast<const char*>(s); }
const xmlChar* xml(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

}  // namespace

// An absent and an empty prefix both leave out the colon: "a" and "b" give "a:b", a null prefix
// and "b" give "b".
std::string writtenName(const xmlChar* prefix, const xmlChar* local)
{
    std::string name;
    if (prefix && *prefix) {
        name = text(prefix);
        name.push_back(':');
    }
    if (local)
        name += text(local);
    return name;
}

std::shared_ptr<DomTree> DomTree::make()
{
    xmlDocPtr doc = xmlNewDoc(xml("1.0"));
    if (!doc)
        return nullptr;
    std::shared_ptr<DomTree> tree(new (std::nothrow) DomTree(doc));
    // Without a DomTree no destructor will free the document, so it is freed here.
    if (!tree)
        xmlFreeDoc(doc);
    return tree;
}

DomTree::~DomTree()
{
    // The loose nodes still outside every tree are freed first: freeing
    // them reads the document.
    std::vector<xmlNodePtr> roots;
    // The roots are all collected before the first is freed: xmlFreeNode frees a whole subtree,
    // which may contain other members of loose_ whose parent field could then no longer be read.
    for (xmlNodePtr node : loose_)
        if (!node->parent)
            roots.push_back(node);
    for (xmlNodePtr node : roots)
        xmlFreeNode(node);
    xmlFreeDoc(doc_);
}

xmlNodePtr DomTree::adopt(xmlNodePtr node)
{
    if (node)
        loose_.insert(node);
    return node;
}

// The node stays in loose_ when it is placed again; the destructor tells by its parent who frees
// it. Inserting a node already there changes nothing.
void DomTree::takeOut(xmlNodePtr node)
{
    if (!node)
        return;
    if (node->parent || node->prev || node->next)
        xmlUnlinkNode(node);
    loose_.insert(node);
}

// Taking the child out first matters when it moves within one parent, since ref->prev and
// parent->last are read afterwards. With children A, B, C and C placed before A, C gets no prev
// and becomes the first child, and parent->last is already B. ref must be a child of parent other
// than child itself.
void DomTree::placeBefore(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr ref)
{
    takeOut(child);
    child->parent = parent;
    child->next = ref;
    child->prev = ref ? ref->prev : parent->last;
    if (child->prev)
        child->prev->next = child;
    else
        parent->children = child;
    if (ref)
        ref->prev = child;
    else
        parent->last = child;
    // libxml2 keeps a second pointer to the document type in the document, which linking by hand
    // does not set.
    if (child->type == XML_DTD_NODE && parent->type == XML_DOCUMENT_NODE)
        reinterpret_cast<xmlDocPtr>(parent)->intSubset = reinterpret_cast<xmlDtdPtr>(child);
}

void DomTree::placeAttribute(xmlNodePtr element, xmlAttrPtr attribute)
{
    takeOut(reinterpret_cast<xmlNodePtr>(attribute));
    attribute->parent = element;
    attribute->next = nullptr;
    attribute->prev = nullptr;
    if (!element->properties) {
        element->properties = attribute;
        return;
    }
    xmlAttrPtr last = element->properties;
    while (last->next)
        last = last->next;
    last->next = attribute;
    attribute->prev = last;
}

// The new text node is made before the old children leave, so a failure keeps the old value. The
// replaced nodes go to loose_ and stay valid for objects that hold them.
bool DomTree::setAttributeValue(xmlAttrPtr attribute, const std::string& value)
{
    xmlNodePtr node = xmlNewDocText(doc_, xml(value.c_str()));
    if (!node)
        return false;
    while (attribute->children)
        takeOut(attribute->children);
    adopt(node);
    placeBefore(reinterpret_cast<xmlNodePtr>(attribute), node, nullptr);
    return true;
}

const std::string* DomTree::subsetText(xmlNodePtr dtd) const
{
    const auto at = subsets_.find(dtd);
    return at == subsets_.end() ? nullptr : &at->second;
}

void DomTree::flattenNamespaces()
{
    // First every name, while the declarations they point to still exist;
    // then the declarations become attributes, in front of the others.
    std::vector<xmlNodePtr> declaring;
    // An explicit stack takes the place of recursion, so deep nesting does not use up the call
    // stack.
    std::vector<xmlNodePtr> pending{xmlDocGetRootElement(doc_)};
    while (!pending.empty()) {
        xmlNodePtr node = pending.back();
        pending.pop_back();
        if (!node)
            continue;
        if (node->type == XML_ELEMENT_NODE) {
            if (node->ns) {
                xmlNodeSetName(node, xml(writtenName(node->ns->prefix, node->name).c_str()));
                // The declaration it points to may be freed in the second pass, which would leave
                // the pointer dangling.
                node->ns = nullptr;
            }
            for (xmlAttrPtr a = node->properties; a; a = a->next)
                if (a->ns) {
                    xmlNodeSetName(reinterpret_cast<xmlNodePtr>(a),
                        xml(writtenName(a->ns->prefix, a->name).c_str()));
                    a->ns = nullptr;
                }
            if (node->nsDef)
                declaring.push_back(node);
            for (xmlNodePtr child = node->children; child; child = child->next)
                pending.push_back(child);
        }
    }
    for (xmlNodePtr node : declaring) {
        xmlAttrPtr first = node->properties;
        xmlAttrPtr previous = nullptr;
        for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next) {
            const std::string name =
                ns->prefix ? writtenName(xml("xmlns"), ns->prefix) : std::string("xmlns");
            // The value is given as a text node: libxml2 would read
            // references in a value handed to it.
            xmlAttrPtr a = xmlNewDocProp(doc_, xml(name.c_str()), nullptr);
            xmlNodePtr value = a ? xmlNewDocText(doc_, ns->href) : nullptr;
            if (!value) {
                if (a)
                    xmlFreeProp(a);
                continue;
            }
            a->children = a->last = value;
            value->parent = reinterpret_cast<xmlNodePtr>(a);
            a->parent = node;
            a->prev = previous;
            if (previous)
                previous->next = a;
            else
                node->properties = a;
            previous = a;
        }
        // The old list is hung behind the new chain: declarations xmlns and xmlns:a on an element
        // with id give xmlns, xmlns:a, id. If no attribute was made, previous is null and the list
        // stays as it was.
        if (previous) {
            previous->next = first;
            if (first)
                first->prev = previous;
        }
        xmlFreeNsList(node->nsDef);
        node->nsDef = nullptr;
    }
}

}  // namespace vx::xml

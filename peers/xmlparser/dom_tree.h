#pragma once
// One libxml2 document and what the document objects keep beside it: the
// XML declaration (libxml2 has no node for it), the internal subsets given
// as text, and every node made or taken out of the tree, which is freed
// with the document unless it was placed in a tree that frees it.  Node
// objects share the tree that holds their node, so a node outlives neither
// its document nor a parse that replaces the document's content.
//
// libxml2's own child operations merge adjacent text nodes and free
// replaced nodes; nodes that objects may hold are therefore placed and
// taken out only through the operations here, which never free.

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <libxml/tree.h>

namespace vx::xml {

// The texts of an XML declaration; an empty text is absent.
struct XmlDeclaration {
    std::string version;
    std::string encoding;
    std::string standalone;
};

class DomTree {
public:
    // A tree of an empty document; null when memory runs out.
    static std::shared_ptr<DomTree> make();
    // Takes the parsed document.
    explicit DomTree(xmlDocPtr doc) : doc_(doc) { }
    ~DomTree();
    DomTree(const DomTree&) = delete;
    DomTree& operator=(const DomTree&) = delete;

    xmlDocPtr doc() const { return doc_; }
    xmlNodePtr docNode() const { return reinterpret_cast<xmlNodePtr>(doc_); }

    // The declaration placed in the document, or null.
    const std::shared_ptr<XmlDeclaration>& declaration() const { return declaration_; }
    void setDeclaration(std::shared_ptr<XmlDeclaration> d) { declaration_ = std::move(d); }

    // A node made for this document, not placed yet.
    xmlNodePtr adopt(xmlNodePtr node);
    // Takes the node out of where it is (nothing when it is not placed).
    void takeOut(xmlNodePtr node);
    // Places child (taken out first) under parent before ref (null: last).
    // The caller has checked that the placement is allowed.
    void placeBefore(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr ref);
    // Places the attribute last on the element (taken out first).
    void placeAttribute(xmlNodePtr element, xmlAttrPtr attribute);
    // Replaces the children of an attribute by one text node of the value.
    bool setAttributeValue(xmlAttrPtr attribute, const std::string& value);

    // The internal subset of a document type given as text, when one was.
    const std::string* subsetText(xmlNodePtr dtd) const;
    void setSubsetText(xmlNodePtr dtd, std::string text) { subsets_[dtd] = std::move(text); }

    // Renames parsed namespaced nodes to their written names and turns
    // namespace declarations into attributes, so that parsed and built
    // documents read alike.
    void flattenNamespaces();

private:
    xmlDocPtr doc_;
    std::shared_ptr<XmlDeclaration> declaration_;
    std::unordered_set<xmlNodePtr> loose_;
    std::unordered_map<xmlNodePtr, std::string> subsets_;
};

// The name "prefix:local", or the local name.
std::string writtenName(const xmlChar* prefix, const xmlChar* local);

}  // namespace vx::xml

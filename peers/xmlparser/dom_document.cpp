// The document object: making nodes, parsing into the document and
// writing it out.  Parsing loads no DTD and no external entity, substitutes
// no entity and uses no network.

#include "peers/xmlparser/dom_document.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include "peers/xmlparser/dom_node.h"
#include "peers/xmlparser/dom_serializer.h"
#include "peers/xmlparser/file_output.h"
#include "peers/xmlparser/object_factory.h"
#include "platform/base/utf.h"
#include "runtime/com/com_object.h"

namespace vx::xml {

namespace {

// The values libxml2 keeps in a document's standalone member. Besides these it uses -2 for a
// declaration that does not mention standalone.
constexpr int kStandaloneYes = 1;
constexpr int kStandaloneNo = 0;
constexpr int kNoDeclaration = -1;
// NODICT gives nodes their own strings instead of ones from the parser's dictionary, so they do
// not depend on the parser once it is freed. NOERROR and NOWARNING silence the plain message
// handlers; onError still hears of errors through serror.
constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NODICT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

const char* text(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }
// The pointer is good as long as the string is. A temporary lasts to the end of the full
// expression, which suffices for the libxml2 calls below, as they copy their text.
const xmlChar* xml(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
std::string utf8(const WCHAR* s) { return s ? utf16ToUtf8(s) : std::string(); }

// The value of the encoding in the declaration that begins a well-formed
// UTF-8 text (libxml2 has checked its form; a text parsed as UTF-8 loses
// the name).
std::string declaredEncoding(const std::string& utf8Text)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // A byte order mark takes three bytes, so the declaration is looked for at 3 instead of 0.
    size_t at = utf8Text.compare(0, kBom.size(), kBom) == 0 ? kBom.size() : 0;
    if (utf8Text.compare(at, 5, "<?xml") != 0)
        return std::string();
    const size_t end = utf8Text.find("?>", at);
    // A match behind the end of the declaration belongs to the document's content and does not
    // count.
    const size_t name = utf8Text.find("encoding", at);
    if (end == std::string::npos || name == std::string::npos || name > end)
        return std::string();
    // Either kind of quote may open the value, and the same kind must close it. For
    // encoding='GB2312' with its quotes at 29 and 36, the result is the 6 characters from 30.
    const size_t quote = utf8Text.find_first_of("\"'", name);
    if (quote == std::string::npos || quote > end)
        return std::string();
    const size_t close = utf8Text.find(utf8Text[quote], quote + 1);
    if (close == std::string::npos || close > end)
        return std::string();
    return utf8Text.substr(quote + 1, close - quote - 1);
}

// With no input to read, the parser goes on without the external entity.
xmlParserInputPtr noExternalEntity(void*, const xmlChar*, const xmlChar*) { return nullptr; }

// The document as a COM object over a shared tree. Initialize, LoadText and LoadFile do not edit
// that tree but put another in its place, together with a fresh list of errors. tree_ is never
// null: the factories below refuse a null tree, and a replacement is stored only once it exists.
// The methods use it unchecked for that reason.
class DomDocument final : public ComObject<DomDocument, NodeOps<IXmlDOMDocument>> {
public:
    explicit DomDocument(std::shared_ptr<DomTree> tree) : tree_(std::move(tree)) { }

    void* interfaceFor(REFIID riid)
    {
        if (riid == IID_IUnknown || riid == IID_IXmlDOMNode || riid == IID_IXmlDOMDocument)
            return static_cast<IXmlDOMDocument*>(this);
        // Gives the way to place(), by which a node is found behind its interface.
        if (riid == IID_DomPlaceHolder)
            return static_cast<DomPlaceHolder*>(this);
        return nullptr;
    }
    // A place has either a libxml2 node or an XML declaration. The document is a node, so the
    // declaration stays null.
    DomPlace place() const override { return DomPlace{tree_, tree_->docNode(), nullptr}; }

    HRESULT Initialize(const WCHAR*, const WCHAR* rootName, const WCHAR* typeName,
        const WCHAR* publicId, const WCHAR* systemId, IXmlDOMNode** root) override
    {
        if (!root)
            return E_INVALIDARG;
        *root = nullptr;
        const std::string name = utf8(rootName);
        const std::string type = utf8(typeName);
        if (!isXmlName(name) || (!type.empty() && !isXmlName(type)))
            return E_INVALIDARG;
        // The new document is built aside and moved to tree_ once its root is in place. When a
        // step before that fails, the old document and its errors are still there.
        std::shared_ptr<DomTree> tree = DomTree::make();
        if (!tree)
            return E_OUTOFMEMORY;
        // The document type is created first, so that it comes before the root element. Empty
        // identifiers are passed as null, which leaves them out instead of writing empty ones.
        if (!type.empty()) {
            const std::string p = utf8(publicId);
            const std::string s = utf8(systemId);
            if (!xmlCreateIntSubset(tree->doc(), xml(type), p.empty() ? nullptr : xml(p),
                    s.empty() ? nullptr : xml(s)))
                return E_OUTOFMEMORY;
        }
        xmlNodePtr element = xmlNewDocNode(tree->doc(), nullptr, xml(name), nullptr);
        if (!element)
            return E_OUTOFMEMORY;
        tree->adopt(element);
        tree->placeBefore(tree->docNode(), element, nullptr);
        tree_ = std::move(tree);
        errors_.clear();
        return answerNode(tree_, element, root);
    }
    HRESULT GetDocumentElement(IXmlDOMNode** out) override
    {
        return answerNode(tree_, xmlDocGetRootElement(tree_->doc()), out);
    }
    HRESULT GetDocumentType(IXmlDOMNode** out) override
    {
        // libxml2 starts its DTD structure with the same members as a node, which is what allows
        // the cast. The subset is null in a document without a document type.
        return answerNode(tree_, reinterpret_cast<xmlNodePtr>(tree_->doc()->intSubset), out);
    }

    HRESULT CreateElement(const WCHAR* name, IXmlDOMNode** out) override
    {
        const std::string n = utf8(name);
        if (!isXmlName(n))
            return refuse(out);
        return answerNew(xmlNewDocNode(tree_->doc(), nullptr, xml(n), nullptr), out);
    }
    HRESULT CreateAttribute(const WCHAR* name, IXmlDOMNode** out) override
    {
        const std::string n = utf8(name);
        if (!isXmlName(n))
            return refuse(out);
        // An attribute, too, begins like a node. This one has no element yet and is handed to the
        // tree as a loose node by answerNew.
        return answerNew(
            reinterpret_cast<xmlNodePtr>(xmlNewDocProp(tree_->doc(), xml(n), nullptr)), out);
    }
    HRESULT CreateTextNode(const WCHAR* value, IXmlDOMNode** out) override
    {
        return answerNew(xmlNewDocText(tree_->doc(), xml(utf8(value))), out);
    }
    HRESULT CreateCDATASection(const WCHAR* value, IXmlDOMNode** out) override
    {
        const std::string v = utf8(value);
        // xmlNewCDataBlock takes its length as an int, so a longer text is refused before the cast
        // could cut it.
        if (v.size() > static_cast<size_t>(INT32_MAX))
            return refuse(out);
        return answerNew(xmlNewCDataBlock(tree_->doc(), xml(v), static_cast<int>(v.size())), out);
    }
    HRESULT CreateComment(const WCHAR* value, IXmlDOMNode** out) override
    {
        return answerNew(xmlNewDocComment(tree_->doc(), xml(utf8(value))), out);
    }
    HRESULT CreateProcessingInstruction(
        const WCHAR* target, const WCHAR* data, IXmlDOMNode** out) override
    {
        const std::string t = utf8(target);
        if (!isXmlName(t))
            return refuse(out);
        return answerNew(xmlNewDocPI(tree_->doc(), xml(t), xml(utf8(data))), out);
    }
    HRESULT CreateEntityReference(const WCHAR* name, IXmlDOMNode** out) override
    {
        const std::string n = utf8(name);
        if (!isXmlName(n))
            return refuse(out);
        return answerNew(xmlNewReference(tree_->doc(), xml(n)), out);
    }
    HRESULT CreateDocumentFragment(IXmlDOMNode** out) override
    {
        return answerNew(xmlNewDocFragment(tree_->doc()), out);
    }
    HRESULT CreateXMLDecl(const WCHAR* version, const WCHAR* encoding, const WCHAR* standalone,
        IXmlDOMNode** out) override
    {
        // libxml2 has no node for the XML declaration, so it is an object of its own beside the
        // nodes. A missing version becomes "1.0"; encoding and standalone may stay empty.
        auto declaration = std::make_shared<XmlDeclaration>();
        declaration->version = utf8(version);
        declaration->encoding = utf8(encoding);
        declaration->standalone = utf8(standalone);
        if (declaration->version.empty())
            declaration->version = "1.0";
        return answerDeclaration(tree_, std::move(declaration), out);
    }
    HRESULT ImportNode(IXmlDOMNode* node, BOOL deep, IXmlDOMNode** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        DomPlace from;
        if (!placeOf(node, from))
            return E_INVALIDARG;
        // A place without a node is a declaration. It is copied, so that changes to the import do
        // not reach the one it came from.
        if (!from.node)
            return answerDeclaration(
                tree_, std::make_shared<XmlDeclaration>(*from.declaration), out);
        // A whole document or a document type cannot become a node of another document.
        if (from.node->type == XML_DOCUMENT_NODE || from.node->type == XML_DTD_NODE)
            return E_INVALIDARG;
        // For xmlDocCopyNode 1 copies the whole subtree, and 2 copies the node with its attributes
        // and namespaces but no children. A shallow import of an element thus keeps its
        // attributes.
        return answerNew(xmlDocCopyNode(from.node, tree_->doc(), deep ? 1 : 2), out);
    }

    HRESULT LoadText(const WCHAR* value) override
    {
        std::string bytes;
        // A null text and one that cannot be converted end alike: the document becomes empty, and
        // the single error stands at 0:0 because there is no position to name.
        if (!value || !utf16ToUtf8(value, bytes, true)) {
            replaceContent(nullptr);
            errors_.assign(1, "0:0: The text is not UTF-16 text.");
            return E_FAIL;
        }
        // The bytes are UTF-8 made here from UTF-16, and the last argument tells the parser so,
        // whatever encoding the declaration names.
        return parse(bytes, "XML text", true);
    }
    HRESULT LoadFile(const WCHAR* fileName) override
    {
        const std::optional<std::string> name =
            fileName ? utf16ToUtf8Exact(fileName) : std::nullopt;
        std::string bytes;
        if (!name || !readFile(*name, bytes)) {
            replaceContent(nullptr);
            errors_.assign(1, "0:0: The file cannot be read.");
            return E_FAIL;
        }
        // The bytes are the file's own, so here the parser finds the encoding itself from the byte
        // order mark or the declaration.
        return parse(bytes, *name, false);
    }
    int32_t ErrorCount() override { return static_cast<int32_t>(errors_.size()); }
    HRESULT GetError(int32_t index, IShString** out) override
    {
        // Indexes count from 0, so with one error kept index 1 is refused and the caller's pointer
        // is set to null.
        if (index < 0 || index >= ErrorCount()) {
            if (out)
                *out = nullptr;
            return E_INVALIDARG;
        }
        return answerUtf8(errors_[static_cast<size_t>(index)], out);
    }

    HRESULT SetOption(int32_t switches) override
    {
        // Nothing is changed in the tree; the switches take effect at the next save.
        switches_ = switches;
        return S_OK;
    }
    HRESULT SaveToText(const WCHAR* encoding, IShString** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        std::string markup;
        // The encoding goes to the serializer alone. Unlike SaveToFile, no bytes are made in that
        // encoding, as the answer is a string.
        if (!serializeDocument(*tree_, switches_, utf8(encoding), markup))
            return E_FAIL;
        return answerUtf8(markup, out);
    }
    HRESULT SaveToFile(const WCHAR* fileName, const WCHAR* encoding, BOOL indent) override
    {
        const std::optional<std::string> name =
            fileName ? utf16ToUtf8Exact(fileName) : std::nullopt;
        std::string named = utf8(encoding);
        // A file needs some encoding for its bytes, so an empty name means UTF-8. An unknown one
        // is refused before anything is written.
        if (named.empty())
            named = "UTF-8";
        if (!name || name->empty() || !isKnownEncoding(named))
            return E_INVALIDARG;
        std::string markup;
        std::string bytes;
        // The indent is added for this save alone; switches_ keeps what SetOption gave it.
        const int32_t switches = switches_ | (indent ? XML_DOM_SAVE_INDENT : 0);
        if (!serializeDocument(*tree_, switches, named, markup) ||
            !encodeText(markup, named, bytes))
            return E_FAIL;
        // The file is touched last, when the markup and its bytes are complete. A document that
        // cannot be serialized or encoded leaves the old file as it was.
        return replaceFile(*name, bytes) ? S_OK : E_FAIL;
    }

private:
    static HRESULT refuse(IXmlDOMNode** out)
    {
        if (out)
            *out = nullptr;
        return E_INVALIDARG;
    }
    HRESULT answerNew(xmlNodePtr node, IXmlDOMNode** out)
    {
        // The node has been created already when a missing out is noticed. It is given to the
        // tree, which then answers for it, instead of being lost.
        if (!out) {
            if (node)
                tree_->adopt(node);
            return E_INVALIDARG;
        }
        *out = nullptr;
        if (!node)
            return E_OUTOFMEMORY;
        return answerNode(tree_, tree_->adopt(node), out);
    }

    // The parsed document, or an empty one.
    void replaceContent(xmlDocPtr doc)
    {
        std::shared_ptr<DomTree> tree;
        if (doc) {
            // The tree takes over the parsed document. If there is no memory for the tree, the
            // document has no owner and is freed here, and an empty tree is tried instead.
            tree.reset(new (std::nothrow) DomTree(doc));
            if (!tree)
                xmlFreeDoc(doc);
        }
        if (!tree)
            tree = DomTree::make();
        // When even an empty tree cannot be made the old one stays, so that tree_ does not become
        // null.
        if (tree)
            tree_ = std::move(tree);
    }

    static void onError(void* context, xmlErrorPtr error)
    {
        // Warnings lie below XML_ERR_ERROR and are dropped; recoverable and fatal errors are kept.
        if (!context || !error || error->level < XML_ERR_ERROR)
            return;
        // The context is the parser, and its _private member leads back to the document that parse
        // stored there.
        auto* self = static_cast<DomDocument*>(static_cast<xmlParserCtxtPtr>(context)->_private);
        if (!self)
            return;
        std::string message = error->message ? error->message : "The document is not well-formed.";
        // libxml2 ends its messages with a line break, which has no place in an entry of the list.
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
            message.pop_back();
        self->errors_.push_back(
            std::to_string(error->line) + ':' + std::to_string(error->int2) + ": " + message);
    }

    HRESULT parse(const std::string& bytes, const std::string& source, bool utf8Text)
    {
        errors_.clear();
        // The parser takes its size as an int, so larger input is turned away before the cast.
        if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
            replaceContent(nullptr);
            errors_.assign(1, "0:0: The document is too large.");
            return E_FAIL;
        }
        xmlInitParser();
        xmlParserCtxtPtr parser =
            xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
        if (!parser)
            return E_OUTOFMEMORY;
        parser->_private = this;
        // The handlers are set on this parser's own table, so other parsers of the process keep
        // theirs.
        parser->sax->serror = onError;
        parser->sax->resolveEntity = noExternalEntity;
        parser->sax->warning = nullptr;
        int options = kParseOptions;
        // The declaration may name the encoding the text once had, though the bytes are UTF-8 now.
        // Decoding by that name would garble them, so it is ignored and UTF-8 is fixed before the
        // parse begins.
        if (utf8Text) {
            options |= XML_PARSE_IGNORE_ENC;
            xmlSwitchEncoding(parser, XML_CHAR_ENCODING_UTF8);
        }
        xmlCtxtUseOptions(parser, options);
        // The name shows where the document came from. It must be a copy made by libxml2, because
        // the parser's input frees it with libxml2's own function.
        if (parser->input && !parser->input->filename)
            parser->input->filename = reinterpret_cast<char*>(xmlStrdup(xml(source)));
        xmlParseDocument(parser);
        const bool wellFormed = parser->wellFormed != 0;
        xmlDocPtr doc = parser->myDoc;
        // Freeing the parser does not free the document, so from here on it is owned by this
        // function until it is freed or passed to replaceContent.
        parser->myDoc = nullptr;
        xmlFreeParserCtxt(parser);
        // A failed parse can leave a partial document. It is not shown to the caller: it is freed
        // and an empty document takes its place, with at least one error in the list to explain
        // it.
        if (!wellFormed) {
            if (doc)
                xmlFreeDoc(doc);
            if (errors_.empty())
                errors_.push_back("0:0: The document is not well-formed.");
            replaceContent(nullptr);
            return E_FAIL;
        }
        std::shared_ptr<XmlDeclaration> declaration;
        // A declaration object is made only if the text had a declaration. One that says nothing
        // of standalone has -2 here, which passes this test and matches neither case below, so the
        // field stays empty.
        if (doc && doc->standalone != kNoDeclaration) {
            declaration = std::make_shared<XmlDeclaration>();
            declaration->version = text(doc->version);
            // Since the parser was told to ignore the encoding of a UTF-8 text, the name is read
            // from the text itself; for a file the parser knows it.
            declaration->encoding = utf8Text ? declaredEncoding(bytes) : text(doc->encoding);
            if (doc->standalone == kStandaloneYes)
                declaration->standalone = "yes";
            else if (doc->standalone == kStandaloneNo)
                declaration->standalone = "no";
        }
        // The new tree has to be in place first, as the next two calls work on tree_.
        replaceContent(doc);
        tree_->flattenNamespaces();
        tree_->setDeclaration(std::move(declaration));
        return S_OK;
    }

    std::shared_ptr<DomTree> tree_;
    std::vector<std::string> errors_;
    int32_t switches_ = 0;
};

}  // namespace

// Starts with an empty tree, so the other methods work before anything is loaded. Null when memory
// runs out.
IXmlDOMDocument* newDomDocument()
{
    std::shared_ptr<DomTree> tree = DomTree::make();
    return tree ? new (std::nothrow) DomDocument(std::move(tree)) : nullptr;
}

// Makes a document object over a tree that exists already and shares it, so changes through one
// are seen by its other holders. A null tree gives null.
IXmlDOMDocument* newDocumentOver(std::shared_ptr<DomTree> tree)
{
    return tree ? new (std::nothrow) DomDocument(std::move(tree)) : nullptr;
}

}  // namespace vx::xml

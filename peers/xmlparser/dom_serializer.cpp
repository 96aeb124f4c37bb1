// The serializer: libxml2 writes the nodes, one save per node of the
// document; the declaration and the document type, which carries its
// internal subset as given, are written here.

#include "peers/xmlparser/dom_serializer.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>

#include <libxml/encoding.h>
#include <libxml/xmlsave.h>

#include "peers/xmlparser/xml_dom.h"

namespace vx::xml {

namespace {

const char* text(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

struct BufferFree {
    void operator()(xmlBufferPtr b) const { xmlBufferFree(b); }
};
using Buffer = std::unique_ptr<xmlBuffer, BufferFree>;

// xmlCharEncCloseFunc frees the iconv handlers that xmlFindCharEncodingHandler makes for a caller
// and leaves libxml2's built-in ones alone, so the result of either kind of lookup can be held
// here.
struct HandlerClose {
    void operator()(xmlCharEncodingHandlerPtr h) const { xmlCharEncCloseFunc(h); }
};
using Handler = std::unique_ptr<xmlCharEncodingHandler, HandlerClose>;

// A quoted literal: double quotes, or single ones when it holds a double.
std::string literal(const xmlChar* value)
{
    const std::string v = text(value);
    const char quote = v.find('"') == std::string::npos ? '"' : '\'';
    return quote + v + quote;
}

// A non-empty encoding argument wins over the declaration's own: with d.encoding "UTF-8" and the
// argument "UTF-16LE" the line names UTF-16LE. With both empty the encoding part is left out,
// while an empty version becomes 1.0 because XML requires one.
void writeDeclaration(const XmlDeclaration& d, const std::string& encoding, std::string& out)
{
    out += "<?xml version=\"";
    out += d.version.empty() ? "1.0" : d.version;
    out += '"';
    const std::string& named = encoding.empty() ? d.encoding : encoding;
    if (!named.empty())
        out += " encoding=\"" + named + '"';
    if (!d.standalone.empty())
        out += " standalone=\"" + d.standalone + '"';
    out += "?>\n";
}

bool saveNode(xmlNodePtr node, int options, std::string& out)
{
    Buffer buffer(xmlBufferCreate());
    if (!buffer)
        return false;
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer.get(), "UTF-8", options);
    if (!save)
        return false;
    const long written = xmlSaveTree(save, node);
    // Closing the context flushes its output into the buffer, so it has to come before the content
    // and length are read below. It also frees the context when the save failed.
    xmlSaveClose(save);
    if (written < 0)
        return false;
    out.append(text(xmlBufferContent(buffer.get())), xmlBufferLength(buffer.get()));
    return true;
}

bool writeDocumentType(const DomTree& tree, xmlDtdPtr dtd, std::string& out)
{
    out += "<!DOCTYPE ";
    out += text(dtd->name);
    if (dtd->ExternalID) {
        out += " PUBLIC " + literal(dtd->ExternalID);
        // XML wants a system literal after a public one, so a missing system identifier is written
        // as an empty literal.
        out += ' ' + literal(dtd->SystemID ? dtd->SystemID : reinterpret_cast<const xmlChar*>(""));
    } else if (dtd->SystemID) {
        out += " SYSTEM " + literal(dtd->SystemID);
    }
    const std::string subset = internalSubsetOf(tree, dtd);
    if (!subset.empty())
        out += " [" + subset + ']';
    out += '>';
    return true;
}

// The name is taken by value because it is upper-cased for the comparison: "utf-16le" matches and
// gives the bytes FF FE. Plain "UTF-16" answers false, since a mark added here would double the
// one libxml2 writes.
bool isUnicodeWithMark(std::string name, std::string& mark)
{
    std::transform(name.begin(), name.end(), name.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (name == "UTF-16LE")
        mark = "\xFF\xFE";
    else if (name == "UTF-16BE")
        mark = "\xFE\xFF";
    else
        return false;
    return true;
}

}  // namespace

bool serializeDocument(
    const DomTree& tree, int32_t switches, const std::string& declaredEncoding, std::string& out)
{
    // Keeps libxml2 from writing a declaration of its own beside the one writeDeclaration handles.
    int options = XML_SAVE_NO_DECL;
    if (switches & XML_DOM_SAVE_INDENT)
        options |= XML_SAVE_FORMAT;
    if (switches & XML_DOM_SAVE_XHTML)
        options |= XML_SAVE_XHTML;
    if (tree.declaration() && !(switches & XML_DOM_SAVE_NO_DECLARATION))
        writeDeclaration(*tree.declaration(), declaredEncoding, out);
    // The document type goes through writeDocumentType and not saveNode, so that a subset given as
    // text is used. A failing node ends the walk with the earlier output still in out.
    for (xmlNodePtr node = tree.doc()->children; node; node = node->next) {
        const bool ok = node->type == XML_DTD_NODE
            ? writeDocumentType(tree, reinterpret_cast<xmlDtdPtr>(node), out)
            : saveNode(node, options, out);
        if (!ok)
            return false;
        out += '\n';
    }
    return true;
}

std::string internalSubsetOf(const DomTree& tree, xmlDtdPtr dtd)
{
    // A given text wins even when it is empty, in which case writeDocumentType writes no brackets.
    if (const std::string* given = tree.subsetText(reinterpret_cast<xmlNodePtr>(dtd)))
        return *given;
    std::string subset;
    for (xmlNodePtr d = dtd->children; d; d = d->next) {
        subset += '\n';
        if (!saveNode(d, 0, subset))
            return std::string();
    }
    if (!subset.empty())
        subset += '\n';
    return subset;
}

bool isKnownEncoding(const std::string& encoding)
{
    if (encoding.empty())
        return false;
    Handler handler(xmlFindCharEncodingHandler(encoding.c_str()));
    return handler != nullptr;
}

bool encodeText(const std::string& utf8, const std::string& encoding, std::string& out)
{
    Handler handler(xmlFindCharEncodingHandler(encoding.c_str()));
    if (!handler)
        return false;
    std::string mark;
    // libxml2 marks "UTF-16" itself, the named orders not.
    if (isUnicodeWithMark(encoding, mark))
        out += mark;
    Buffer in(xmlBufferCreate());
    Buffer converted(xmlBufferCreate());
    if (!in || !converted)
        return false;
    // Checked after the mark is appended, so an empty text in UTF-16LE still gives the two mark
    // bytes.
    if (utf8.empty())
        return true;
    // xmlBufferAdd takes its length as an int, so a larger text is refused before the cast could
    // change its size.
    if (utf8.size() > static_cast<size_t>(INT32_MAX))
        return false;
    if (xmlBufferAdd(in.get(), reinterpret_cast<const xmlChar*>(utf8.data()),
            static_cast<int>(utf8.size())) != 0)
        return false;
    if (xmlCharEncOutFunc(handler.get(), converted.get(), in.get()) < 0)
        return false;
    out.append(text(xmlBufferContent(converted.get())), xmlBufferLength(converted.get()));
    return true;
}

}  // namespace vx::xml

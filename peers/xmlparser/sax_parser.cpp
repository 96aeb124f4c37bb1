// The SAX parser: libxml2's push parser feeds the current content handler.
// Documents are read without the network, without loading a DTD and without
// external entities: an entity reference gives the text of an entity that
// the document declares itself, and nothing else.

#include "peers/xmlparser/sax_parser.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include "peers/xmlparser/content_handler.h"
#include "platform/base/utf.h"
#include "runtime/com/com_object.h"

namespace vx::xml {

namespace {

// Turns a UTF-16 text or a file into bytes, pushes them through libxml2 in buffers of kChunk
// bytes, and passes each element and run of text to the current handler as UTF-16. Both entry
// points reset the error state, then share one template parse that differs only in its read
// callback and in how the encoding is settled. A handler has to be created before a parse. It is
// told of the start, receives the events, and is asked to finish only if the document proved
// well-formed. Errors from callbacks and from the parse itself meet in one record, where the first
// one wins.
constexpr size_t kChunk = 64 * 1024;

// A null text gives an empty string, so absent prefixes or names need no check by the caller.
std::u16string wide(const xmlChar* text)
{
    return text ? utf8ToUtf16(reinterpret_cast<const char*>(text)) : std::u16string();
}

// For text that libxml2 gives as a range without a closing NUL, such as attribute values and
// character runs.
std::u16string wide(const xmlChar* text, size_t length)
{
    return utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(text), length));
}

// "prefix:name", or the name alone.
std::u16string qualified(const xmlChar* prefix, const xmlChar* local)
{
    std::u16string name;
    if (prefix && *prefix) {
        name = wide(prefix);
        name.push_back(u':');
    }
    name += wide(local);
    return name;
}

// Holds one reference to the current handler and one to the trace until they are replaced or the
// parser is destroyed.
class SaxParser final : public ComObject<SaxParser, IXmlSAXParser> {
public:
    SaxParser() { xmlInitParser(); }
    ~SaxParser()
    {
        if (handler_)
            handler_->Release();
        if (trace_)
            trace_->Release();
    }
    void* interfaceFor(REFIID riid)
    {
        if (riid == IID_IUnknown || riid == IID_IXmlSAXParser)
            return static_cast<IXmlSAXParser*>(this);
        return nullptr;
    }

    HRESULT CreateContentHandler(int32_t kind, IXmlContentHandler** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        ContentHandler* handler = newContentHandler(kind);
        // Null alone does not tell an unknown kind from exhausted memory, so the range decides:
        // kind 2 gives E_OUTOFMEMORY, kind 7 gives E_INVALIDARG. Either way the previous handler
        // stays current.
        if (!handler)
            return kind >= XML_HANDLER_TEMPLATE_SOURCE && kind <= XML_HANDLER_TEMPLATE_IMPORT
                ? E_OUTOFMEMORY
                : E_INVALIDARG;
        // A handler receives the trace only here, so SetTrace has to come before
        // CreateContentHandler to take effect on it.
        if (trace_)
            handler->SetTrace(trace_);
        if (handler_)
            handler_->Release();
        // The reference from creation goes to the caller; this second one is the parser's own, so
        // either may let go first.
        handler->AddRef();
        handler_ = handler;
        *out = handler;
        return S_OK;
    }
    HRESULT SetTrace(IXmlTrace* trace) override
    {
        comHold(trace_, trace);
        return S_OK;
    }
    HRESULT ParseText(const WCHAR* text) override
    {
        clearError(u"XML text");
        std::string bytes;
        if (!text || !utf16ToUtf8(text, bytes, true))
            return fail(XML_ERROR_PARSE, u"The text is not UTF-16 text.");
        // The read position lives outside the lambda because parse calls it repeatedly. Once all
        // bytes are given, n is 0, which parse takes as the end.
        size_t at = 0;
        return parse(nullptr, true, [&](char* buffer, size_t size) {
            const size_t n = std::min(size, bytes.size() - at);
            std::memcpy(buffer, bytes.data() + at, n);
            at += n;
            return n;
        });
    }
    HRESULT ParseFile(const WCHAR* fileName) override
    {
        clearError(fileName ? fileName : u"");
        const std::optional<std::string> name =
            fileName ? utf16ToUtf8Exact(fileName) : std::nullopt;
        std::FILE* file = name ? std::fopen(name->c_str(), "rb") : nullptr;
        // A null or unconvertible name also ends here, so name holds a value wherever it is
        // dereferenced below.
        if (!file)
            return fail(XML_ERROR_FILE, u"The file cannot be opened.");
        bool readError = false;
        const HRESULT result = parse(name->c_str(), false, [&](char* buffer, size_t size) {
            const size_t n = std::fread(buffer, 1, size, file);
            readError = readError || std::ferror(file);
            return n;
        });
        std::fclose(file);
        // A failed fread looks like a short last buffer to parse, so a document that seems
        // complete is still refused here. If the parse failed, its own error stands.
        if (result == S_OK && readError)
            return fail(XML_ERROR_FILE, u"The file cannot be read.");
        return result;
    }
    // Null out pointers are skipped, so a caller may ask for just some of the values.
    HRESULT LastError(int32_t* kind, const WCHAR** reason, const WCHAR** source, int32_t* line,
        int32_t* position) override
    {
        if (kind)
            *kind = errorKind_;
        if (reason)
            *reason = reason_.c_str();
        if (source)
            *source = source_.c_str();
        if (line)
            *line = line_;
        if (position)
            *position = position_;
        return S_OK;
    }

private:
    // The push parser is created with null user data, for which libxml2 passes its own context to
    // the callbacks; _private leads from there back to this object.
    static SaxParser* of(void* context)
    {
        return static_cast<SaxParser*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    }

    static void onStartElement(void* context, const xmlChar* local, const xmlChar* prefix,
        const xmlChar*, int, const xmlChar**, int count, int, const xmlChar** values)
    {
        SaxParser* self = of(context);
        std::vector<Attribute>& attributes = self->attributes_;
        // The vector is a member so that its storage is reused from element to element; a handler
        // has to copy what it wants to keep beyond the call.
        attributes.clear();
        for (int i = 0; i < count; ++i) {
            const xmlChar** a = values + 5 * i;  // local name, prefix, URI, value, end
            attributes.push_back(
                Attribute{qualified(a[1], a[0]), wide(a[3], static_cast<size_t>(a[4] - a[3]))});
        }
        self->handler_->startElement(qualified(prefix, local), attributes);
    }
    static void onEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        of(context)->handler_->endElement();
    }
    static void onCharacters(void* context, const xmlChar* text, int length)
    {
        if (length > 0)
            of(context)->handler_->characters(wide(text, static_cast<size_t>(length)));
    }
    // libxml2 gives the text of an entity the document declares as
    // characters; the reference itself adds nothing.
    static void onReference(void*, const xmlChar*) { }
    static xmlParserInputPtr noExternalEntity(void*, const xmlChar*, const xmlChar*)
    {
        return nullptr;
    }
    static void onError(void* context, xmlErrorPtr error)
    {
        // Warnings rank below XML_ERR_ERROR and are not recorded.
        if (!context || !error || error->level < XML_ERR_ERROR)
            return;
        // An input that cannot be converted from its encoding is reported
        // before the parser context carries this parser: the parse's own
        // failure tells it.
        SaxParser* self = of(context);
        if (!self || self->errorKind_ != XML_ERROR_NONE)
            return;
        self->errorKind_ = XML_ERROR_PARSE;
        self->reason_ = error->message ? wide(reinterpret_cast<const xmlChar*>(error->message))
                                       : u"The document is not well-formed.";
        // libxml2 ends its messages with a line break, which callers should not see in the reason.
        while (!self->reason_.empty() &&
            (self->reason_.back() == u'\n' || self->reason_.back() == u'\r'))
            self->reason_.pop_back();
        self->line_ = error->line;
        // For parser errors libxml2 puts the column in int2.
        self->position_ = error->int2;
    }

    void clearError(std::u16string source)
    {
        errorKind_ = XML_ERROR_NONE;
        reason_.clear();
        source_ = std::move(source);
        line_ = 0;
        position_ = 0;
    }
    // Keeps an error already recorded, so the specific message and position from onError survive
    // the general "not well-formed" reported after the loop.
    HRESULT fail(int32_t kind, std::u16string reason)
    {
        if (errorKind_ == XML_ERROR_NONE) {
            errorKind_ = kind;
            reason_ = std::move(reason);
        }
        return E_FAIL;
    }

    template <typename Read>
    HRESULT parse(const char* fileName, bool utf8Text, Read read)
    {
        if (!handler_)
            return fail(XML_ERROR_HANDLER, u"No content handler is set.");
        xmlSAXHandler sax;
        std::memset(&sax, 0, sizeof sax);
        // Fills in libxml2's default SAX2 callbacks and the mark that makes it use the
        // namespace-aware and structured-error ones. It has to come before the assignments below,
        // which it would overwrite.
        xmlSAXVersion(&sax, 2);
        sax.startElementNs = onStartElement;
        sax.endElementNs = onEndElement;
        sax.characters = onCharacters;
        // CDATA and ignorable whitespace reach the handler as ordinary text.
        sax.cdataBlock = onCharacters;
        sax.ignorableWhitespace = onCharacters;
        sax.reference = onReference;
        sax.resolveEntity = noExternalEntity;
        sax.externalSubset = nullptr;
        sax.processingInstruction = nullptr;
        sax.comment = nullptr;
        sax.warning = nullptr;
        sax.error = nullptr;
        sax.fatalError = nullptr;
        sax.serror = onError;

        std::vector<char> buffer(kChunk);
        size_t first = read(buffer.data(), buffer.size());
        // Up to four bytes go in first so that libxml2 can detect the encoding. Nothing is parsed
        // yet, so no element arrives before startDocument.
        xmlParserCtxtPtr parser = xmlCreatePushParserCtxt(
            &sax, nullptr, buffer.data(), static_cast<int>(std::min<size_t>(first, 4)), fileName);
        if (!parser)
            return fail(XML_ERROR_HANDLER, u"The parser cannot be made.");
        parser->_private = this;
        int options = XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;
        if (utf8Text) {
            // The bytes are UTF-8 by now, whatever encoding the text's XML declaration names, so
            // that declaration must not switch the decoder.
            options |= XML_PARSE_IGNORE_ENC;
            xmlSwitchEncoding(parser, XML_CHAR_ENCODING_UTF8);
        }
        xmlCtxtUseOptions(parser, options);
        handler_->startDocument();
        // Skips what creation already took: with 10 bytes read, 4 went in above and 6 follow; with
        // 3 read, the first chunk is empty and only ends the document.
        size_t offset = std::min<size_t>(first, 4);
        size_t held = first;
        for (;;) {
            // A buffer that is not full marks the end. 150000 bytes arrive as 65536, 65536 and
            // 18928, the third being last; exactly 65536 bytes need a second, empty read to end
            // the parse.
            const bool last = held < buffer.size();
            if (xmlParseChunk(parser, buffer.data() + offset, static_cast<int>(held - offset),
                    last ? 1 : 0) != 0 ||
                !parser->wellFormed || last)
                break;
            offset = 0;
            held = read(buffer.data(), buffer.size());
        }
        const bool wellFormed = parser->wellFormed != 0;
        // The default callbacks left in place can build a document, for instance to hold entity
        // declarations, and xmlFreeParserCtxt does not free it.
        if (parser->myDoc)
            xmlFreeDoc(parser->myDoc);
        parser->myDoc = nullptr;
        xmlFreeParserCtxt(parser);
        if (!wellFormed)
            return fail(XML_ERROR_PARSE, u"The document is not well-formed.");
        // Reached only for a well-formed document; the template handlers, for example, answer
        // false when they have no mapping list.
        if (!handler_->endDocument())
            return fail(XML_ERROR_HANDLER, u"The content handler cannot use the document.");
        return S_OK;
    }

    ContentHandler* handler_ = nullptr;
    IXmlTrace* trace_ = nullptr;
    std::vector<Attribute> attributes_;
    int32_t errorKind_ = XML_ERROR_NONE;
    std::u16string reason_;
    std::u16string source_;
    int32_t line_ = 0;
    int32_t position_ = 0;
};

}  // namespace

IXmlSAXParser* newSaxParser() { return new (std::nothrow) SaxParser; }

}  // namespace vx::xml

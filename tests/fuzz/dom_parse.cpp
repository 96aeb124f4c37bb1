// Documents parsed by the XML service library's document object model, as a
// file (first byte odd) or as text, then walked and written out again.
// Nothing may crash or loop; a parsed document must write out, and no
// entity may bring in the system's password file, which a seed names.

#include <cstdint>
#include <string>

#include "peers/xmlparser/xml_dom.h"
#include "platform/base/utf.h"
#include "runtime/com/sh_string.h"
#include "runtime/loaders/loader_directory.h"
#include "runtime/loaders/xml_parser_lib.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

constexpr size_t kMostInput = 1 << 20;
constexpr int kMostVisited = 100000;

template <class T>
struct Held {
    T* p = nullptr;
    ~Held()
    {
        if (p)
            p->Release();
    }
};

// Every node once, through the sibling and child links and the attributes.
void walk(IXmlDOMNode* node, int& visited)
{
    Held<IXmlDOMNode> child;
    node->GetFirstChild(&child.p);
    while (child.p && ++visited < kMostVisited) {
        Held<IShString> name, value;
        child.p->GetNodeName(&name.p);
        child.p->GetNodeValue(&value.p);
        for (int32_t i = 0; i < child.p->AttributeCount(); ++i) {
            Held<IXmlDOMNode> attribute;
            child.p->GetAttributeAt(i, &attribute.p);
        }
        walk(child.p, visited);
        Held<IXmlDOMNode> next;
        child.p->GetNextSibling(&next.p);
        std::swap(child.p, next.p);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > kMostInput)
        return 0;
    static const bool located = shSetLoaderDirectory(utf8ToUtf16(VX_XML_LIBRARY_DIR).c_str()) != 0;
    (void)located;
    static IXmlParserLib* service = [] {
        IXmlParserLib* lib = nullptr;
        xmlParserLibCreate(&lib);
        return lib;
    }();
    Held<IXmlDOMDocument> doc;
    service->CreateXMLDOMDocument(&doc.p);
    if (!doc.p)
        __builtin_trap();
    HRESULT hr = S_OK;
    if (data[0] & 1) {
        static fuzz::ScratchFile file(".xml");
        file.write(data + 1, size - 1);
        hr = doc.p->LoadFile(file.wide());
    } else {
        hr = doc.p->LoadText(fuzz::wideText(data + 1, size - 1).c_str());
    }
    int visited = 0;
    walk(doc.p, visited);
    Held<IShString> text;
    const HRESULT saved = doc.p->SaveToText(u"UTF-8", &text.p);
    if (SUCCEEDED(hr) && FAILED(saved))
        __builtin_trap();
    const WCHAR* written = nullptr;
    if (text.p)
        text.p->GetText(&written);
    if (written && std::u16string_view(written).find(u"root:x:") != std::u16string_view::npos)
        __builtin_trap();
    return 0;
}

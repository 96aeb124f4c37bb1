// A user's XHTML export template, read by the template reader and merged
// into a small written page: the input is the template, then, after a NUL,
// the written page.  Nothing may crash or loop, a template must not bring
// in the system's password file through an entity, which a seed names, and
// a merge keeps the written page a document that writes out.

#include <cstdint>
#include <string>

#include "peers/xmlparser/xml_dom.h"
#include "platform/base/utf.h"
#include "runtime/com/sh_string.h"
#include "runtime/loaders/loader_directory.h"
#include "runtime/loaders/xml_parser_lib.h"
#include "tests/fuzz/fuzz_input.h"
#include "web/xhtml/xhtml_template_parser.h"

namespace {

constexpr size_t kMostInput = 1 << 16;
constexpr std::u16string_view kDefaultPage =
    u"<div><div id=\"a\" class=\"a\"><input type=\"checkbox\" name=\"a_input\" value=\"Y\" "
    u"checked=\"checked\"/>label<a name=\"a_a\" href=\"x\">t</a></div>"
    u"<select name=\"b\"><option value=\"1\" selected=\"selected\">one</option></select>"
    u"<input type=\"radio\" name=\"c\" value=\"2\"/>two<input type=\"text\" name=\"d\"/></div>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMostInput)
        return 0;
    static const bool located = shSetLoaderDirectory(utf8ToUtf16(VX_XML_LIBRARY_DIR).c_str()) != 0;
    (void)located;
    static IXmlParserLib* service = [] {
        IXmlParserLib* lib = nullptr;
        xmlParserLibCreate(&lib);
        return lib;
    }();
    const std::u16string input = fuzz::wideText(data, size);
    const size_t cut = input.find(u'\0');
    const std::u16string xhtml = input.substr(0, cut);
    std::u16string written =
        cut == std::u16string::npos ? std::u16string(kDefaultPage) : input.substr(cut + 1);
    std::erase(written, u'\0');

    RFXHTMLTemplateParser parser(service);
    if (FAILED(parser.load(xhtml)))
        return 0;
    IXmlDOMDocument* pageDocument = nullptr;
    service->CreateXMLDOMDocument(&pageDocument);
    RFDomDocument page(pageDocument);
    if (!page)
        __builtin_trap();
    if (FAILED(page->LoadText(written.c_str())))
        return 0;
    for (std::u16string_view name : {u"a", u"b", u"c", u"d"}) {
        for (int32_t row : {0, 1}) {
            parser.setCurrent(name, true, row);
            parser.collectStyle();
            parser.isTemplated();
            parser.applyTemplate(page.get());
        }
    }
    IShString* text = nullptr;
    if (FAILED(page->SaveToText(nullptr, &text)) || !text)
        __builtin_trap();
    const WCHAR* chars = nullptr;
    text->GetText(&chars);
    if (chars && std::u16string_view(chars).find(u"root:x:0:0") != std::u16string_view::npos)
        __builtin_trap();
    text->Release();
    return 0;
}

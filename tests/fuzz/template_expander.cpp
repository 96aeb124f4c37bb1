// The template expander over outside template text: sections, inline and
// line conditions, arguments and escapes.  Symbols that begin with a letter
// before "N" are defined; every letter's argument is a short text.  The
// first line of the input names the section to expand.

#include "runtime/template/template_expander.h"

#include "tests/fuzz/fuzz_input.h"

namespace {

class Args final : public SH_TEMPLATE_ARGS {
public:
    int isDefined(const WCHAR* symbol) override
    {
        const WCHAR c = static_cast<WCHAR>(*symbol & ~0x20);
        return c >= u'A' && c < u'N';
    }
    const WCHAR* valueOf(WCHAR letter) override { return letter % 3 ? u"<v>" : nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::u16string input = fuzz::terminatedText(data, size);
    const size_t cut = input.find(u'\n');
    const std::u16string section = input.substr(0, cut == std::u16string::npos ? 0 : cut);
    const std::u16string text = cut == std::u16string::npos ? input : input.substr(cut + 1);
    SH_TEMPLATE_EXPANDER expander;
    Args args;
    ShStrBuf out{};
    expander.expandText(text.c_str(), &out, &args);
    shStrBufFree(&out);
    expander.expandText(text.c_str(), &out, nullptr);
    shStrBufFree(&out);
    expander.expandSection(text.c_str(), section.c_str(), &out, &args);
    if (out.length && (!out.buffer || out.buffer[out.length] != 0))
        __builtin_trap();
    shStrBufFree(&out);
    return 0;
}

// The user agent reader of the web generation arguments: the input is the
// user agent text.  Every read stays inside the text (the sanitizer build
// catches one that does not), a browser is named only for a text that
// begins with "Mozilla", and a named MSIE or Opera comes from a text whose
// parenthesis begins with "compatible;".

#include "web/html/user_agent.h"

#include <string>

#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string text = fuzz::wideText(data, size);
    // Exactly as long as the input, so that a read past its end is one past
    // the allocation.
    const std::u16string_view agent(text.data(), text.size());
    const RFBrowser browser = rfParseUserAgent(agent);
    if (browser.kind != RFBrowserKind::None && agent.substr(0, 7) != u"Mozilla")
        __builtin_trap();
    if ((browser.kind == RFBrowserKind::MSIE || browser.kind == RFBrowserKind::Opera) &&
        agent.find(u"(compatible;") == std::u16string_view::npos)
        __builtin_trap();
    if (browser.kind == RFBrowserKind::None && browser.version != 0)
        __builtin_trap();
    return 0;
}

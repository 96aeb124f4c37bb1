// The page reader: the input is an HTML page.  Every element read keeps at
// most the allowed attributes, and the faults and elements lie on lines of
// the page.

#include "host/browser/page_reader.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    const PageReading page = readPage(html);
    const int lines = 1 + static_cast<int>(std::count(html.begin(), html.end(), '\n'));
    for (const PageEmbed& embed : page.embeds) {
        if (embed.attributes.size() > PAGE_MAX_ATTRIBUTES || embed.line < 1 || embed.line > lines)
            std::abort();
        for (const auto& [name, value] : embed.attributes)
            if (name.empty() && !value)
                std::abort();
    }
    for (const PageFault& fault : page.faults)
        if (fault.line < 1 || fault.line > lines || fault.text.empty())
            std::abort();
    return 0;
}

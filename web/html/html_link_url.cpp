/*
 * Compares the start of a URL, lower-cased and without blanks and controls, with the refused
 * schemes, so that "Java Script:x" is read as "javascript:".
 */
#include "web/html/html_link_url.h"

#include <string>

#include "platform/base/ascii_case.h"

namespace {

constexpr std::u16string_view kRefusedSchemes[] = {u"javascript:", u"vbscript:", u"data:"};
constexpr char16_t kLastControl = u' ';

}  // namespace

bool rfHtmlSafeURL(std::u16string_view url)
{
    // Browsers skip blanks and control characters there.
    std::u16string scheme;
    for (char16_t c : url) {
        if (c <= kLastControl)
            continue;
        scheme += vx::asciiLower(c);
        // The text ends at the first colon or after 17 characters, more than the longest refused
        // scheme has.
        if (c == u':' || scheme.size() > 16)
            break;
    }
    for (std::u16string_view refused : kRefusedSchemes)
        if (scheme == refused)
            return false;
    return true;
}

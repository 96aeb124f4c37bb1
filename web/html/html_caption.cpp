#include "web/html/html_caption.h"

namespace {

constexpr char16_t kNoBreakSpace = u'\u00A0';
constexpr std::u16string_view kNoBreakEntity = u"&nbsp;";

}  // namespace

std::u16string rfHtmlCaption(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'&') {
            out += c;
        } else if (text.substr(i, kNoBreakEntity.size()) == kNoBreakEntity) {
            out += kNoBreakSpace;
            i += kNoBreakEntity.size() - 1;
        } else if (i + 1 < text.size() && text[i + 1] == u'&') {
            out += u'&';
            ++i;
        }
    }
    return out;
}

#include "engine/database/connect_parameters.h"

#include <string_view>

#include "platform/base/wide_string.h"

namespace {

bool isBlank(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u' '; }

}  // namespace

std::optional<std::u16string> dbiParameterValue(const char16_t* parameters, const char16_t* name)
{
    const std::u16string_view wanted(name ? name : u"");
    const char16_t* c = parameters;
    while (c && *c) {
        while (isBlank(*c) || *c == u',')
            ++c;
        const char16_t* nameStart = c;
        while (*c && *c != u'=' && *c != u',')
            ++c;
        std::u16string_view itemName(nameStart, static_cast<size_t>(c - nameStart));
        while (!itemName.empty() && isBlank(itemName.back()))
            itemName.remove_suffix(1);
        std::u16string value;
        if (*c == u'=') {
            ++c;
            while (isBlank(*c))
                ++c;
            if (*c == u'\'') {
                for (++c; *c; ++c) {
                    if (*c == u'\'' && c[1] == u'\'') {
                        value += u'\'';
                        ++c;
                    } else if (*c == u'\'') {
                        ++c;
                        break;
                    } else {
                        value += *c;
                    }
                }
                while (*c && *c != u',')
                    ++c;
            } else {
                while (*c && *c != u',')
                    value += *c++;
                while (!value.empty() && isBlank(value.back()))
                    value.pop_back();
            }
        }
        if (!itemName.empty() && itemName.size() == wanted.size() &&
            crt::_wcsnicmp(itemName.data(), wanted.data(), wanted.size()) == 0)
            return value;
    }
    return std::nullopt;
}

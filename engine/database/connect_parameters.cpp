/*
 * Parses comma-separated connection parameters: one function looks up a value, another rebuilds
 * the text without its password items. Both scan the text once from the left, and a null text
 * counts as empty. The lookup unquotes values, while the rebuild copies kept items as written,
 * quotes and blanks included.
 */
#include "engine/database/connect_parameters.h"

#include <string_view>

#include "platform/base/ascii_case.h"
#include "platform/base/wide_string.h"

namespace {

bool isBlank(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u' '; }

}  // namespace

// The first item of that name wins, and a name without "=" yields an empty value rather than
// nothing. For "A = 'x,''y' , B=2" the value of A is x,'y.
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
                // Text between the closing quote and the next comma is dropped.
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

bool dbiSecretParameter(std::u16string_view item)
{
    std::u16string name(item.substr(0, item.find(u'=')));
    for (char16_t& c : name)
        c = vx::asciiLower(c);
    while (!name.empty() && isBlank(name.back()))
        name.pop_back();
    while (!name.empty() && isBlank(name.front()))
        name.erase(0, 1);
    // Both " PWD =x" and "DBPassphrase=x" match, since the name was lowered and trimmed above.
    return name == u"pwd" || name.find(u"pass") != std::u16string::npos;
}

std::u16string dbiWithoutSecrets(const char16_t* parameters)
{
    std::u16string out;
    std::u16string item;
    bool quoted = false;
    auto keep = [&] {
        if (!item.empty() && !dbiSecretParameter(item)) {
            if (!out.empty())
                out.push_back(u',');
            out += item;
        }
        item.clear();
    };
    for (const char16_t* p = parameters; p && *p; ++p) {
        // A doubled quote flips the flag twice, so the scan stays inside the quoted value. From
        // "A=1,PWD='x,y',B=2" the result is "A=1,B=2".
        if (*p == u'\'')
            quoted = !quoted;
        if (*p == u',' && !quoted)
            keep();
        else
            item.push_back(*p);
    }
    // The last item has no comma after it, so it is added here.
    keep();
    return out;
}

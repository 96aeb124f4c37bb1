#include "web/html/user_agent.h"

#include <limits>

namespace {

constexpr size_t kVersionChars = 15;  // a version text holds at most this many characters
constexpr size_t kMozillaVersionAt = 8;
constexpr int32_t kNetscapeFromMozilla = 5;  // Mozilla versions below this are Netscape's own
constexpr int32_t kNetscapeDefault = 6;
constexpr std::u16string_view kCompatible = u"compatible;";

// The text from `from` up to the first of `stops` or the end, at most
// kVersionChars characters.
std::u16string_view versionText(std::u16string_view text, size_t from, std::u16string_view stops)
{
    if (from >= text.size())
        return {};
    std::u16string_view rest = text.substr(from);
    const size_t end = rest.find_first_of(stops);
    rest = rest.substr(0, end == std::u16string_view::npos ? rest.size() : end);
    return rest.substr(0, kVersionChars);
}

// The value of the leading digits, after blanks and a sign.
int32_t leadingNumber(std::u16string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        if (value > std::numeric_limits<int32_t>::max())
            value = std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(negative ? -value : value);
}

// The version after `name` and the one character that follows it.
int32_t versionAfter(std::u16string_view text, std::u16string_view name, std::u16string_view stops)
{
    const size_t at = text.find(name);
    if (at == std::u16string_view::npos)
        return 0;
    return leadingNumber(versionText(text, at + name.size() + 1, stops));
}

}  // namespace

RFBrowser rfParseUserAgent(std::u16string_view agent)
{
    RFBrowser browser;
    if (agent.substr(0, 7) != u"Mozilla")
        return browser;
    const std::u16string_view mozilla = versionText(agent, kMozillaVersionAt, u" ");
    const size_t open = agent.find(u'(');
    if (open == std::u16string_view::npos)
        return browser;
    const std::u16string_view inside = agent.substr(open + 1);
    if (inside.substr(0, kCompatible.size()) == kCompatible) {
        // Past "compatible;" and the one character after it, when there is one.
        const size_t skip = kCompatible.size() + 1;
        const std::u16string_view rest = skip <= inside.size() ? inside.substr(skip) : u"";
        if (rest.find(u"Opera") != std::u16string_view::npos)
            return {RFBrowserKind::Opera, versionAfter(rest, u"Opera", u"; ")};
        if (rest.substr(0, 4) == u"MSIE")
            return {RFBrowserKind::MSIE, versionAfter(rest, u"MSIE", u";")};
        return browser;
    }
    browser.kind = RFBrowserKind::Netscape;
    browser.version = leadingNumber(mozilla);
    if (browser.version >= kNetscapeFromMozilla) {
        browser.version = kNetscapeDefault;
        const size_t netscape = agent.find(u"Netscape");
        const size_t slash =
            netscape == std::u16string_view::npos ? netscape : agent.find(u'/', netscape);
        if (slash != std::u16string_view::npos)
            browser.version = leadingNumber(versionText(agent, slash + 1, u" "));
    }
    return browser;
}

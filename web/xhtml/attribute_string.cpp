// The attribute string of the element writer; see the header.

#include "web/xhtml/attribute_string.h"

namespace {

constexpr char16_t kFirstNonAscii = 0x80;

bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Every character from 0x80 up is accepted, surrogates included, so names outside ASCII pass
// without a table lookup.
bool isNameStart(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':' ||
        c >= kFirstNonAscii;
}

bool isNameChar(char16_t c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

// Folds ASCII letters only, which lie 32 apart; other letters keep their case.
char16_t lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

}  // namespace

bool rfIsXhtmlName(std::u16string_view name)
{
    if (name.empty() || !isNameStart(name[0]))
        return false;
    // Starting again at the first character is fine, since every name start is also a name
    // character.
    for (char16_t c : name) {
        if (!isNameChar(c))
            return false;
    }
    return true;
}

std::vector<RFXhtmlAttribute> rfParseAttributeString(std::u16string_view text)
{
    std::vector<RFXhtmlAttribute> attributes;
    size_t i = 0;
    const size_t n = text.size();
    while (true) {
        while (i < n && isSpace(text[i]))
            ++i;
        if (i >= n)
            break;
        const size_t nameStart = i;
        // Only "=" or white space ends a name, so a stray quote becomes part of it and the name
        // check below rejects it.
        while (i < n && text[i] != u'=' && !isSpace(text[i]))
            ++i;
        RFXhtmlAttribute attribute;
        for (char16_t c : text.substr(nameStart, i - nameStart))
            attribute.name += lower(c);
        // `j` looks ahead over white space so that `a = "b"` is read as one attribute. Without a
        // "=" `i` stays at the end of the name and the next round skips the space.
        size_t j = i;
        while (j < n && isSpace(text[j]))
            ++j;
        if (j < n && text[j] == u'=') {
            i = j + 1;
            while (i < n && isSpace(text[i]))
                ++i;
            if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
                const char16_t quote = text[i++];
                const size_t close = text.find(quote, i);
                // A quote that is never closed makes the rest of the text the value.
                const size_t end = close == std::u16string_view::npos ? n : close;
                attribute.value = text.substr(i, end - i);
                // The next name may follow the closing quote directly: `a="1"b="2"` gives two
                // attributes.
                i = close == std::u16string_view::npos ? n : close + 1;
            } else {
                const size_t valueStart = i;
                while (i < n && !isSpace(text[i]))
                    ++i;
                attribute.value = text.substr(valueStart, i - valueStart);
            }
        } else {
            // The name is already lower-cased, so DISABLED gives the value "disabled".
            attribute.value = attribute.name;
        }
        // Tested only after the value has been consumed; otherwise the value of a rejected name
        // would be read as further attributes. `1a="x y" b=c` yields just b.
        if (rfIsXhtmlName(attribute.name))
            attributes.push_back(std::move(attribute));
    }
    return attributes;
}

/*
 * Appends text to a caller's string, escaped for the place it will stand in: HTML content, an HTML
 * attribute, a script string literal or a URL. The two HTML functions share one entity table and
 * differ in how they treat line ends and tabs. The two URL functions share one percent encoder and
 * differ only in the test that decides which characters stay raw. Each works in a single pass and
 * keeps no state, so the forms are not interchangeable but can be mixed in one output string.
 */
#include "web/html/html_escape.h"

#include <cstdint>

#include "platform/base/utf.h"

namespace {

constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kParagraphSeparator = 0x2029;
constexpr char16_t kFirstPrintable = 0x20;
constexpr char16_t kDelete = 0x7F;
constexpr const char16_t* kHex = u"0123456789ABCDEF";

// Takes a whole character, since UTF-8 encodes a surrogate pair as one four-byte sequence: é gives
// %C3%A9. The byte is unsigned so that the shift cannot yield a negative index.
void appendPercentBytes(std::u16string& out, std::u16string_view character)
{
    for (unsigned char byte : utf16ToUtf8(character)) {
        out += u'%';
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
}

// The length of the character at `i` (2 for a surrogate pair).
size_t characterLength(std::u16string_view text, size_t i)
{
    // A surrogate without its partner counts as one unit, so the caller's loop still advances.
    return isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]) ? 2 : 1;
}

bool isUnreserved(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
        c == u'-' || c == u'.' || c == u'_' || c == u'~';
}

// Characters a URL holds raw: the unreserved ones and the delimiters.
bool staysInUrl(char16_t c)
{
    if (isUnreserved(c))
        return true;
    // The percent sign is in the set, so escapes already present, such as %20, are not encoded a
    // second time.
    for (char16_t d : std::u16string_view(u":/?#[]@!$&'()*+,;=%"))
        if (c == d)
            return true;
    return false;
}

template <typename Keep>
void percentEscape(std::u16string& out, std::u16string_view text, Keep keep)
{
    for (size_t i = 0; i < text.size();) {
        const size_t n = characterLength(text, i);
        // The test sees single units only; a surrogate pair is always encoded.
        if (n == 1 && keep(text[i]))
            out += text[i];
        else
            appendPercentBytes(out, text.substr(i, n));
        i += n;
    }
}

// Returns false, with nothing appended, for a character that needs no entity, leaving it to the
// caller. Output is not scanned again, so the & of an added entity stays as it is.
bool appendEntity(std::u16string& out, char16_t c)
{
    switch (c) {
    case u'&':
        out += u"&amp;";
        return true;
    case u'<':
        out += u"&lt;";
        return true;
    case u'>':
        out += u"&gt;";
        return true;
    case u'"':
        out += u"&quot;";
        return true;
    case u'\'':
        out += u"&#39;";
        return true;
    default:
        return false;
    }
}

}  // namespace

void rfHtmlEscape(std::u16string& out, std::u16string_view text, bool keepLineEnds)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (appendEntity(out, c))
            continue;
        if (c == u'\r' || c == u'\n') {
            if (keepLineEnds) {
                out += c;
                continue;
            }
            // CR LF and LF CR make one break.
            if (i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n') &&
                text[i + 1] != c)
                ++i;
            // A repeated line end is not a pair: CR LF LF gives two breaks, one for CR LF and one
            // for the last LF.
            out += u"<BR>";
            continue;
        }
        out += c;
    }
}

void rfHtmlAttributeEscape(std::u16string& out, std::u16string_view text)
{
    for (char16_t c : text) {
        if (appendEntity(out, c))
            continue;
        // Numeric references keep these characters exact; a parser may turn raw ones into line
        // feeds or spaces.
        if (c == u'\r')
            out += u"&#13;";
        else if (c == u'\n')
            out += u"&#10;";
        else if (c == u'\t')
            out += u"&#9;";
        else
            out += c;
    }
}

// Both quote characters are escaped, so the result fits a literal in either kind. The caller
// writes the quotes, as writeScriptValue does.
void rfScriptStringEscape(std::u16string& out, std::u16string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (c) {
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'"':
            out += u"\\\"";
            break;
        case u'\'':
            out += u"\\'";
            break;
        case u'\\':
            out += u"\\\\";
            break;
        case u'<':
            out += u"\\x3C";  // no "</script>" or "<!--" inside a script
            break;
        case u'>':
            out += u"\\x3E";
            break;
        case u'&':
            out += u"\\x26";  // no entity inside an attribute's script
            break;
        // Before ECMAScript 2019 these two separators ended a line, and so broke a string literal.
        case kLineSeparator:
            out += u"\\u2028";
            break;
        case kParagraphSeparator:
            out += u"\\u2029";
            break;
        default:
            if (c < kFirstPrintable || c == kDelete) {
                // \x takes exactly two digits, enough because c is at most 0x7F here: a tab
                // becomes \x09.
                out += u"\\x";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
}

// For a single part such as a query value, where delimiters are data: a&b=c becomes a%26b%3Dc.
void rfUrlEscape(std::u16string& out, std::u16string_view text)
{
    percentEscape(out, text, isUnreserved);
}

// For a whole URL, whose delimiters must keep working: /a b?x=1 becomes /a%20b?x=1.
void rfUrlTextEscape(std::u16string& out, std::u16string_view text)
{
    percentEscape(out, text, staysInUrl);
}

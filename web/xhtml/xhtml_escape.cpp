// The escapes of texts that leave the document object model; see the header.

#include "web/xhtml/xhtml_escape.h"

#include <cstdint>

namespace {

// Three of the four functions append an escaped copy of a text to the caller's string; the fourth
// cuts a script body into views. The appending ones do not clear their output, so a caller can
// build a longer text in steps. Each reads the text once, one UTF-16 unit at a time, and copies
// units that need no escape.
constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
constexpr char16_t kFirstPrintable = 0x20;
constexpr char16_t kDelete = 0x7F;
constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kParagraphSeparator = 0x2029;
constexpr std::u16string_view kUrlReserved = u" \"#%&/:;<=>?@[\\]^`{|}~";
constexpr std::u16string_view kCDataEnd = u"]]>";
// Where a "]]>" is cut: after its "]]".
constexpr size_t kCDataCut = 2;

// Writes only the low eight bits, which is enough because the caller passes units no higher than
// 0x7F: "/" (0x2F) gives "%2F".
void appendHexByte(std::u16string& out, char16_t c)
{
    out += u'%';
    out += kHexDigits[(c >> 4) & 0xF];
    out += kHexDigits[c & 0xF];
}

void appendUnicodeEscape(std::u16string& out, char16_t c)
{
    out += u"\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHexDigits[(c >> shift) & 0xF];
}

}  // namespace

void rfXhtmlEscapeURL(std::u16string& out, std::u16string_view text)
{
    for (char16_t c : text) {
        if (c < kFirstPrintable || c == kDelete ||
            kUrlReserved.find(c) != std::u16string_view::npos)
            appendHexByte(out, c);
        else
            out += c;
    }
}

void rfXhtmlEscapeScriptString(std::u16string& out, std::u16string_view text)
{
    for (char16_t c : text) {
        switch (c) {
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\\':
            out += u"\\\\";
            break;
        case u'"':
            out += u"\\\"";
            break;
        case u'\'':
            out += u"\\'";
            break;
        // Escaping "<" keeps a "</script>" inside a value from closing the script element.
        case u'<':
        case u'>':
        case u'&':
        case kLineSeparator:
        case kParagraphSeparator:
            appendUnicodeEscape(out, c);
            break;
        default:
            if (c < kFirstPrintable || c == kDelete)
                appendUnicodeEscape(out, c);
            else
                out += c;
        }
    }
}

void rfXhtmlEscapeEntities(std::u16string& out, std::u16string_view text)
{
    for (char16_t c : text) {
        switch (c) {
        case u'\r':
            break;
        case u'"':
            out += u"&quot;";
            break;
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        default:
            out += c;
        }
    }
}

std::vector<std::u16string_view> rfXhtmlCDataPieces(std::u16string_view body)
{
    std::vector<std::u16string_view> pieces;
    size_t start = 0;
    for (size_t end = body.find(kCDataEnd); end != std::u16string_view::npos;
         end = body.find(kCDataEnd, end + 1)) {
        // For "a]]>b" the match is at 1, so the piece is "a]]" and the next one starts at 3, with
        // ">b".
        pieces.push_back(body.substr(start, end + kCDataCut - start));
        start = end + kCDataCut;
    }
    // An empty body still gives one empty piece, so the result is never an empty list. The views
    // point into the body, which must outlive them.
    pieces.push_back(body.substr(start));
    return pieces;
}

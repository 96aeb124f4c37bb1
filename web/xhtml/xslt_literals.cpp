// The literal texts of the XSLT stylesheet; see the header.

#include "web/xhtml/xslt_literals.h"

// XPath 1.0 string literals have no escape for their own delimiter, so the delimiter is chosen by
// what the value lacks. An empty value becomes two double quotes.
std::u16string rfXPathLiteral(std::u16string_view value)
{
    const bool quote = value.find(u'"') != std::u16string_view::npos;
    const bool apostrophe = value.find(u'\'') != std::u16string_view::npos;
    if (!quote)
        return u"\"" + std::u16string(value) + u"\"";
    if (!apostrophe)
        return u"'" + std::u16string(value) + u"'";
    // Both kinds: pieces without a double quote, and the double quotes
    // between them in apostrophes.
    std::u16string out = u"concat(";
    // For a"b'c the loop writes "a", then '"', then "b'c", giving concat("a", '"', "b'c").
    size_t start = 0;
    bool firstPiece = true;
    while (start <= value.size()) {
        const size_t at = value.find(u'"', start);
        const std::u16string_view piece = value.substr(
            start, at == std::u16string_view::npos ? std::u16string_view::npos : at - start);
        // Two double quotes in a row, or one at either end of the value, leave an empty piece,
        // which is skipped.
        if (!piece.empty()) {
            out += firstPiece ? u"" : u", ";
            out += u"\"" + std::u16string(piece) + u"\"";
            firstPiece = false;
        }
        if (at == std::u16string_view::npos)
            break;
        out += firstPiece ? u"'\"'" : u", '\"'";
        firstPiece = false;
        start = at + 1;
    }
    return out + u")";
}

std::u16string rfXsltLiteralAttribute(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        out += c;
        // {a} becomes {{a}}.
        if (c == u'{' || c == u'}')
            out += c;
    }
    return out;
}

#include "host/command/syntax_place.h"

#include <cstdio>
#include <vector>

#include "engine/base/lexer.h"
#include "platform/base/utf.h"
#include "runtime/memory/mem_context.h"

namespace {

struct Place {
    std::string clause;     // empty before the first clause
    std::string attribute;  // empty outside an attribute
    std::string token;      // the token the position follows; empty at the end
};

// Lines and columns as the lexer counts them, compared in order.
bool after(uint16_t line, uint16_t column, int errorLine, int errorColumn)
{
    return line > errorLine || (line == errorLine && column > errorColumn);
}

Place placeOf(const std::u16string& source, int line, int column)
{
    Place place;
    MemContext* context = memContextCreate(0);
    if (!context)
        return place;
    RFLexer* lexer = rfLexCreate(context, nullptr, source.c_str());
    // The attribute named at each depth of parentheses; the last name read.
    std::vector<std::string> attributes;
    std::string name;
    bool exact = false;  // the last token taken ends where the parse stopped
    while (lexer) {
        const int16_t kind = rfLexPeekKind(lexer);
        if (kind == TK_END) {
            // Past the last token: the parse ran to the end of the text.
            if (!exact)
                place.token.clear();
            break;
        }
        RFToken* token = rfLexGetToken(lexer, kind);
        const std::string text = token ? utf16ToUtf8(std::u16string_view(token->text())) : "";
        if (token)
            rfLexRecycle(lexer, token);
        // The lexer stands on the character after the token; the parse
        // stopped at the last token that ends there or before.
        if (after(rfLexLine(lexer), rfLexColumn(lexer), line, column))
            break;
        exact = rfLexLine(lexer) == line && rfLexColumn(lexer) == column;
        place.token = (kind == TK_STRING ? "the text \"" : "\"") + text + "\"";
        place.attribute.clear();
        for (auto it = attributes.rbegin(); it != attributes.rend() && place.attribute.empty();
             ++it)
            place.attribute = *it;
        // A name inside a clause is the attribute it may not take.
        if (kind == TK_NAME && !attributes.empty())
            place.attribute = text;
        if (kind == TK_LPAREN) {
            if (attributes.empty())
                place.clause = name;
            attributes.emplace_back();
        } else if (kind == TK_RPAREN) {
            if (!attributes.empty())
                attributes.pop_back();
        } else if (kind == TK_OPERATOR && text == "=" && !attributes.empty()) {
            attributes.back() = name;
        }
        name = kind == TK_NAME ? text : "";
    }
    if (lexer)
        rfLexFree(lexer);
    memContextDestroy(context);
    return place;
}

}  // namespace

std::string withSyntaxPlace(const std::string& error, const std::u16string& source)
{
    int line = 0;
    int column = 0;
    int used = 0;
    if (std::sscanf(
            error.c_str(), "Line %d Column %d: incorrect syntax.%n", &line, &column, &used) != 2 ||
        static_cast<size_t>(used) != error.size())
        return error;
    const Place place = placeOf(source, line, column);
    std::string where;
    if (!place.clause.empty())
        where += "in the clause \"" + place.clause + "\", ";
    if (!place.attribute.empty())
        where += "at the attribute \"" + place.attribute + "\", ";
    where += place.token.empty() ? "at the end of the text" : "at " + place.token;
    return error + " (" + where + ")";
}

#include "engine/print/print_statements.h"

std::u16string rfPrintStatement(const char16_t* attribute, const std::u16string& text)
{
    std::u16string statement = u"reportflow.";
    statement += attribute;
    statement += u"='";
    for (char16_t c : text) {
        if (c == u'~' || c == u'\'' || c == u'"')
            statement += u'~';
        statement += c;
    }
    statement += u'\'';
    return statement;
}

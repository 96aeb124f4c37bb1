/*
 * Builds PATH='text' statements, so path p and text it's give p='it~'s', with the path itself
 * copied unescaped.
 */
#include "engine/model/modify_statement.h"

std::u16string rfModifyStatement(std::u16string_view path, std::u16string_view text)
{
    std::u16string statement(path);
    statement += u"='";
    for (char16_t c : text) {
        if (c == u'~' || c == u'\'' || c == u'"')
            statement += u'~';
        statement += c;
    }
    statement += u'\'';
    return statement;
}

/*
 * Prefixes the attribute with "reportflow." and leaves the text to rfModifyStatement.
 */
#include "engine/print/print_statements.h"

#include "engine/model/modify_statement.h"

std::u16string rfPrintStatement(const char16_t* attribute, const std::u16string& text)
{
    return rfModifyStatement(u"reportflow." + std::u16string(attribute), text);
}

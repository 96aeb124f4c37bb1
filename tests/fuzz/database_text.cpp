// Texts the database layer reads from hosts and reports: connection
// parameters, SQL with comments, dotted names, and texts with line breaks
// escaped.  The input splits at its first line feed into the text and a
// name.  Escaping and unescaping give the text back; a stripped text is no
// longer than the text; a quoted name splits into as many parts as the name.

#include <string>

#include "engine/database/connect_parameters.h"
#include "engine/database/name_parts.h"
#include "engine/database/sql_helpers.h"
#include "engine/database/transaction.h"
#include "runtime/memory/mem_context.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string input = fuzz::terminatedText(data, size);
    const size_t split = input.find(u'\n');
    const std::u16string text = input.substr(0, split);
    const std::u16string name = split == std::u16string::npos ? u"x" : input.substr(split + 1);

    dbiParameterValue(text.c_str(), name.c_str());

    std::u16string stripped(text.size() + 1, u'\0');
    if (sqlStripComments(text.c_str(), stripped.data(), static_cast<int32_t>(stripped.size())) &&
        std::u16string(stripped.c_str()).size() > text.size())
        __builtin_trap();

    const std::u16string quoted = dbiQuotedName(name, false, 0);
    if (dbiNameParts(quoted).size() != dbiNameParts(name).size())
        __builtin_trap();

    DBITransaction block{};
    block.context = memContextCreate(0);
    char16_t* escaped = sqlEscapeBreaks(&block, input.c_str());
    char16_t* back = sqlUnescapeBreaks(&block, escaped);
    if (!back || std::u16string(back) != input.c_str())
        __builtin_trap();
    memContextDestroy(block.context);
    return 0;
}

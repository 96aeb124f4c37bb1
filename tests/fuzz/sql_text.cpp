// SQL texts from report sources and query input: the retrieval arguments
// replaced, and criteria and sort orders merged.  The input splits at its
// first line feed into the select and the added text.  A merge that is not
// refused keeps the added text whole, and placeholders never leave a name
// behind outside quotes.

#include "engine/expr/sql_text.h"

#include <string>

#include "runtime/memory/mem_context.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string text = fuzz::terminatedText(data, size);
    const size_t split = text.find(u'\n');
    const std::u16string select = text.substr(0, split);
    const std::u16string added = split == std::u16string::npos ? u"" : text.substr(split + 1);
    MemContext* memory = memContextCreate(0);
    const RFSqlArgument arguments[] = {{u"a", 1}, {u"b", 3}, {u"c", 5}, {u"d", 7}, {u"e", 9}};
    int32_t unused = 0;
    char16_t* substituted = rfSqlSubstituteArgs(memory, select.c_str(), arguments, 5, &unused);
    if ((substituted == nullptr) != (unused == -2) || unused < -2 || unused >= 5)
        __builtin_trap();
    for (char16_t* merged : {rfSqlAddWhere(memory, select.c_str(), added.c_str()),
             rfSqlAddOrder(memory, select.c_str(), added.c_str())}) {
        if (merged && std::u16string(merged).find(added) == std::u16string::npos)
            __builtin_trap();
    }
    rfSkipParenthesised(text.c_str());
    memContextDestroy(memory);
    return 0;
}

// The graphic select syntax converted into SQL, and its ARG clauses read.
// The first byte picks the driver's dialect; the rest is the select.  A
// conversion answers a text, the input itself when it fails.

#include "engine/sql/select_to_sql.h"

#include <string>

#include "engine/sql/select_args.h"
#include "runtime/memory/mem_context.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/sql_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    fuzz::SqlDriver driver(data[0]);
    const std::u16string select = fuzz::terminatedText(data + 1, size - 1);
    MemContext* memory = memContextCreate(0);
    DBITransaction block = driver.block(memory);
    WCHAR* sql = nullptr;
    rfSelectToSQL(select.c_str(), memory, nullptr, &block, &sql);
    if (!sql || (block.error == 440 && select != sql))
        __builtin_trap();
    RFSelectArgList* args = nullptr;
    rfSelectReadArgs(select.c_str(), memory, nullptr, &args);
    for (int16_t i = 0; args && i < args->count; ++i)
        if (args->entries[i].type < 1 || args->entries[i].type > 12)
            __builtin_trap();
    rfSelectFreeArgs(memory, args);
    memFree(memory, sql);
    memContextDestroy(memory);
    return 0;
}

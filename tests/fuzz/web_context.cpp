// The posted context of a web page: the input is the context text.  The
// parse reads it whole or refuses it, never recursing or reading past it,
// and what it gives is in range: columns 1 to the column limit, rows from
// -1, at most the bounded number of clauses and items.

#include "web/context/web_context.h"

#include <string>

#include "engine/base/table_record.h"
#include "runtime/memory/mem_context.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

void checkItems(const std::vector<RFWebItem>& items)
{
    if (items.size() > RF_WEB_ITEMS_MOST)
        __builtin_trap();
    for (const RFWebItem& item : items)
        if (item.column < 1 || item.column > RF_MAX_COLUMNS)
            __builtin_trap();
}

void checkActions(const std::vector<RFWebRowAction>& actions)
{
    if (actions.size() > RF_WEB_ACTIONS_MOST)
        __builtin_trap();
    for (const RFWebRowAction& a : actions) {
        if (a.row < -1)
            __builtin_trap();
        checkItems(a.keys);
        checkItems(a.values);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MemContext* memory = memContextCreate(0);
    const std::u16string text = fuzz::wideText(data, size);
    RFHTMLRFContext context;
    if (!context.parse(memory, std::u16string_view(text.data(), text.size())))
        return 0;
    if (context.firstRow < -1 || context.currentRow < -1 || context.actionRow < -1 ||
        context.currentColumn < -1 || context.currentColumn > RF_MAX_COLUMNS)
        __builtin_trap();
    checkActions(context.saved);
    checkActions(context.client);
    return 0;
}

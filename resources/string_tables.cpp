/*
 * Looks up a string by binary search in each table that fits the module, which works only while
 * entries are sorted by id.
 */
#include "resources/string_tables.h"

#include <algorithm>

namespace vx::resources {

const char16_t* findString(std::string_view module, uint32_t id)
{
    for (const StringTable& table : stringTables()) {
        if (!module.empty() && module != table.module)
            continue;
        const StringEntry* end = table.entries + table.count;
        const StringEntry* it = std::lower_bound(
            table.entries, end, id, [](const StringEntry& e, uint32_t key) { return e.id < key; });
        // With ids 5 and 9, a search for 7 stops at 9 and is rejected here.
        if (it != end && it->id == id)
            return it->text;
    }
    return nullptr;
}

}  // namespace vx::resources

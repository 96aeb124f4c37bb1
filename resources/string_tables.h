#pragma once
// The string tables of the modules, compiled from resources/strings/.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vx::resources {

struct StringEntry {
    uint32_t id;
    const char16_t* text;
};

struct StringTable {
    const char* module;          // module name, e.g. "nprfe110"
    const StringEntry* entries;  // sorted by id
    size_t count;
};

// Every module's table.
std::span<const StringTable> stringTables();

// The string `id` of `module` (an empty module searches every module), or
// null when the module or the id is unknown.
const char16_t* findString(std::string_view module, uint32_t id);

}  // namespace vx::resources

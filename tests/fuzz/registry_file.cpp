// The registry's text file.  Whatever a file holds, what is read of it
// writes out as text that reads back as the same tree.

#include <string>

#include "platform/settings/registry_tree.h"

using vx::settings::RegistryTree;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<RegistryTree> tree = RegistryTree::parse(text);
    if (!tree)
        return 0;
    const std::string written = tree->text();
    bool damaged = true;
    std::optional<RegistryTree> again = RegistryTree::parse(written, &damaged);
    if (!again || damaged || again->text() != written)
        __builtin_trap();
    return 0;
}

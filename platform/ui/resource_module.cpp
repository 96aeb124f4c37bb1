/*
 * Derives a module name from an instance handle by asking the dynamic loader for the file behind
 * it.
 */
#include "platform/ui/resource_module.h"

#include <dlfcn.h>

#include <string_view>

namespace vx::ui {

std::string moduleOfInstance(HINSTANCE instance)
{
    Dl_info info{};
    if (!instance || !dladdr(reinterpret_cast<void*>(instance), &info) || !info.dli_fname)
        return {};
    std::string_view name = info.dli_fname;
    if (auto slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    auto so = name.find(".so");
    if (!name.starts_with("lib") || so == std::string_view::npos)
        return {};
    // Cuts at the first ".so", so a version suffix goes too: "libabc.so.1" gives "abc".
    return std::string(name.substr(3, so - 3));
}

}  // namespace vx::ui

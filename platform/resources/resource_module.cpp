#include "platform/resources/resource_module.h"

#include <dlfcn.h>
#include <link.h>

#include <string_view>

#include "platform/resources/resource_name.h"

namespace vx::ui {
namespace {

// The file of the loaded object whose handle (its link map) is the
// instance, else of the object that holds the address.
const char* objectFile(HINSTANCE instance)
{
    void* program = dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD);
    link_map* map = nullptr;
    if (program && dlinfo(program, RTLD_DI_LINKMAP, &map) == 0) {
        while (map && map->l_prev)
            map = map->l_prev;
        for (; map; map = map->l_next)
            if (static_cast<void*>(map) == static_cast<void*>(instance))
                return map->l_name;
    }
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(instance), &info))
        return info.dli_fname;
    return nullptr;
}

// A resource name as the number or the text it is.
struct ResourceName {
    uint32_t id = 0;
    std::u16string_view text;
};

ResourceName resourceName(LPCWSTR name)
{
    if (IS_INTRESOURCE(name))
        return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(name)), {}};
    return {0, name};
}

}  // namespace

std::string moduleOfInstance(HINSTANCE instance)
{
    const char* file = instance ? objectFile(instance) : nullptr;
    if (!file)
        return {};
    std::string_view name = file;
    if (auto slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    auto so = name.find(".so");
    if (!name.starts_with("lib") || so == std::string_view::npos)
        return {};
    return std::string(name.substr(3, so - 3));
}

const vx::resources::DialogResource* findDialogResource(HINSTANCE instance, LPCWSTR name)
{
    ResourceName n = resourceName(name);
    return vx::resources::findDialog(moduleOfInstance(instance), n.id, n.text);
}

const vx::resources::MenuResource* findMenuResource(HINSTANCE instance, LPCWSTR name)
{
    ResourceName n = resourceName(name);
    return vx::resources::findMenu(moduleOfInstance(instance), n.id, n.text);
}

}  // namespace vx::ui

/*
 * Turns an instance handle into a module name and looks up strings, dialogs, menus and bitmaps
 * under that name in the compiled resource tables. Every lookup goes through moduleOfInstance,
 * which tries the registered names first and then asks the dynamic loader which file the handle
 * belongs to. Registration and lookup may run on different threads, as one mutex guards the name
 * map.
 */
#include "platform/resources/resource_module.h"

#include <map>
#include <mutex>
#include <string_view>

#include <dlfcn.h>
#include <link.h>

#include "platform/base/error_codes.h"
#include "resources/bitmap_resources.h"
#include "resources/string_tables.h"

namespace vx::res {
namespace {

std::mutex g_lock;

// Built on first use, so a registration made during static initialization already finds the map.
// Callers must hold g_lock.
std::map<HINSTANCE, std::string>& registered()
{
    static std::map<HINSTANCE, std::string> modules;
    return modules;
}

// The file of the loaded object whose handle (its link map) is the
// instance, else of the object that holds the address.
const char* objectFile(HINSTANCE instance)
{
    void* program = dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD);
    link_map* map = nullptr;
    if (program && dlinfo(program, RTLD_DI_LINKMAP, &map) == 0) {
        // The list is rewound to its head so that the walk meets every object in it. Handles are
        // only compared, never read through.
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

// A name whose value fits in 16 bits is a number and leaves the text empty; a null name becomes
// number 0.
ResourceName resourceName(LPCWSTR name)
{
    if (IS_INTRESOURCE(name))
        return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(name)), {}};
    return {0, name};
}

}  // namespace

std::string moduleOfInstance(HINSTANCE instance)
{
    if (!instance)
        return {};
    {
        std::lock_guard guard(g_lock);
        // The name is copied out while the lock is held, as another thread may replace or erase
        // the entry afterwards.
        if (auto it = registered().find(instance); it != registered().end())
            return it->second;
    }
    const char* file = objectFile(instance);
    if (!file)
        return {};
    std::string_view name = file;
    if (auto slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    // "libnprfe110.so.1" has ".so" at 11, so 8 characters from position 3 give "nprfe110". A file
    // not named this way, such as the program, gives an empty name.
    auto so = name.find(".so");
    if (!name.starts_with("lib") || so == std::string_view::npos)
        return {};
    return std::string(name.substr(3, so - 3));
}

const char16_t* findString(HINSTANCE instance, UINT id)
{
    return vx::resources::findString(moduleOfInstance(instance), id);
}

const vx::resources::DialogResource* findDialog(HINSTANCE instance, LPCWSTR name)
{
    ResourceName n = resourceName(name);
    return vx::resources::findDialog(moduleOfInstance(instance), n.id, n.text);
}

const vx::resources::MenuResource* findMenu(HINSTANCE instance, LPCWSTR name)
{
    ResourceName n = resourceName(name);
    return vx::resources::findMenu(moduleOfInstance(instance), n.id, n.text);
}

std::span<const BYTE> findImage(HINSTANCE instance, ImageKind kind, LPCWSTR name)
{
    std::string module = moduleOfInstance(instance);
    if (kind != ImageKind::Bitmap) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return {};
    }
    ResourceName n = resourceName(name);
    // An empty text means that the name was a number, so the lookup goes by id.
    const vx::resources::BitmapResource* r = n.text.empty()
        ? vx::resources::findBitmap(module, n.id)
        : vx::resources::findNamedBitmap(module, n.text);
    if (!r) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return {};
    }
    return {r->data, r->size};
}

}  // namespace vx::res

void vxRegisterResourceModule(HINSTANCE instance, const char* module)
{
    std::lock_guard guard(vx::res::g_lock);
    if (module)
        vx::res::registered()[instance] = module;
    else
        vx::res::registered().erase(instance);
}

/*
 * Finds dialogs and menus through one shared linear search, findIn, which returns the first match
 * or null. A name that is not empty takes precedence, and the id is then ignored.
 */
#include "resources/ui_resources.h"

namespace vx::resources {
namespace {

bool sameName(const char16_t* a, std::u16string_view b)
{
    // Numbered entries have no name and so never match a search by name.
    if (!a)
        return false;
    auto fold = [](char16_t c) {
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    };
    size_t i = 0;
    for (; a[i] && i < b.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return !a[i] && i == b.size();
}

template <class R>
const R* findIn(
    std::span<const R> list, std::string_view module, uint32_t id, std::u16string_view name)
{
    for (const R& r : list) {
        if (!module.empty() && module != r.module)
            continue;
        // A search by number skips named entries, so id 0 does not find a dialog that has 0
        // because it is named.
        if (name.empty() ? (!r.name && r.id == id) : sameName(r.name, name))
            return &r;
    }
    return nullptr;
}

}  // namespace

const DialogResource* findDialog(std::string_view module, uint32_t id, std::u16string_view name)
{
    return findIn(dialogResources(), module, id, name);
}

const MenuResource* findMenu(std::string_view module, uint32_t id, std::u16string_view name)
{
    return findIn(menuResources(), module, id, name);
}

}  // namespace vx::resources
